#!/usr/bin/env bash
# Sets up, builds and runs Korvane on Debian or Ubuntu.
#   ./build.sh run    install what building and running need, build the program, open the window
#   ./build.sh test   install that and what the tests need, build everything, run every test
#   ./build.sh bench  install what the tests need, build, run the benchmarks
#   ./build.sh deb    install what packaging needs, build the Debian package, install it, try
#                     it and remove it again (needs root or sudo)
#   ./build.sh windows        install mingw-w64 and Wine as well, cross-build korvane.exe and
#                             run its tests and the end-to-end suite on it under Wine
#   ./build.sh windows-bench  the same build, then the benchmarks under Wine
#   ./build.sh lint           only the static checks that `test` runs: the layout of every tracked
#                             source, and clang-tidy over what the Linux build compiles
#   ./build.sh windows-lint   clang-tidy over the Windows backend's sources, which `windows` runs
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mode="${1:-run}"
build="${KORVANE_BUILD_DIR:-$here/build}"
windows_build="${KORVANE_WINDOWS_BUILD_DIR:-$here/build-windows}"
# KORVANE_JOBS: how many compilers and tests run at once; all processors by default.
jobs="${KORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# The packages, by what they are for; each mode installs the lists that it names.
build_packages=(g++ cmake make pkg-config qt6-base-dev libxcb1-dev libxcb-xinput-dev)
# The toolkit's X11 plugin, without which the window cannot open.
run_packages=(qt6-qpa-plugins)
# A virtual X server with a window manager, and the tools that drive it and read the screen.
display_packages=(xvfb xauth xdotool openbox x11-xserver-utils)
# More window managers, KDE's (kwin-x11) and GNOME's (mutter) among them, to check what each
# offers and that each closes the window, the message bus that each gets of its own, and the
# client that asks them for other sizes and states as pagers and scripts do.
window_manager_packages=(icewm xfwm4 kwin-x11 mutter dbus-daemon wmctrl)
program_packages=("${build_packages[@]}" "${run_packages[@]}")
test_packages=(libgtest-dev libbenchmark-dev)
# What a screen reader stands on, for the end-to-end checks of what it is told: a session bus of
# the run's own, the accessibility bus and registry, gdbus to turn them on, and libatspi to read.
accessibility_packages=(dbus-daemon at-spi2-core libglib2.0-bin libatspi2.0-dev)
# The static checks, and git, which lists the files whose layout is checked.
lint_packages=(git clang-format clang-tidy)
tests_packages=("${program_packages[@]}" "${display_packages[@]}" "${window_manager_packages[@]}"
  "${test_packages[@]}" "${accessibility_packages[@]}" "${lint_packages[@]}")
# The package's checks: lintian, the software centres' validator and the desktop entry's.
deb_packages=(dpkg-dev file desktop-file-utils lintian appstream)
# The cross build: the compilers, and Wine with its own fonts to run the tests on. The icon's
# generator is built for this machine with its Qt, and GoogleTest from the sources that come with
# libgtest-dev. makensis makes the installer.
windows_packages=("${build_packages[@]}" "${test_packages[@]}" xvfb xauth
  g++-mingw-w64-x86-64-posix wine wine64 fonts-wine clang-tidy nsis)
# The end-to-end suite on korvane.exe: the Linux build's harness on a display with a window
# manager, and what Wine's X11 driver loads at run time, which Wine only recommends: the
# pointer's input, the clipboard, the screen's modes, drawing and cursors.
wine_e2e_packages=("${program_packages[@]}" "${display_packages[@]}"
  "${window_manager_packages[@]}" "${test_packages[@]}" "${accessibility_packages[@]}"
  libxi6 libxfixes3 libxrandr2 libxrender1 libxcursor1 libxinerama1)

install_missing() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
      || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

configure() {
  local dir="$1"
  shift
  cmake -S "$here" -B "$dir" -DKORVANE_WERROR=ON "$@"
}

# The program alone: no test framework is needed to configure or build it.
build_program() {
  configure "$build" -DKORVANE_TESTS=OFF
  cmake --build "$build" -j "$jobs" --target korvane
}

build_everything() {
  configure "$build" -DKORVANE_TESTS=ON
  cmake --build "$build" -j "$jobs"
}

# One count from the head of ctest's JUnit report, which comes before any test's output.
reported() {
  grep -m 1 -o "$1=\"[0-9]*\"" "$2" | tr -dc '0-9'
}

