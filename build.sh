#!/usr/bin/env bash
# Sets up, builds and runs Korvane on Debian or Ubuntu. Each mode installs what it needs, then
# builds and tests through the presets of CMakePresets.json.
#   ./build.sh run    install what building and running need, build the program, open the window
#   ./build.sh test   install that and what the tests need, build everything once, run every
#                     test of the Linux build, the end-to-end cases included
#   ./build.sh check  what CI adds to that: the layout of every tracked source, clang-tidy over
#                     the Linux and the Windows sources, the Release build with warnings as
#                     errors, and the deterministic tests in it and under the sanitizers
#   ./build.sh bench  install what the tests need, build, run the benchmarks
#   ./build.sh deb    install what packaging needs, build the Debian package as this user, then
#                     install it, try it and remove it again (only those under sudo)
#   ./build.sh windows        install mingw-w64 and Wine as well, cross-build korvane.exe and
#                             run its tests and the end-to-end suite on it under Wine
#   ./build.sh windows-bench  the same build, then the benchmarks under Wine
#   ./build.sh lint           only the static checks of the sources, which `check` runs
#   ./build.sh windows-lint   only clang-tidy over the Windows backend's sources
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mode="${1:-run}"
# Where the presets build.
build="$here/build"
windows_build="$here/build-windows"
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
# client that asks them for other sizes and states as pagers and scripts do. kwin draws title
# bars with the decoration that KDE's desktop has (kwin-style-breeze), which kwin-x11 only
# recommends: without it there is no title bar, and no close button to click.
window_manager_packages=(icewm xfwm4 kwin-x11 kwin-style-breeze mutter dbus-daemon wmctrl)
program_packages=("${build_packages[@]}" "${run_packages[@]}")
test_packages=(libgtest-dev libbenchmark-dev)
# What a screen reader stands on, for the end-to-end checks of what it is told: a session bus of
# the run's own, the accessibility bus and registry, gdbus to turn them on, and libatspi to read.
accessibility_packages=(dbus-daemon at-spi2-core libglib2.0-bin libatspi2.0-dev)
# The static checks, and git, which lists the files whose layout is checked.
lint_packages=(git clang-format clang-tidy)
tests_packages=("${program_packages[@]}" "${display_packages[@]}" "${window_manager_packages[@]}"
  "${test_packages[@]}" "${accessibility_packages[@]}")
# The package's checks: lintian, the software centres' validator and the desktop entry's.
deb_packages=(dpkg-dev file desktop-file-utils lintian appstream)
# The cross build: the compilers, and Wine with its own fonts to run the tests on. The icon's
# generator is built for this machine with its Qt, and GoogleTest from the sources that come with
# libgtest-dev. makensis makes the installer.
windows_packages=("${build_packages[@]}" "${test_packages[@]}" xvfb xauth
  g++-mingw-w64-x86-64-posix wine wine64 fonts-wine nsis)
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

# What a step that takes a while is doing, said as it starts.
say() {
  echo "korvane: $*"
}

