#!/usr/bin/env bash
# Builds the Debian package in a configured build directory, installs it on this machine, checks
# that the installed program opens its window and closes again from its Exit button, then removes
# the package. Needs root, for dpkg. The installed program is tried by the end-to-end suite's own
# check of a first start, on a display of the suite's own.
#
#   packaging/test-deb.sh BUILD_DIR
#
set -euo pipefail

usage() { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
[ $# -eq 1 ] || usage
build_dir=$(cd "$1" && pwd)
[ -f "$build_dir/CMakeCache.txt" ] || { echo "$0: $build_dir is not a configured build directory" >&2; exit 2; }

fail() { echo "test-deb: FAIL: $*" >&2; exit 1; }
step() { echo "test-deb: $*"; }

[ "$(id -u)" -eq 0 ] || fail "dpkg needs root"
for tool in cpack dpkg dpkg-shlibdeps Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

work=$(mktemp -d)
installed=""

cleanup() {
    local status=$?
    if [ -n "$installed" ]; then
        # Best effort on the way out of a failure; the success path removes it and checks.
        dpkg -r korvane >/dev/null 2>&1 || echo "test-deb: could not remove korvane" >&2
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

build_package() {
    step "building the package in $build_dir"
    cmake --build "$build_dir" --target korvane korvane_icon korvane_e2e >"$work/build.log" 2>&1 \
        || { tail -n 30 "$work/build.log" >&2; fail "build"; }
    rm -f "$build_dir"/korvane_*.deb
    (cd "$build_dir" && cpack -G DEB) >"$work/cpack.log" 2>&1 \
        || { tail -n 30 "$work/cpack.log" >&2; fail "cpack"; }
    deb=$(ls "$build_dir"/korvane_*.deb)
    step "built $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
}

install_package() {
    installed=yes
    if ! dpkg -i "$deb"; then
        step "dpkg left dependencies open; letting apt install them"
        DEBIAN_FRONTEND=noninteractive apt-get -f install -y || fail "apt-get -f install"
    fi
    [ "$(dpkg-query -W -f='${Status}' korvane)" = "install ok installed" ] || fail "korvane is not installed"
    [ -x /usr/bin/korvane ] || fail "/usr/bin/korvane is missing"
    [ -f /usr/share/applications/korvane.desktop ] || fail "the desktop entry is missing"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate /usr/share/applications/korvane.desktop || fail "the desktop entry is not valid"
    fi
    for size in 16 32 48; do
        [ -f "/usr/share/icons/hicolor/${size}x$size/apps/korvane.png" ] || fail "the $size px icon is missing"
    done
}

run_installed_program() {
    local suite="$build_dir/tests/e2e/korvane_e2e"
    [ -x "$suite" ] || fail "$suite is not built: the package is tried by the end-to-end suite"
    step "starting /usr/bin/korvane"
    "$suite" --launcher=native --program=/usr/bin/korvane --gtest_filter='FirstStart.*' \
        || fail "the installed program did not start and end from its Exit button"
}

remove_package() {
    dpkg -r korvane || fail "dpkg -r korvane"
    installed=""
    [ ! -e /usr/bin/korvane ] || fail "/usr/bin/korvane is still there after removal"
}

build_package
install_package
run_installed_program
remove_package
step "PASS: the package installs, runs, closes and removes cleanly"
