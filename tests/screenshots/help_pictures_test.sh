#!/usr/bin/env bash
# The pictures of the help document and of the README can be made again: the picture maker,
# run on a fresh demo folder, makes every picture the two documents show.
# Usage: help_pictures_test.sh SOURCE_FOLDER BUILD_FOLDER
set -euo pipefail
source="$1"
build="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$build/tavorne-tool" demo "$work/demo" >/dev/null || fail "tavorne-tool demo"
mkdir -m 700 "$work/run"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" TAVORNE_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" \
    CUPS_SERVER="$work/no-print-server" timeout 120 "$build/tavorne-screenshots" "$work/demo" "$work/shots" >/dev/null 2>&1 \
    || fail "tavorne-screenshots did not end normally"
# The first page of each printout becomes a picture, as the picture script makes it.
for pdf in "$work/shots"/*.pdf; do
    [ -e "$pdf" ] || continue
    pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$pdf" "${pdf%.pdf}" || fail "no page in $(basename "$pdf")"
done

shown="$( (grep -o 'src="images/[^"]*"' "$source/data/help/tavorne.html" | sed 's/^src="images\///; s/"$//';
          grep -o '](data/help/images/[^)]*)' "$source/README.md" | sed 's/^](data\/help\/images\///; s/)$//') | sort -u)"
[ -n "$shown" ] || fail "the documents show no picture"
for picture in $shown; do
    made="$work/shots/$picture"
    [ -f "$made" ] || fail "not made: $picture"
    [ "$(od -An -tx1 -j1 -N3 "$made" | tr -d ' ')" = "504e47" ] || fail "no PNG: $picture"
    width="$(od -An -tu4 --endian=big -j16 -N4 "$made" | tr -d ' ')"
    [ "$width" -ge 100 ] || fail "$picture is $width pixels wide"
    [ -f "$source/data/help/images/$picture" ] || fail "not committed: data/help/images/$picture"
done
echo "help pictures test passed"
