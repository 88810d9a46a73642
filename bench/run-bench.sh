#!/usr/bin/env bash
# Runs korvane_run_bench, on an X server of its own when DISPLAY is unset: Xvfb with a window
# manager, since the start-up figure is about a window that a desktop maps and decorates.
#
#   bench/run-bench.sh [BUILD_DIR]      (default: build-bench beside this directory)
#
# Prints the figures; exits 0 whatever they are, non-zero only when nothing could be measured.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
bench=$build/bench/korvane_run_bench
program=$build/korvane
for file in "$bench" "$program"; do
    [[ -x $file ]] || { echo "run-bench.sh: $file is not built" >&2; exit 2; }
done

started=()
# shellcheck disable=SC2317  # run by the EXIT trap, which shellcheck does not follow
cleanup() {
    # Only what this script started, by its own ids, last started first.
    local i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        kill "${started[i]}" 2>/dev/null || true   # it may have ended already
        wait "${started[i]}" 2>/dev/null || true   # its status says nothing about the figures
    done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

wait_for() {
    local tries=$1
    shift
    while ((tries-- > 0)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    return 1
}

if [[ -z ${DISPLAY:-} ]]; then
    number=93
    while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do
        number=$((number + 1))
    done
    # No reset when the last client leaves: the bench starts and ends many. At 96 dpi the
    # window's controls lie at the pixels the bench clicks.
    Xvfb ":$number" -noreset -nolisten tcp -dpi 96 -screen 0 1280x1024x24 >/dev/null 2>&1 &
    started+=($!)
    export DISPLAY=:$number
    export KORVANE_BENCH_XSERVER_PID=${started[0]}
    wait_for 200 xdpyinfo || { echo "run-bench.sh: Xvfb on $DISPLAY did not start" >&2; exit 2; }
    openbox >/dev/null 2>&1 &
    started+=($!)
    wait_for 200 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
        || { echo "run-bench.sh: openbox did not start" >&2; exit 2; }
fi

status=0
"$bench" "$program" || status=$?
exit "$status"
