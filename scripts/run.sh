#!/usr/bin/env bash
# Installs what is missing, builds Tavorne and starts it in its demo folder on demo.tvg (or
# on the files given); the command-line tool makes the folder the first time (it is kept
# between runs: your changes stay).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${packages[@]}"
build_tavorne tavorne tavorne-tool
demo="${TAVORNE_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/tavorne/demo}"
if [ ! -e "$demo/demo.tvg" ]; then
    mkdir -p "$demo"
    "$top/build/tavorne-tool" demo "$demo" --force
fi
cd "$demo"
# Without arguments Tavorne starts on the demo's card file, so its cards show at once.
[ $# -eq 0 ] && set -- "$demo/demo.tvg"
exec "$top/build/tavorne" "$@"
