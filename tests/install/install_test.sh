#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks that every file of the program is in
# its standard place, validates the desktop files, and runs the installed program offscreen
# with a card file on its command line.
# Usage: install_test.sh BUILD_FOLDER
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
id=org.tavorne.Tavorne

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli update-mime-database gio; do
    command -v "$tool" >/dev/null || fail "$tool missing (packages desktop-file-utils, appstream, shared-mime-info, libglib2.0-bin)"
done

cmake --install "$build" --prefix "$prefix" >/dev/null

share="$prefix/share"
for f in bin/tavorne bin/tavorne-tool \
         share/tavorne/tavorne.html share/tavorne/demo/demo.csv share/tavorne/demo/stdclass.txt \
         share/applications/$id.desktop share/mime/packages/$id.xml share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/48x48/apps/$id.png share/icons/hicolor/scalable/apps/$id.svg \
         share/man/man1/tavorne.1.gz share/man/man1/tavorne-tool.1.gz share/doc/tavorne/changelog.gz; do
    [ -f "$prefix/$f" ] && [ -s "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/tavorne" ] && [ -x "$prefix/bin/tavorne-tool" ] || fail "programs not executable"

# The pictures the help document shows are installed beside it.
for picture in $(grep -o 'src="[^"]*"' "$share/tavorne/tavorne.html" | sed 's/^src="//; s/"$//' || true); do
    [ -f "$share/tavorne/$picture" ] || fail "picture of the help missing: $picture"
done

# Each icon is a PNG of its size (width and height in its IHDR chunk), made from the SVG.
for size in 16 22 32 48 64 128 256; do
    png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -s "$png" ] || fail "icon ${size}x${size} not installed"
    [ "$(od -An -tx1 -j1 -N3 "$png" | tr -d ' ')" = "504e47" ] || fail "$size px icon is no PNG"
    [ "$(od -An -tu4 --endian=big -j16 -N8 "$png" | tr -s ' ')" = " $size $size" ] \
        || fail "$size px icon is not $size x $size"
done
grep -q '<svg' "$share/icons/hicolor/scalable/apps/$id.svg" || fail "scalable icon is no SVG"

desktop="$share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=tavorne %f' "$desktop" || fail "Exec line"
grep -qx "Icon=$id" "$desktop" || fail "Icon line"
grep -qx 'MimeType=application/x-tavorne-cards;' "$desktop" || fail "MimeType line"
grep -qx "Comment=Fiches des brevets d'une école ou d'un centre de formation" "$desktop" || fail "French comment"

appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$share/metainfo/$id.metainfo.xml" \
    || fail "metainfo launches another desktop file"

# The card-file type is read by the MIME database; its glob carries no "cs" flag, so it
# matches ".tvg" in either letter case.
update-mime-database "$share/mime" >/dev/null 2>&1 || fail "update-mime-database"
grep -qx '50:application/x-tavorne-cards:\*\.tvg' "$share/mime/globs2" || fail "glob *.tvg not registered"
grep 'application/x-tavorne-cards' "$share/mime/globs2" | grep -q ':cs' && fail "glob is case-sensitive"
# And the desktop finds the type of a card file in either letter case.
for name in cartes.tvg CARTES.TVG; do
    printf 'x' >"$work/$name"
    type="$(XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME="$work/none" \
        gio info -a standard::content-type "$work/$name" | sed -n 's/^ *standard::content-type: //p')"
    [ "$type" = application/x-tavorne-cards ] || fail "type of $name: $type"
done

# Both programs answer --help and --version in French on the terminal, without a display.
help="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/tavorne" --help)" || fail "tavorne --help"
grep -q '^Usage : tavorne \[OPTION\] \[FICHIER.tvg\]$' <<<"$help" || fail "tavorne --help: $help"
grep -q -- '--version' <<<"$help" || fail "tavorne --help names no --version"
version="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/tavorne" --version)" || fail "tavorne --version"
[[ "$version" =~ ^tavorne\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "tavorne --version: $version"
[ "$("$prefix/bin/tavorne-tool" --version)" = "tavorne-tool ${version#tavorne }" ] || fail "tavorne-tool --version"
"$prefix/bin/tavorne-tool" --help | grep -q '^Usage : tavorne-tool' || fail "tavorne-tool --help"

# The manual pages read without a warning of the formatter.
if command -v man >/dev/null; then
    for page in tavorne tavorne-tool; do
        out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" 2>&1 >/dev/null)" \
            || fail "man $page"
        [ -z "$out" ] || fail "man $page: $out"
        LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$share/man/man1/$page.1.gz" 2>/dev/null | grep -q -- '--version' \
            || fail "man $page names no --version"
    done
fi
zcat "$share/doc/tavorne/changelog.gz" | head -1 | grep -q "^tavorne (${version#tavorne }) " \
    || fail "the changelog does not begin with this version"

# The Debian package passes the distribution's checker: no error but the missing copyright
# file (no licence is chosen yet).
if command -v lintian >/dev/null && command -v cpack >/dev/null; then
    (cd "$build" && cpack -G DEB -B "$work/package" >/dev/null) || fail "cpack -G DEB"
    deb="$(ls "$work"/package/*.deb)"
    lintian --fail-on error --suppress-tags no-copyright-file "$deb" >"$work/lintian.txt" 2>&1 \
        || fail "lintian: $(cat "$work/lintian.txt")"
    grep '^E:' "$work/lintian.txt" && fail "lintian errors"
    echo "lintian: $(grep -c '^[WI]:' "$work/lintian.txt" || true) warnings and notes"
fi

# The installed program opens a card file of the installed demo, given on its command line.
demo="$work/demo"
"$prefix/bin/tavorne-tool" demo "$demo" >/dev/null || fail "installed tavorne-tool demo"
[ -f "$demo/demo.tvg" ] || fail "demo.tvg not made"
mkdir -m 700 "$work/run"
(
    cd "$work"
    QT_QPA_PLATFORM=offscreen TAVORNE_RUNTIME_DIR="$work/run" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" \
        TAVORNE_DESCRIBE_TO="$work/screen.txt" timeout 60 "$prefix/bin/tavorne" demo/demo.tvg 2>/dev/null
) || fail "installed tavorne did not end normally"
head -1 "$work/screen.txt" | grep -qxF "Titre: Tavornex  [$demo/demo.tvg]" || fail "title: $(head -1 "$work/screen.txt")"
grep -q '^Intitulé :: .\+' "$work/screen.txt" || fail "no card title shown"
grep -q '^Message:' "$work/screen.txt" && fail "a message was shown: $(grep '^Message:' "$work/screen.txt")"
echo "install test passed"