suites=()
total=0
failed=0
skipped=0
unreported=0
# Each end-to-end program is one test to ctest, however many of its cases it skipped; their
# counts come from the reports that it leaves in the build directory.
case_skips=()

# Runs ctest with its own output in a build directory, and adds the counts from the report it
# writes there to the summary. A failing suite is counted rather than fatal, so that the other
# suites still run and the summary names every one.
run_suite() {
  local name="$1" dir="$2"
  shift 2
  local report="$dir/ctest-report.xml" cases="$dir/tests/e2e/reports"
  rm -f "$report" "$cases"/*.xml
  # Its failures are read from the report below.
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --output-junit "$report" "$@") || true
  count_skipped_cases "$name" "$cases"
  if [ ! -s "$report" ]; then
    suites+=("$name: no report")
    unreported=$((unreported + 1))
    return
  fi
  local tests failures skips
  tests="$(reported tests "$report")" failures="$(reported failures "$report")"
  skips="$(reported skipped "$report")"
  total=$((total + tests)) failed=$((failed + failures)) skipped=$((skipped + skips))
  local part="$name $tests"
  [ "$failures" -eq 0 ] || part="$name $failures failed of $tests"
  [ "$skips" -eq 0 ] || part="$part, $skips skipped"
  suites+=("$part")
}

# Adds the cases that the end-to-end programs of a suite skipped, and where they are listed.
count_skipped_cases() {
  local name="$1" cases="$2" count=0 listed=() report n
  for report in "$cases"/*.xml; do
    [ -s "$report" ] || continue
    n="$(grep -c 'result="skipped"' "$report" || true)"
    [ "$n" -eq 0 ] && continue
    count=$((count + n))
    listed+=("${report#"$here"/}")
  done
  [ "$count" -eq 0 ] && return
  local where="in the $name suite"
  [ "$name" != windows-e2e ] || where="under Wine"
  [ "$name" != main ] || where="on Linux"
  local see="${listed[0]}"
  [ ${#listed[@]} -eq 1 ] || see="${cases#"$here"/}/"
  case_skips+=("$count end-to-end cases skipped $where (see $see)")
}

# The last line of the run, over every suite; the status is non-zero when any test failed.
summarise() {
  local outcome="all $total tests passed"
  [ "$skipped" -eq 0 ] || outcome="all $((total - skipped)) tests that ran passed, $skipped skipped,"
  [ "$failed" -eq 0 ] || outcome="$failed of $total tests failed"
  local static=" and ${#checks[@]} static checks"
  [ "${#checks[@]}" -ne 1 ] || static=" and 1 static check"
  [ "$check_faults" -eq 0 ] || static=", $check_faults of ${#checks[@]} static checks failed"
  [ "${#checks[@]}" -ne 0 ] || static=""
  local listed
  listed="$(printf '%s; ' "${suites[@]}" "${checks[@]}")"
  listed="${listed%; }"
  local cases=""
  [ ${#case_skips[@]} -eq 0 ] || cases="$(printf '; %s' "${case_skips[@]}")"
  if [ "$unreported" -eq 0 ]; then
    echo "korvane: $outcome in ${#suites[@]} suites$static ($listed)$cases"
  else
    echo "korvane: $unreported of ${#suites[@]} suites gave no report$static; in the others $outcome ($listed)$cases"
  fi
  [ "$failed" -eq 0 ] && [ "$unreported" -eq 0 ] && [ "$check_faults" -eq 0 ]
}

checks=()
check_faults=0

# A static check's part of the summary. Findings are counted rather than fatal, as a failing
# suite is, so that the tests still run and the summary still prints.
checked() {
  checks+=("$1")
  [ "$2" -eq 0 ] || check_faults=$((check_faults + 1))
}

# Every tracked source in the committed .clang-format layout; the files that are not are named.
check_format() {
  local files=() report status=0
  mapfile -t files < <(git -C "$here" ls-files '*.cpp' '*.h')
  # Its status and its report are both read below.
  report="$(cd "$here" && clang-format --dry-run --Werror "${files[@]}" 2>&1)" || status=$?
  local off
  off="$(sed -n 's/^\([^ ]*\):[0-9]*:[0-9]*: error: .*\[-Wclang-format-violations\]$/\1/p' \
    <<<"$report" | sort -u)"
  if [ "${#files[@]}" -eq 0 ]; then
    checked "format: no tracked sources" 1
  elif [ "$status" -eq 0 ]; then
    checked "format ${#files[@]} files" 0
  elif [ -n "$off" ]; then
    echo "Not in the committed layout (clang-format -i puts them right):" $off
    checked "format: $(wc -l <<<"$off") of ${#files[@]} files off" 1
  else
    echo "$report" >&2
    checked "format: clang-format failed" 1
  fi
}

regex_quoted() {
  sed 's/[][\\.*^$()+?{}|]/\\&/g' <<<"$1"
}

# The paths of our own sources in a compile database: under the source directory, outside the
# build directories, where moc's and rcc's output lies.
own_sources() {
  local outside="" dir
  for dir in "$build" "$windows_build"; do
    case "$dir" in "$here"/*) outside+="$(regex_quoted "${dir#"$here"/}")/|" ;; esac
  done
  local regex
  regex="^$(regex_quoted "$here")/"
  [ -z "$outside" ] || regex+="(?!${outside%|})"
  echo "$regex"
}

# clang-tidy with the committed .clang-tidy, in parallel, over the sources of a build's compile
# commands whose paths match, and the headers of ours they include. The findings print with their
# notes; any finding, or a source that does not compile, fails the check.
check_tidy() {
  local name="$1" dir="$2" sources="$3"
  shift 3
  local log="$dir/clang-tidy.log" status=0
  # A finding makes its status non-zero; the log says which, and is read below.
  run-clang-tidy -p "$dir" -j "$jobs" -quiet "$@" "$sources" >"$log" 2>&1 || status=$?
  # It colours its findings whatever the output is.
  sed -i 's/\x1b\[[0-9;]*m//g' "$log"
  # Without the command for each file and the count of the warnings it kept quiet. Each grep's
  # status 1 says only that no line matched, which the counts below read as none.
  grep -vE '^(clang-tidy(-[0-9]+)? |[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$)' "$log" \
    || true
  local files findings
  files="$(grep -cE '^clang-tidy(-[0-9]+)? ' "$log")" || true
  # A header's findings come once for each source that includes it.
  findings="$({ grep -E '(^|: )(warning|error): .*\]$' "$log" || true; } | sort -u | wc -l)"
  if [ "$files" -eq 0 ]; then
    checked "$name: no sources" 1
  elif [ "$findings" -ne 0 ]; then
    local noun=findings
    [ "$findings" -ne 1 ] || noun=finding
    checked "$name: $findings $noun in $files files" 1
  elif [ "$status" -ne 0 ]; then
    checked "$name: clang-tidy failed" 1
  else
    checked "$name $files files" 0
  fi
}

# What the checks read: the Linux build's compile commands, and the meta-object code that moc
# writes for the toolkit's tests, which their sources include.
prepare_lint() {
  configure "$build" -DKORVANE_TESTS=ON
  local generated=()
  mapfile -t generated < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \(.*_autogen\)$/\1/p')
  [ ${#generated[@]} -eq 0 ] || cmake --build "$build" -j "$jobs" --target "${generated[@]}"
}

lint_checks() {
  check_format
  check_tidy tidy "$build" "$(own_sources)"
}

# The Windows backend's sources, from the cross build's compile commands: clang reads them for the
# mingw-w64 target, with that compiler's own C++ library. The rest is read in the Linux build.
windows_lint_checks() {
  local compiler target
  compiler="$(sed -n 's/^ *"command": "\([^ ]*\) .*/\1/p;T;q' "$windows_build/compile_commands.json")"
  target="$(basename "$compiler")"
  local args=("-extra-arg=--target=${target%%-g++*}")
  mapfile -t -O 1 args < <("$compiler" -x c++ -E -v - </dev/null 2>&1 \
    | sed -n 's|^ \(/.*/include/c++.*\)$|-extra-arg=-isystem\1|p')
  check_tidy windows-tidy "$windows_build" "$(own_sources)(.*/)?win32/" "${args[@]}"
}

