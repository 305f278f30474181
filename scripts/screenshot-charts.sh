#!/usr/bin/env bash
# Shows each composition chart of the demo folder in the running program under a virtual
# display, driven from the keyboard as a user would, and saves a screenshot of each: the
# whole file as a pie and as a histogram, dialog_22, one category developed, the selection
# of a title search, the chart of the first student and the chart of the class.
# Needs the build (build/tavorne, build/tavorne-tool) and: xvfb xauth imagemagick xdotool.
# Usage: scripts/screenshot-charts.sh [output folder]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-chart-shots}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
demo="$(mktemp -d)"
trap 'rm -rf "$demo"' EXIT
"$top/build/tavorne-tool" demo "$demo" --force > /dev/null
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
export TAVORNE_SHOTS_OUT="$out" TAVORNE_SHOTS_APP="$top/build/tavorne"
cd "$demo"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    set -u
    keys() { xdotool key --delay 150 "$@"; sleep 1; }
    type_text() { xdotool type --delay 60 "$1"; sleep 0.5; }
    shot() { sleep 1; import -window root "$TAVORNE_SHOTS_OUT/$1.png"; echo "$TAVORNE_SHOTS_OUT/$1.png"; }
    # Without a window manager a closed dialog leaves the keyboard to nobody: the main
    # window (its title holds the file name in brackets) takes it back.
    main_window() { xdotool search --sync --onlyvisible --name "Tavorne.*\[" windowfocus --sync %1; sleep 0.3; }
    "$TAVORNE_SHOTS_APP" & pid=$!
    sleep 3
    main_window
    # Fichier, Ouvrir: demo.tvg
    keys alt+f o; type_text demo.tvg; keys Return
    # Graphiques, Composition du fonds: the pie, then the histogram (Hist / Cam)
    main_window; keys alt+g c; shot chart-file-pie
    keys Tab Tab Tab space; shot chart-file-histogram
    # Développer: dialog_22, the second category of the list and its nested chart
    keys shift+Tab space; keys Down; shot chart-develop-dialog
    keys Return; shot chart-file-level2
    keys Escape Escape
    # Recherche, Sélection par le Titre: the titles with the word "Lecteur", then its chart
    main_window; keys alt+r t; keys Tab Tab; type_text Lecteur; keys Return
    main_window; keys alt+g Down Return; shot chart-selection
    keys Escape
    # Noms, Ouvrir une classe: CM2.TCL; the chart of its first student, then of the class
    main_window; keys alt+n o; type_text CM2.TCL; keys Return
    main_window; keys alt+g e; shot chart-student
    keys Escape
    main_window; keys alt+g g; shot chart-class
    keys Escape
    kill $pid
'
