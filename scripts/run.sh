#!/usr/bin/env bash
# Installs what is missing, builds Tavorne and starts it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${packages[@]}"
build_tavorne -DTAVORNE_BUILD_TESTS=OFF
exec "$top/build/tavorne" "$@"
