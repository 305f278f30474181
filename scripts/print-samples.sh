#!/usr/bin/env bash
# Prints every printout of the demo folder to PDF files in DIR, with no display:
# complete cards, compact lists (all cards, and a selection with its history), quarter
# pages, labels, the search history, a student's history and the composition chart (pie
# and histogram).
# Usage: scripts/print-samples.sh DIR      (then e.g. pdftoppm -png DIR/quarts.pdf DIR/quarts)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
out="$(mkdir -p "$1" && cd "$1" && pwd)"
install_missing "${packages[@]}"
build_tavorne tavorne-tool tavorne-print-samples
demo="$(mktemp -d)"
trap 'rm -rf "$demo"' EXIT
"$top/build/tavorne-tool" demo "$demo" --force >/dev/null
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$demo}"
QT_QPA_PLATFORM=offscreen "$top/build/tavorne-print-samples" "$demo" "$out"
