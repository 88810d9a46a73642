#!/usr/bin/env bash
# Starts and stops what the Windows build's tests run on: an X server of their own and one
# lasting Wine server per prefix, so that each test program starts in a fraction of a second.
#   session.sh start STATE_DIRECTORY DOTS_PER_INCH...   makes the prefixes, starts the servers
#   session.sh stop STATE_DIRECTORY                     stops them by their process ids
# STATE_DIRECTORY/prefix-<dpi> are the prefixes; STATE_DIRECTORY/session holds what run.sh needs.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/environment.sh"
action=${1:?start or stop}
state=$(realpath -m "${2:?state directory}")
shift 2
session="$state/session"

stop() {
  [ -f "$session" ] || return 0
  local pids prefix
  pids=$(sed -n 's/^pid=//p' "$session")
  # The Wine servers first, each told to end every program of its prefix, Wine's own services
  # included, which would outlive a server that is only killed.
  for prefix in $(sed -n 's/^prefix=//p' "$session"); do
    WINEPREFIX="$prefix" timeout 20 "$KORVANE_WINESERVER" --kill 2>/dev/null
  done
  rm -f "$session"
  for pid in $pids; do kill "$pid" 2>/dev/null; done
  for pid in $pids; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
  done
  return 0
}

start() {
  command -v Xvfb >/dev/null || { echo "session: Xvfb is not installed"; return 1; }
  mkdir -p "$state"
  stop
  local dpi
  local pids=()
  for dpi in "$@"; do
    "$here/prefix.sh" "$state/prefix-$dpi" "$dpi" &
    pids+=($!)
  done
  local failed=0
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ $failed -eq 0 ] || { echo "session: a Wine prefix could not be made"; return 1; }

  local fifo number server
  fifo=$(mktemp -u) && mkfifo "$fifo"
  # -noreset: the pointer would snap back to the middle whenever the last client leaves.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$fifo" </dev/null >/dev/null 2>&1 &
  server=$!
  read -r -t 20 number <"$fifo"
  rm -f "$fifo"
  [ -n "${number:-}" ] || { kill "$server" 2>/dev/null; echo "session: Xvfb did not start"; return 1; }
  {
    echo "display=:$number"
    for dpi in "$@"; do
      echo "prefix=$state/prefix-$dpi"
      # Nothing of theirs may hold the caller's output open: the test runner waits for it.
      WINEPREFIX="$state/prefix-$dpi" "$KORVANE_WINESERVER" --foreground --persistent \
        </dev/null >/dev/null 2>&1 &
      echo "pid=$!"
    done
    # Last, so that it is stopped after the Wine servers.
    echo "pid=$server"
  } >"$session.new"
  # Wine's services and its desktop process start with the first program that needs them and
  # outlive it, holding its output open; started here, no test's output is held.
  for dpi in "$@"; do
    DISPLAY=":$number" WINEPREFIX="$state/prefix-$dpi" \
      "$KORVANE_WINE" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
  done
  mv "$session.new" "$session"
}

case "$action" in
  start) start "$@" ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop STATE_DIRECTORY [DOTS_PER_INCH...]" >&2; exit 2 ;;
esac
