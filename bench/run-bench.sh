#!/usr/bin/env bash
# Runs korvane_run_bench, on an X server of its own when DISPLAY is unset: Xvfb at 96 dpi with a
# window manager, since the start-up figure is about a window that a desktop maps and decorates.
#
#   bench/run-bench.sh [BUILD_DIR]      (default: build-bench beside this directory)
#
# Prints the figures; exits 0 whatever they are, non-zero only when nothing could be measured.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
bench=$build/bench/korvane_run_bench
program=$build/korvane
session=$build/korvane-xsession
for file in "$bench" "$program" "$session"; do
    [[ -x $file ]] || { echo "run-bench.sh: $file is not built" >&2; exit 2; }
done

if [[ -n ${DISPLAY:-} ]]; then
    exec "$bench" "$program"
fi
exec "$session" --dpi 96 -- "$bench" "$program"
