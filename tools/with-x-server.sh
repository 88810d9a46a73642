#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, with a window manager, and passes on its
# status. Without Xvfb it says so and exits 77, which the test runner counts as skipped.
set -u
command -v Xvfb >/dev/null && command -v openbox >/dev/null \
  || { echo "with-x-server: Xvfb or openbox is not installed"; exit 77; }

# -displayfd lets the server choose a free display and say which.
fifo=$(mktemp -u) && mkfifo "$fifo"
# -noreset keeps resources set with xrdb when the last client goes.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
server=$!
read -r number <"$fifo"
rm -f "$fifo"
export DISPLAY=":$number"
openbox >/dev/null 2>&1 &
manager=$!
trap 'kill $manager $server 2>/dev/null; wait $manager $server 2>/dev/null' EXIT
# The manager is ready once it has taken the screen's window-manager selection.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
"$@"
