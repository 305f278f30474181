#!/usr/bin/env bash
# Installs what is missing, builds Tavorne with its tests and runs every test
# (the widget tests offscreen). Fails when a test fails.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${packages[@]}"
build_tavorne
cd "$top/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j "$(nproc)"
