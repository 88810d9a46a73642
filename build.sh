#!/usr/bin/env bash
# Sets up, builds and runs Korvane on Debian or Ubuntu.
#   ./build.sh run    install what is missing, build, open the window
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh bench  install what is missing, build, run the benchmarks
#   ./build.sh deb    install what is missing, build the Debian package, install it, try it
#                     and remove it again (needs root or sudo)
#   ./build.sh windows        also install mingw-w64 and Wine, cross-build korvane.exe and run
#                             its tests under Wine
#   ./build.sh windows-bench  the same build, then the benchmarks under Wine
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mode="${1:-run}"
build="${KORVANE_BUILD_DIR:-$here/build}"
windows_build="${KORVANE_WINDOWS_BUILD_DIR:-$here/build-windows}"
jobs="$(nproc 2>/dev/null || echo 2)"

packages=(
  g++ cmake make pkg-config
  qt6-base-dev libxcb1-dev libxcb-xinput-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool openbox x11-xserver-utils
  dpkg-dev file desktop-file-utils
)
# The cross build: the compilers, and Wine with its own fonts to run the tests on.
windows_packages=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine)

install_missing() {
  local missing=()
  for package in "${packages[@]}"; do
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

configure_and_build() {
  local dir="$1"
  shift
  cmake -S "$here" -B "$dir" -DKORVANE_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
}

run_tests() {
  configure_and_build "$build"
  (cd "$build" && ctest --output-on-failure -j "$jobs")

  # The deterministic suite once more under the address and undefined-behaviour sanitizers.
  local sanitized="$build-sanitize"
  cmake -S "$here" -B "$sanitized" -DKORVANE_WERROR=ON -DKORVANE_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=Debug -DKORVANE_E2E=OFF
  cmake --build "$sanitized" -j "$jobs" --target korvane korvane_tests korvane_contract_tests korvane_qt_backend_tests
  (cd "$sanitized" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs" -L deterministic)
}

build_windows() {
  cmake -S "$here" -B "$windows_build" -DKORVANE_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake"
  cmake --build "$windows_build" -j "$jobs"
  local program="$windows_build/korvane.exe"
  echo "korvane.exe: $program, $(stat -c %s "$program") bytes; imports:" \
    $(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
}

# The test programs run through tools/wine/run.sh, on an X server and Wine servers that the test
# run starts first and stops last.
windows_tests() {
  build_windows
  (cd "$windows_build" && ctest --output-on-failure -j "$jobs")
}

windows_bench() {
  build_windows
  local run=("$here/tools/wine/run.sh" "$windows_build/wine" 96)
  "${run[@]}" "$windows_build/bench/korvane_step_bench.exe"
  "${run[@]}" "$windows_build/bench/korvane_timing_bench.exe"
}

case "$mode" in
  windows | windows-bench) packages+=("${windows_packages[@]}") ;;
esac
install_missing
case "$mode" in
  run)
    configure_and_build "$build"
    exec "$build/korvane"
    ;;
  test)
    run_tests
    ;;
  deb)
    configure_and_build "$build"
    if [ "$(id -u)" -eq 0 ]; then "$here/packaging/test-deb.sh" "$build"; else sudo "$here/packaging/test-deb.sh" "$build"; fi
    ;;
  bench)
    configure_and_build "$build"
    "$build/bench/korvane_step_bench"
    "$here/bench/run-bench.sh" "$build"
    ;;
  windows)
    windows_tests
    ;;
  windows-bench)
    windows_bench
    ;;
  *)
    echo "usage: $0 run|test|deb|bench|windows|windows-bench" >&2
    exit 2
    ;;
esac
