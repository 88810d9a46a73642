#!/usr/bin/env bash
# Builds the Debian package in a configured build directory, installs it on this machine, checks
# that the installed program opens its window on a display of its own and closes again from its
# Exit button, then removes the package. Needs root, for dpkg.
#
#   packaging/test-deb.sh BUILD_DIR
#
set -euo pipefail

# The program is tried on a display of the script's own, whatever DISPLAY says.
if [ -z "${KORVANE_OWN_X_SERVER:-}" ]; then
    KORVANE_OWN_X_SERVER=1 exec "$(dirname "${BASH_SOURCE[0]}")/../tools/with-x-server.sh" "$0" "$@"
fi

usage() { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
[ $# -eq 1 ] || usage
build_dir=$(cd "$1" && pwd)
[ -f "$build_dir/CMakeCache.txt" ] || { echo "$0: $build_dir is not a configured build directory" >&2; exit 2; }

fail() { echo "test-deb: FAIL: $*" >&2; exit 1; }
step() { echo "test-deb: $*"; }

[ "$(id -u)" -eq 0 ] || fail "dpkg needs root"
for tool in cpack dpkg dpkg-shlibdeps xdotool xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

work=$(mktemp -d)
app_pid=""
installed=""

cleanup() {
    local status=$?
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        # Already failing if it is still up; its exit status no longer matters.
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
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
    cmake --build "$build_dir" --target korvane korvane_icon >"$work/build.log" 2>&1 \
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
    step "starting /usr/bin/korvane on $DISPLAY"
    /usr/bin/korvane >"$work/korvane.log" 2>&1 &
    app_pid=$!
    local window
    # A time-out leaves the name empty, which the next line reports.
    # The toolkit also makes a hidden leader window called "korvane", which the search's
    # case-blind match would find as well.
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Korvane$' | head -n 1) || true
    [ -n "$window" ] || { cat "$work/korvane.log" >&2; fail "no window named Korvane appeared"; }
    sleep 1
    kill -0 "$app_pid" 2>/dev/null || { cat "$work/korvane.log" >&2; fail "korvane died after opening its window"; }
    xwininfo -id "$window" | grep -q 'Map State: IsViewable' || fail "the window is not shown"
    step "window $window is up; clicking Exit"
    # The Exit button covers client x 560..616, y 352..456.
    xdotool mousemove --window "$window" 588 404 click 1
    for _ in $(seq 50); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "korvane did not exit from its Exit button"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq 0 ] || { cat "$work/korvane.log" >&2; fail "korvane exited with status $status"; }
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
