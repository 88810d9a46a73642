#!/usr/bin/env bash
# Becomes Wine's loader or its server, as environment.sh chooses them, so that whoever started
# this holds the process id of Wine itself and can stop it by that id.
#   exec.sh wine [ARGUMENTS...]
#   exec.sh wineserver [ARGUMENTS...]
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/environment.sh"
case "${1:-}" in
  wine) shift; exec "$KORVANE_WINE" "$@" ;;
  wineserver) shift; exec "$KORVANE_WINESERVER" "$@" ;;
  *) echo "usage: $0 wine|wineserver [ARGUMENTS...]" >&2; exit 2 ;;
esac
