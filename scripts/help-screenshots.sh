#!/usr/bin/env bash
# Makes the pictures of the help document and of the README again, from a fresh demo folder:
# the main window on demo.tvg, each menu, each dialog and window the commands open, and the
# first page of every printout as PNG. The pictures are written to data/help/images/
# (or to the folder given), which the help window loads beside the document.
# Usage: scripts/help-screenshots.sh [OUTPUT_FOLDER]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$top/data/help/images}")"
build="$top/build"
cmake --build "$build" --target tavorne-screenshots tavorne-tool -j 3 >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tavorne-tool" demo "$work/demo" >/dev/null
mkdir -p -m 700 "$work/run" "$out" "$work/shots"

# Qt's own rendering without a display; the pictures are the windows themselves. No print
# server is reachable, so that every printout goes to a PDF file, never to paper.
CUPS_SERVER="$work/no-print-server" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" TAVORNE_RUNTIME_DIR="$work/run" \
    XDG_CONFIG_HOME="$work/config" \
    "$build/tavorne-screenshots" "$work/demo" "$work/shots" >/dev/null

# Printouts made as PDF files: their first page as a picture.
for pdf in "$work/shots"/*.pdf; do
    [ -e "$pdf" ] && command -v pdftoppm >/dev/null || continue
    pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$pdf" "${pdf%.pdf}"
done

# Smaller files: 8-bit palette PNGs when ImageMagick is there.
for png in "$work/shots"/*.png; do
    if command -v convert >/dev/null; then
        convert "$png" -strip -colors 256 PNG8:"$out/$(basename "$png")"
    else
        cp "$png" "$out/"
    fi
done
ls "$out"
