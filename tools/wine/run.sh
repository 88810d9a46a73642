#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in the prefix made for a resolution. The test
# runner calls every test program through this. With the servers of session.sh running it only
# points Wine at them; without, it starts its own for this one program and stops them after.
#   run.sh STATE_DIRECTORY DOTS_PER_INCH PROGRAM [ARGUMENTS...]
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/environment.sh"
state=$(realpath -m "${1:?state directory}")
dpi=${2:?dots per inch}
shift 2
session="$state/session"

alive() {
  local pid
  for pid in $(sed -n 's/^pid=//p' "$session" 2>/dev/null); do
    kill -0 "$pid" 2>/dev/null || return 1
  done
  [ -f "$session" ]
}

if ! alive; then
  # The build's own X server starter, which session.sh looks for beside the prefixes.
  [ -x "$state/korvane-xsession" ] && export KORVANE_XSESSION="${KORVANE_XSESSION:-$state/korvane-xsession}"
  mkdir -p "$state"
  # Made once where the session keeps it, one maker at a time.
  flock "$state/.prefix-lock" "$here/prefix.sh" "$state/prefix-$dpi" "$dpi" || exit 1
  own=$(mktemp -d)
  ln -s "$(cd "$state" && pwd -P)/prefix-$dpi" "$own/prefix-$dpi"
  "$here/session.sh" start "$own" "$dpi" >&2 || { rm -rf "$own"; exit 1; }
  trap '"$here/session.sh" stop "$own"; rm -rf "$own"' EXIT
  session="$own/session"
  state="$own"
fi

export DISPLAY="$(sed -n 's/^display=//p' "$session")"
export WINEPREFIX="$(cd "$state/prefix-$dpi" && pwd -P)"
"$KORVANE_WINE" "$@"
