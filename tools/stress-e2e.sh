#!/usr/bin/env bash
# Runs the end-to-end suites over and over on two processors while the others are kept busy, as
# a small or loaded machine runs them, and names each case that failed and in which runs.
#
#   tools/stress-e2e.sh [-n RUNS] [-s linux|wine|both] [-c CPUS] [-x CPUS] [-l LOADERS] [-o DIR]
#                       [BUILD_DIR]
#
# BUILD_DIR (build/ by default) is a build configured with -DKORVANE_TESTS=ON; for the Wine suite
# it is configured with -DKORVANE_WINDOWS_EXE as well (./build.sh windows does both). The suites
# run on the two processors of -c, 0,1 by default. LOADERS busy loops run on the other processors,
# one for each of them by default, at the lowest priority, so that a shared machine's other users
# keep their share; -x names processors that they leave alone, such as those of another stress
# run beside this one, whose pair its loops would otherwise load too (lists as taskset takes
# them: 2,3 or 2-7). Each run's
# output and ctest's report of its tests stay in DIR, BUILD_DIR/stress/ by default; with a DIR
# and CPUS of its own, another Linux stress run can go on beside it on the same build (the Wine
# suite's servers are the build's, one run at a time). The status is 0 when every run of every
# case passed.
set -euo pipefail

runs=10 suite=both loaders="" cpus=0,1 spared="" out=""
while getopts n:s:c:x:l:o: option; do
  case "$option" in
    n) runs="$OPTARG" ;;
    s) suite="$OPTARG" ;;
    c) cpus="$OPTARG" ;;
    x) spared="$OPTARG" ;;
    l) loaders="$OPTARG" ;;
    o) out="$OPTARG" ;;
    *) sed -n 4,5p "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
[ -f "$build/CTestTestfile.cmake" ] || { echo "$0: $build is not a configured build" >&2; exit 2; }

# One processor a line, of a list as taskset takes it.
each_processor() {
  local part
  for part in ${1//,/ }; do
    seq "${part%-*}" "${part#*-}"
  done
}

processors="$(nproc)"
[ "$processors" -ge 2 ] || { echo "$0: needs two processors, this machine has one" >&2; exit 2; }
# The processors that the suites do not run on and that are not spared, as taskset lists them.
others="$(seq 0 $((processors - 1)) \
  | grep -vxF -f <(each_processor "$cpus"; [ -z "$spared" ] || each_processor "$spared") \
  | paste -sd, || true)"
if [ -z "$others" ]; then
  loaders=0
elif [ -z "$loaders" ]; then
  loaders="$(each_processor "$others" | wc -l)"
fi

selections=()
case "$suite" in
  linux) selections=(linux) ;;
  wine) selections=(wine) ;;
  both) selections=(linux wine) ;;
  *) echo "$0: -s takes linux, wine or both" >&2; exit 2 ;;
esac

burners=()
stop_burners() {
  local pid
  for pid in "${burners[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${burners[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_burners EXIT
if [ "$loaders" -gt 0 ]; then
  for _ in $(seq "$loaders"); do
    taskset -c "$others" nice -n 19 sh -c 'while :; do :; done' &
    burners+=($!)
  done
fi

[ -n "$out" ] || out="$build/stress"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
declare -A failures=()
bad_runs=0

# The tests that failed in one run's report of ctest, one a line: a case's failure, a crash and
# a time-out alike.
failed_cases() {
  [ -s "$1" ] || return 0
  awk '/<testcase /{ if (match($0, /name="[^"]*"/)) name = substr($0, RSTART + 6, RLENGTH - 7)
                     if ($0 ~ /status="fail"/) print name }' "$1" | sort -u
}

for selection in "${selections[@]}"; do
  label=(-L e2e -LE wine)
  [ "$selection" = linux ] || label=(-L wine)
  # The first ctest after a build lists the suites' cases afresh, and two that list them at once
  # write each case twice; runs side by side on one build list them one at a time.
  if [ "$(cd "$build" && flock "$build/.stress-listing" ctest -N "${label[@]}" \
        | sed -n 's/^Total Tests: //p')" = 0 ]; then
    echo "$selection: no end-to-end tests in $build (configure it with the Windows build for wine)"
    bad_runs=$((bad_runs + 1))
    continue
  fi
  for run in $(seq "$runs"); do
    log="$out/$selection-$run.log"
    report="$out/$selection-$run.xml"
    rm -f "$report"
    start=$SECONDS
    status=0
    (cd "$build" && taskset -c "$cpus" ctest --output-on-failure --output-junit "$report" "${label[@]}") \
      >"$log" 2>&1 || status=$?
    mapfile -t cases < <(failed_cases "$report")
    # A run that failed with no test's failure in its report, such as one whose report was not
    # written, is named by ctest's own lines.
    if [ "$status" -ne 0 ] && [ ${#cases[@]} -eq 0 ]; then
      mapfile -t cases < <(sed -n 's/^ *[0-9]* - \([^ ]*\) (\(.*\))$/ctest \1 (\2)/p' "$log")
      [ ${#cases[@]} -ne 0 ] || cases=("ctest ended with status $status")
    fi
    if [ ${#cases[@]} -eq 0 ]; then
      echo "$selection run $run/$runs: passed in $((SECONDS - start)) s"
      continue
    fi
    bad_runs=$((bad_runs + 1))
    echo "$selection run $run/$runs: ${#cases[@]} failed in $((SECONDS - start)) s (see $log)"
    for name in "${cases[@]}"; do
      echo "  $name"
      failures["$selection: $name"]+=" $run"
    done
  done
done

beside="no busy loops beside"
[ "$loaders" -eq 0 ] || beside="$loaders busy loops on $others"
echo "stress: $runs runs of each of ${selections[*]} on processors $cpus, $beside"
if [ ${#failures[@]} -eq 0 ] && [ "$bad_runs" -eq 0 ]; then
  echo "stress: no case failed"
  exit 0
fi
for name in "${!failures[@]}"; do
  echo "  $name failed in runs:${failures[$name]}"
done | sort
exit 1
