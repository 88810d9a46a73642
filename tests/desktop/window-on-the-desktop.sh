#!/usr/bin/env bash
# The real program's window as a desktop sees it: what it tells the window manager, read with
# xprop, and how it answers the keyboard, driven with xdotool. Run it on an X server with a
# window manager (tools/with-x-server.sh gives one).
#
#   window-on-the-desktop.sh PATH_TO_KORVANE
set -uo pipefail
program=$1
passes=0
failures=0
pid=""

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }

start() {
  "$program" "$@" 2>/dev/null &
  pid=$!
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --pid "$pid" --name '^Korvane$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || { fail "the window appears"; exit 1; }
  xdotool windowactivate --sync "$window" 2>/dev/null
  read -r left top < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
  # Keys go to the focused control once the first paint is through.
  sleep 0.5
}

stop() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}
trap stop EXIT

# The colour of a pixel of the plot's inner area, which starts 14, 6 pixels into the client area
# at 96 dpi: the picture box's place and its 2-pixel border, scaled with the screen.
plot_left=14
plot_top=6
plot_pixel() {
  import -window root -crop "1x1+$((left + plot_left + $1))+$((top + plot_top + $2))" -depth 8 txt:- \
    2>/dev/null | awk 'NR == 2 { print $3 }'
}

# The lowest graticule line lies on the plot's bottom row once a sweep has begun.
sweep_began() { [ "$(plot_pixel 100 453)" = "#808000" ]; }
plot_is_bare() { [ "$(plot_pixel 100 453)" = "#404040" ] && [ "$(plot_pixel 100 44)" = "#404040" ]; }
keys() { xdotool key --clearmodifiers --delay 30 "$@"; sleep 0.3; }
alive() { kill -0 "$pid" 2>/dev/null; }

start
property() { xprop -id "$window" "$1"; }
check "title is Korvane" grep -q '"Korvane"' <(property WM_NAME)
check "size is fixed at 625 by 470" \
  bash -c 'h=$(cat); grep -q "minimum size: 625 by 470" <<<"$h" && grep -q "maximum size: 625 by 470" <<<"$h"' < <(property WM_NORMAL_HINTS)
# Motif hints: flags, functions, decorations. Neither minimise (8, 32) nor maximise (16, 64).
read -r functions decorations < <(property _MOTIF_WM_HINTS | tr -d ',' | awk '{print $4, $5}')
check "no minimise or maximise function" test $(( functions & (1 | 8 | 16) )) -eq 0
check "a close function" test $(( functions & 32 )) -eq 32
check "no minimise or maximise button" test $(( decorations & (32 | 64) )) -eq 0
check "off the taskbar" grep -q _NET_WM_STATE_SKIP_TASKBAR <(property _NET_WM_STATE)
# A manager that would minimise a normal window sees a toolbar first; normal comes after it.
check "a normal window, not a tool window" \
  bash -c 'grep -q "_NET_WM_WINDOW_TYPE_NORMAL" && ! grep -q UTILITY' < <(property _NET_WM_WINDOW_TYPE)
check "icon in 48, 32 and 16 pixels" \
  test "$(property _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')" \
  = "Icon (48 x 48) Icon (32 x 32) Icon (16 x 16) "

check "the plot is bare before any key" plot_is_bare
keys Return Escape space
check "with the focus on the plot, Enter, Escape and Space press nothing" plot_is_bare
check "and close nothing" alive
keys Tab Return Escape
check "Enter and Escape do not press the focused Start button" plot_is_bare
keys space
check "one Tab from the plot, Space presses Start" sweep_began
keys Tab space
before=$(import -window root -crop "520x440+$((left + 14))+$((top + 6))" -depth 8 rgb:- | md5sum)
sleep 0.4
after=$(import -window root -crop "520x440+$((left + 14))+$((top + 6))" -depth 8 rgb:- | md5sum)
check "the next Tab reaches End, and Space stops the sweep" test "$before" = "$after"
# Text1 and Text2 come next: Space only types there, and the sampler writes over it.
keys Tab space Tab space
check "two read-outs come before Exit" alive
keys Tab Return Escape
check "Enter and Escape do not press Exit" alive
keys space
wait "$pid"
status=$?
pid=""
check "the next Tab reaches Exit, and Space ends the program with status 0" test "$status" -eq 0

start
keys Tab Tab Tab Tab Tab Tab space
check "six Tabs lead back to the plot, past the caption" plot_is_bare
keys Tab space
check "and one more to Start" sweep_began
stop

# The program takes no command line, not even the toolkit's own options.
start -qwindowtitle Other -geometry 200x100+0+0 -reverse
check "the toolkit's options change neither the title nor the size" \
  bash -c 'grep -q "\"Korvane\"" <(xprop -id "$0" WM_NAME) && xwininfo -id "$0" | grep -q "Width: 625"' "$window"
stop

# A screen of 144 dpi: everything is half as large again, and the plot has the screen's pixels.
echo "Xft.dpi: 144" | xrdb -nocpp -merge
plot_left=21
plot_top=9
start
check "at 144 dpi the client area is 938 by 705" \
  grep -qz 'Width: 938.*Height: 705' <(xwininfo -id "$window" | tr '\n' ' ')
keys Tab space
sleep 0.3
# 454 device-independent rows are 681 physical ones; the lowest line lies on the last of them.
check "at 144 dpi the graticule's lowest line lies on the plot's last physical row" \
  test "$(plot_pixel 150 680)" = "#808000" -a "$(plot_pixel 150 681)" != "#808000"
stop
echo "Xft.dpi: 96" | xrdb -nocpp -merge

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