# The last line of the static checks alone.
summarise_checks() {
  local listed
  listed="$(printf '%s; ' "${checks[@]}")"
  listed="${listed%; }"
  if [ "$check_faults" -eq 0 ]; then
    echo "korvane: the static checks found nothing ($listed)"
  else
    echo "korvane: $check_faults of ${#checks[@]} static checks failed ($listed)"
  fi
  [ "$check_faults" -eq 0 ]
}

run_tests() {
  build_everything
  lint_checks
  # The end-to-end suite on korvane.exe, once the Windows mode has named it, runs there.
  run_suite main "$build" -LE wine
  # The tests that start buses, window managers and benchmarks, once more from a desktop of the
  # check's own, which they must leave as it was.
  local desktop=0
  "$here/tests/untouched-desktop.sh" "$build" || desktop=$?
  checked "untouched desktop" "$desktop"

  # The optimised build that a user gets by hand, with warnings as errors: the optimiser warns
  # about what the other builds never show it. Built only, the product and the test programs.
  local release="$build-release"
  configure "$release" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$release" -j "$jobs" --target korvane korvane_tests korvane_contract_tests \
    korvane_qt_backend_tests korvane_x11_window_tests korvane_picture_paint_tests korvane_e2e \
    korvane-xsession korvane_icon_tests

  # The deterministic suite once more under the address and undefined-behaviour sanitizers.
  local sanitized="$build-sanitize"
  configure "$sanitized" -DKORVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DKORVANE_E2E=OFF
  cmake --build "$sanitized" -j "$jobs" --target korvane korvane_tests korvane_contract_tests korvane_qt_backend_tests \
    korvane_session_bus_tests \
    korvane_picture_paint_tests
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_suite sanitized "$sanitized" -L deterministic
  summarise
}

