#!/usr/bin/env bash
# Takes a picture of the real program mid-sweep: starts a display and a window manager of its
# own, runs BUILD_DIR/korvane, starts the sweep with the pointer where both traces swing visibly
# and differently, and saves the window with its frame as OUT.png. Closes the program from its
# Exit button afterwards.
#
#   tools/screenshot.sh BUILD_DIR OUT.png
set -euo pipefail

# The display and its window manager are the script's own, whatever DISPLAY says.
if [ -z "${KORVANE_OWN_X_SERVER:-}" ]; then
    KORVANE_OWN_X_SERVER=1 exec "$(dirname "${BASH_SOURCE[0]}")/with-x-server.sh" "$0" "$@"
fi

usage() { echo "usage: $0 BUILD_DIR OUT.png" >&2; exit 2; }
[ $# -eq 2 ] || usage
program=$(cd "$1" && pwd)/korvane
out=$2
[ -x "$program" ] || { echo "$0: no korvane in $1; build it first" >&2; exit 2; }

fail() { echo "screenshot: FAIL: $*" >&2; exit 1; }

for tool in xdotool xwininfo xprop import; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# The amplitude of each trace is a tenth of the pointer's coordinate on its axis, so these give
# two swings of clearly different height.
readonly PointerX=300 PointerY=200
# Client-area points inside the buttons: Start covers x 548..612, y 0..24; Exit x 560..616,
# y 352..456.
readonly StartX=580 StartY=12 ExitX=588 ExitY=404

work=$(mktemp -d)
app_pid=""

cleanup() {
    local status=$?
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        # Only reached when something already failed, so how it ends no longer matters.
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

wait_for() {
    local what=$1
    shift
    for _ in $(seq 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "$what did not come up"
}

# Sets client_x and client_y to the screen position of the window's client area.
locate_client() {
    local info
    info=$(xwininfo -id "$1")
    client_x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
    client_y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
    client_w=$(awk '/Width:/ { print $2 }' <<<"$info")
    client_h=$(awk '/Height:/ { print $2 }' <<<"$info")
}

click_client() {
    xdotool mousemove "$((client_x + $1))" "$((client_y + $2))" click 1
}

# Saves the screen under the window and its frame, as the window manager reports the frame.
capture() {
    local extents left right top bottom
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    import -window root -crop \
        "$((client_w + left + right))x$((client_h + top + bottom))+$((client_x - left))+$((client_y - top))" \
        +repage "$out"
}

"$program" >"$work/korvane.log" 2>&1 &
app_pid=$!
# A time-out leaves the name empty, which the next line reports.
# The toolkit also makes a hidden leader window called "korvane", which the search's
# case-blind match would find as well.
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Korvane$' | head -n 1) || true
[ -n "$window" ] || { cat "$work/korvane.log" >&2; fail "no window named Korvane appeared"; }
wait_for "the window's frame" sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q ="
sleep 0.5
locate_client "$window"
echo "screenshot: window $window, client area at $client_x,$client_y, ${client_w}x$client_h"

click_client "$StartX" "$StartY"
xdotool mousemove "$PointerX" "$PointerY"
sleep 3
capture "$window"

click_client "$ExitX" "$ExitY"
for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "korvane did not exit from its Exit button"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || { cat "$work/korvane.log" >&2; fail "korvane exited with status $status"; }
echo "screenshot: saved $out"