# A preset's configuration, kept quiet unless it fails.
configure() {
  local preset="$1" log
  shift
  log="$(mktemp)"
  if ! cmake --preset "$preset" "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

# Configures and builds a preset's targets.
build_preset() {
  local preset="$1" what="$2"
  configure "$preset"
  say "build: $what on $jobs jobs"
  cmake --build --preset "$preset" -j "$jobs"
}

# Runs a preset's tests; ctest's own summary counts the passes, failures and skips.
test_preset() {
  local preset="$1" what="$2" count
  shift 2
  # Listing them also has each test program list its cases, once it is built anew.
  count="$(ctest --preset "$preset" -N "$@" | sed -n 's/^Total Tests: //p')"
  say "tests: $count $what on $jobs jobs"
  ctest --preset "$preset" -j "$jobs" "$@"
}

# A failing suite or check is counted rather than fatal, so that the others still run and the
# last line names every one.
outcomes=()
faults=0

outcome() {
  outcomes+=("$1")
  [ "$2" -eq 0 ] || faults=$((faults + 1))
}

# The last line of a mode that runs several suites or checks; its status is non-zero when any
# failed.
summarise() {
  local listed
  listed="$(printf '%s; ' "${outcomes[@]}")"
  listed="${listed%; }"
  if [ "$faults" -eq 0 ]; then
    echo "korvane: all ${#outcomes[@]} passed ($listed)"
  else
    echo "korvane: $faults of ${#outcomes[@]} failed ($listed)"
  fi
  [ "$faults" -eq 0 ]
}

# A suite's part of the summary: ctest has already printed its counts.
suite() {
  local name="$1" status=0
  shift
  "$@" || status=$?
  if [ "$status" -eq 0 ]; then outcome "$name passed" 0; else outcome "$name FAILED" 1; fi
}

# Every tracked source in the committed .clang-format layout; the files that are not are named.
check_format() {
  local files=() report status=0
  mapfile -t files < <(git -C "$here" ls-files '*.cpp' '*.h')
  say "clang-format: ${#files[@]} files"
  # Its status and its report are both read below.
  report="$(cd "$here" && clang-format --dry-run --Werror "${files[@]}" 2>&1)" || status=$?
  local off
  off="$(sed -n 's/^\([^ ]*\):[0-9]*:[0-9]*: error: .*\[-Wclang-format-violations\]$/\1/p' \
    <<<"$report" | sort -u)"
  if [ "${#files[@]}" -eq 0 ]; then
    outcome "format: no tracked sources" 1
  elif [ "$status" -eq 0 ]; then
    outcome "format ${#files[@]} files" 0
  elif [ -n "$off" ]; then
    echo "Not in the committed layout (clang-format -i puts them right):" $off
    outcome "format: $(wc -l <<<"$off") of ${#files[@]} files off" 1
  else
    echo "$report" >&2
    outcome "format: clang-format failed" 1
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
    outside+="$(regex_quoted "${dir#"$here"/}")/|"
  done
  local regex
  regex="^$(regex_quoted "$here")/"
  regex+="(?!${outside%|})"
  echo "$regex"
}

# How many sources of a compile database a regular expression matches, as run-clang-tidy reads
# the expression; a source built for two programs counts once.
matching_sources() {
  python3 - "$1/compile_commands.json" "$2" <<'EOF'
import json, re, sys
pattern = re.compile(sys.argv[2])
print(len({entry["file"] for entry in json.load(open(sys.argv[1])) if pattern.search(entry["file"])}))
EOF
}

# A build's compile commands without the header that the compiler precompiled, which clang
# cannot read; each source includes what that header holds itself.
without_precompiled_headers() {
  mkdir -p "$2"
  python3 - "$1/compile_commands.json" "$2/compile_commands.json" <<'EOF'
import json, re, sys
entries = json.load(open(sys.argv[1]))
for entry in entries:
    entry["command"] = re.sub(r" -Winvalid-pch| -include \S*/cmake_pch\.hxx", "", entry["command"])
json.dump(entries, open(sys.argv[2], "w"), indent=1)
EOF
}

# clang-tidy with the committed .clang-tidy, in parallel, over the sources of a build's compile
# commands whose paths match, and the headers of ours they include. The findings print with their
# notes; any finding, or a source that does not compile, fails the check.
check_tidy() {
  local name="$1" dir="$2" sources="$3"
  shift 3
  local log="$dir/clang-tidy.log" status=0 database="$dir/tidy"
  without_precompiled_headers "$dir" "$database"
  say "$name: $(matching_sources "$database" "$sources") files on $jobs jobs"
  # A finding makes its status non-zero; the log says which, and is read below.
  run-clang-tidy -p "$database" -j "$jobs" -quiet "$@" "$sources" >"$log" 2>&1 || status=$?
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
    outcome "$name: no sources" 1
  elif [ "$findings" -ne 0 ]; then
    local noun=findings
    [ "$findings" -ne 1 ] || noun=finding
    outcome "$name: $findings $noun in $files files" 1
  elif [ "$status" -ne 0 ]; then
    outcome "$name: clang-tidy failed" 1
  else
    outcome "$name $files files" 0
  fi
}

# What the checks read: the Linux build's compile commands, and the meta-object code that moc
# writes for the toolkit's tests, which their sources include.
prepare_lint() {
  configure default
  local generated=()
  mapfile -t generated < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \(.*_autogen\)$/\1/p')
  [ ${#generated[@]} -eq 0 ] || cmake --build "$build" -j "$jobs" --target "${generated[@]}"
}

lint_checks() {
  check_format
  check_tidy clang-tidy "$build" "$(own_sources)"
}

# The Windows backend's sources, from the cross build's compile commands, which come with
# configuring: clang reads them for the mingw-w64 target, with that compiler's own C++ library.
# The rest is read in the Linux build.
windows_lint_checks() {
  configure windows
  local compiler target
  compiler="$(sed -n 's/^ *"command": "\([^ ]*\) .*/\1/p;T;q' "$windows_build/compile_commands.json")"
  target="$(basename "$compiler")"
  local args=("-extra-arg=--target=${target%%-g++*}")
  mapfile -t -O 1 args < <("$compiler" -x c++ -E -v - </dev/null 2>&1 \
    | sed -n 's|^ \(/.*/include/c++.*\)$|-extra-arg=-isystem\1|p')
  check_tidy windows-clang-tidy "$windows_build" "$(own_sources)(.*/)?win32/" "${args[@]}"
}

run_tests() {
  build_preset default "everything in build/"
  test_preset default "of the Linux build, the end-to-end cases one at a time"
}

# What CI checks beyond the tests: the static checks, the optimised build that a user gets by
# hand, with warnings as errors (the optimiser warns about what the other builds never show
# it), and the deterministic suites once more in that build and under the address and
# undefined-behaviour sanitizers.
run_checks() {
  prepare_lint
  lint_checks
  windows_lint_checks
  local status=0
  # The tests that start buses, window managers and benchmarks, once more from a desktop of the
  # check's own, which they must leave as it was; under Wine too once the Windows build is there.
  build_preset default "everything in build/, for the untouched-desktop check" || status=$?
  [ "$status" -ne 0 ] || "$here/tests/untouched-desktop.sh" "$build" || status=$?
  outcome "untouched desktop $([ "$status" -eq 0 ] && echo passed || echo FAILED)" "$status"
  status=0
  build_preset release "the program and the test programs in Release, in build-release/" \
    || status=$?
  if [ "$status" -eq 0 ]; then
    suite "release tests" test_preset release "deterministic, in Release"
  else
    outcome "release build FAILED" 1
  fi
  status=0
  build_preset sanitize "the deterministic suites sanitized, in build-sanitize/" || status=$?
  if [ "$status" -eq 0 ]; then
    suite "sanitized tests" test_preset sanitize "sanitized"
  else
    outcome "sanitized build FAILED" 1
  fi
  summarise
}

build_windows() {
  build_preset windows "korvane.exe and its tests in build-windows/"
  local program="$windows_build/korvane.exe"
  echo "korvane.exe: $program, $(stat -c %s "$program") bytes; imports:" \
    $(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  # The release: the program with the README and the licence, in one zip and in an installer.
  rm -f "$windows_build"/korvane-*-windows-x64.zip "$windows_build"/korvane-*-windows-x64-setup.exe
  (cd "$windows_build" && cpack -G "ZIP;NSIS" >cpack.log) || { cat "$windows_build/cpack.log" >&2; exit 1; }
  echo "release:" "$windows_build"/korvane-*-windows-x64.zip "$windows_build"/korvane-*-windows-x64-setup.exe
}

# The test programs run through tools/wine/run.sh, on an X server and Wine servers that the test
# run starts first and stops last. The end-to-end suite drives korvane.exe from the Linux build,
# as it drives the Linux program.
windows_tests() {
  build_windows
  suite "windows tests" test_preset windows "of the Windows build under Wine"
  build_preset windows-e2e "the end-to-end suite in build/"
  suite "end-to-end under Wine" test_preset windows-e2e "end-to-end cases on korvane.exe under Wine, one at a time"
  summarise
}

windows_bench() {
  build_windows
  build_preset windows-bench "the benchmarks in build-windows/"
  local run=("$here/tools/wine/run.sh" "$windows_build/wine" 96)
  "${run[@]}" "$windows_build/bench/korvane_step_bench.exe"
  "${run[@]}" "$windows_build/bench/korvane_timing_bench.exe"
}

case "$mode" in
  run)
    install_missing "${program_packages[@]}"
    build_preset program "the program in build/"
    exec "$build/korvane"
    ;;
  test)
    install_missing "${tests_packages[@]}"
    run_tests
    ;;
  check)
    # The Windows backend's sources are read with the cross compiler's own headers.
    install_missing "${tests_packages[@]}" "${lint_packages[@]}" "${windows_packages[@]}"
    run_checks
    ;;
  deb)
    # The installed program is tried by the end-to-end suite, which the package's test builds.
    install_missing "${tests_packages[@]}" "${deb_packages[@]}"
    build_preset default "everything in build/, for the package"
    KORVANE_JOBS="$jobs" "$here/packaging/test-deb.sh" "$build"
    ;;
  bench)
    install_missing "${tests_packages[@]}"
    build_preset bench "the benchmarks in build/"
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
    summarise
    ;;
  windows-lint)
    install_missing "${windows_packages[@]}" "${lint_packages[@]}"
    windows_lint_checks
    summarise
    ;;
  *)
    echo "usage: $0 run|test|check|deb|bench|windows|windows-bench|lint|windows-lint" >&2
    exit 2
    ;;
esac
