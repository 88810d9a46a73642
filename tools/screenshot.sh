#!/usr/bin/env bash
# Takes a picture of the real program mid-sweep, its window with the frame, as OUT.png: see
# tools/screenshot/main.cpp, which does the work on a display of its own.
#
#   tools/screenshot.sh BUILD_DIR OUT.png
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR OUT.png" >&2; exit 2; }
build=$(cd "$1" && pwd)
[ -x "$build/korvane" ] || { echo "$0: no korvane in $1; build it first" >&2; exit 2; }
cmake --build "$build" --target korvane-screenshot >/dev/null
exec "$build/korvane-screenshot" "$build/korvane" "$2"
