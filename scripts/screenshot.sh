#!/usr/bin/env bash
# Starts Tavorne under a virtual display and saves a screenshot of the screen.
# Usage: scripts/screenshot.sh [output.png] [seconds to wait]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-shot.png}"
wait="${2:-3}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c "
    '$top/build/tavorne' & pid=\$!
    sleep $wait
    import -window root '$out'
    kill \$pid"
echo "$out"