configure_windows() {
  cmake -S "$here" -B "$windows_build" -DKORVANE_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake"
}

build_windows() {
  configure_windows
  cmake --build "$windows_build" -j "$jobs"
  local program="$windows_build/korvane.exe"
  echo "korvane.exe: $program, $(stat -c %s "$program") bytes; imports:" \
    $(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  # The release: the program with the README and the licence, in one zip and in an installer.
  rm -f "$windows_build"/korvane-*-windows-x64.zip "$windows_build"/korvane-*-windows-x64-setup.exe
  (cd "$windows_build" && cpack -G "ZIP;NSIS" >cpack.log) || { cat "$windows_build/cpack.log" >&2; exit 1; }
  echo "release:" "$windows_build"/korvane-*-windows-x64.zip "$windows_build"/korvane-*-windows-x64-setup.exe
}

# The test programs run through tools/wine/run.sh, on an X server and Wine servers that the test
# run starts first and stops last.
windows_tests() {
  build_windows
  windows_lint_checks
  run_suite windows "$windows_build"
  # The end-to-end suite drives korvane.exe from the Linux build, as it drives the Linux program.
  configure "$build" -DKORVANE_TESTS=ON -DKORVANE_WINDOWS_EXE="$windows_build/korvane.exe"
  cmake --build "$build" -j "$jobs" --target korvane_e2e
  run_suite windows-e2e "$build" -L wine
  summarise
}

windows_bench() {
  build_windows
  local run=("$here/tools/wine/run.sh" "$windows_build/wine" 96)
  "${run[@]}" "$windows_build/bench/korvane_step_bench.exe"
  "${run[@]}" "$windows_build/bench/korvane_timing_bench.exe"
}

case "$mode" in
  run)
    install_missing "${program_packages[@]}"
    build_program
    exec "$build/korvane"
    ;;
  test)
    install_missing "${tests_packages[@]}"
    run_tests
    ;;
  deb)
    # The installed program is tried by the end-to-end suite, which the package's test builds.
    install_missing "${tests_packages[@]}" "${deb_packages[@]}"
    configure "$build" -DKORVANE_TESTS=ON
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" env KORVANE_JOBS="$jobs" "$here/packaging/test-deb.sh" "$build"
    ;;
  bench)
    install_missing "${tests_packages[@]}"
    build_everything
    "$build/bench/korvane_step_bench"
    "$here/bench/run-bench.sh" "$build"
    # On a server of its own that listens on TCP, reached through the harness's delaying relay.
    "$build/bench/korvane_remote_bench"
    ;;
  windows)
    install_missing "${windows_packages[@]}" "${wine_e2e_packages[@]}"
    windows_tests
    ;;
  windows-bench)
    install_missing "${windows_packages[@]}"
    windows_bench
    ;;
  lint)
    install_missing "${program_packages[@]}" "${test_packages[@]}" "${lint_packages[@]}"
    prepare_lint
    lint_checks
    summarise_checks
    ;;
  windows-lint)
    # The compile commands come with configuring; nothing of the Windows backend is generated.
    install_missing "${windows_packages[@]}"
    configure_windows
    windows_lint_checks
    summarise_checks
    ;;
  *)
    echo "usage: $0 run|test|deb|bench|windows|windows-bench|lint|windows-lint" >&2
    exit 2
    ;;
esac
