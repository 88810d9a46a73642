#!/usr/bin/env bash
# Sets up, builds and runs Korvane on Debian or Ubuntu.
#   ./build.sh run    install what is missing, build, open the window
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh bench  install what is missing, build, run the benchmarks
#   ./build.sh deb    install what is missing, build the Debian package, install it, try it
#                     and remove it again (needs root or sudo)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mode="${1:-run}"
build="${KORVANE_BUILD_DIR:-$here/build}"
jobs="$(nproc 2>/dev/null || echo 2)"

packages=(
  g++ cmake make pkg-config
  qt6-base-dev libxcb1-dev libxcb-xinput-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool openbox x11-xserver-utils
  dpkg-dev file desktop-file-utils
)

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
  *)
    echo "usage: $0 run|test|deb|bench" >&2
    exit 2
    ;;
esac
