#!/usr/bin/env bash
# Starts and stops what the Windows build's tests run on: an X server of their own and one
# lasting Wine server per prefix, so that each test program starts in a fraction of a second.
#   session.sh start STATE_DIRECTORY DOTS_PER_INCH...   makes the prefixes, starts the servers
#   session.sh stop STATE_DIRECTORY                     stops them by their process ids
# STATE_DIRECTORY/prefix-<dpi> are the prefixes; STATE_DIRECTORY/session holds what run.sh needs.
# The X server is the one that the Linux build's harness starts, through its korvane-xsession:
# KORVANE_XSESSION names it, else the one the Windows build made for this machine beside the
# prefixes (STATE_DIRECTORY/korvane-xsession), else the one on the PATH.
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

xsession() {
  local candidate
  for candidate in "${KORVANE_XSESSION:-}" "$state/korvane-xsession" "$(command -v korvane-xsession)"; do
    [ -n "$candidate" ] && [ -x "$candidate" ] && { echo "$candidate"; return 0; }
  done
  return 1
}

start() {
  local starter
  starter=$(xsession) || { echo "session: korvane-xsession is not built (the Linux harness's X server starter)"; return 1; }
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

  # Its server keeps its resources when the last client leaves (-noreset): the pointer would
  # snap back to the middle otherwise. The session file appears once the servers are up; nothing
  # of theirs may hold the caller's output open, since the test runner waits for it.
  "$starter" --no-window-manager -- "$here/session.sh" hold "$state" "$@" \
    </dev/null >"$state/xsession.log" 2>&1 &
  local starter_pid=$!
  local tenths=600
  for _ in $(seq $tenths); do
    [ -f "$session" ] && return 0
    kill -0 "$starter_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$starter_pid" 2>/dev/null; then
    kill "$starter_pid"
    echo "session: the X server and the Wine servers were not up within $((tenths / 10)) s; so far:"
  else
    echo "session: the X server or the Wine servers did not start:"
  fi
  cat "$state/xsession.log"
  # The Wine servers that did start are persistent and outlive the display: left running, the
  # next session's programs would find them, and a lone run's stop of its prefix would end every
  # program of the prefix.
  wait "$starter_pid" 2>/dev/null
  [ -f "$session.new" ] && mv "$session.new" "$session" && stop
  return 1
}

# Run by korvane-xsession on its display: starts the Wine servers, writes the session file and
# waits, as the command that keeps the display, until stop ends it.
hold() {
  local dpi
  {
    echo "display=$DISPLAY"
    for dpi in "$@"; do
      echo "prefix=$state/prefix-$dpi"
      WINEPREFIX="$state/prefix-$dpi" "$KORVANE_WINESERVER" --foreground --persistent \
        </dev/null >/dev/null 2>&1 &
      echo "pid=$!"
    done
    # Last, so that they are stopped after the Wine servers: this command, then the starter,
    # whose X server ends with it.
    echo "pid=$$"
    echo "pid=$PPID"
  } >"$session.new"
  echo "session: X server on $DISPLAY, Wine servers started" >&2
  # Wine's services and its desktop process start with the first program that needs them and
  # outlive it, holding its output open; started here, no test's output is held.
  for dpi in "$@"; do
    WINEPREFIX="$state/prefix-$dpi" \
      "$KORVANE_WINE" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
    echo "session: Wine's desktop and services of prefix-$dpi are up" >&2
  done
  mv "$session.new" "$session"
  exec sleep infinity
}

case "$action" in
  start) start "$@" ;;
  hold) hold "$@" ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop STATE_DIRECTORY [DOTS_PER_INCH...]" >&2; exit 2 ;;
esac
