#!/usr/bin/env bash
# Builds the Debian package in a configured build directory, has lintian check it, installs it on
# this machine, checks what it installed (the desktop entry, the software centres' listing, the
# icons, the manual page, a hardened program), checks that the installed program opens its window
# and closes again from its Exit button, then removes the package and checks that nothing of it
# is left. Runs as the user who built the tree, so that everything it makes there is theirs;
# only installing and removing the package run as root, through sudo unless it already is root.
# The installed program is tried by the end-to-end suite's own check of a first start, on a
# display of the suite's own.
#
#   packaging/test-deb.sh BUILD_DIR
#
# KORVANE_JOBS sets how many compilers run at once; all processors by default.
set -euo pipefail

usage() { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
[ $# -eq 1 ] || usage
build_dir=$(cd "$1" && pwd)
[ -f "$build_dir/CMakeCache.txt" ] || { echo "$0: $build_dir is not a configured build directory" >&2; exit 2; }

fail() { echo "test-deb: FAIL: $*" >&2; exit 1; }
step() { echo "test-deb: $*"; }

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || fail "installing the package needs root: run as root, or install sudo"
    as_root=(sudo)
fi
# As root, for dpkg and apt, with no questions asked.
root() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "$@"; }
jobs="${KORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}"
app_id=org.korvane.korvane
icon_sizes=(16 32 48 64 128 256)

for tool in cpack dpkg dpkg-shlibdeps lintian appstreamcli desktop-file-validate readelf file \
    Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

work=$(mktemp -d)
installed=""

cleanup() {
    local status=$?
    if [ -n "$installed" ]; then
        # Best effort on the way out of a failure; the success path removes it and checks.
        root apt-get remove -y -q korvane >/dev/null 2>&1 || echo "test-deb: could not remove korvane" >&2
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

build_package() {
    # Everything that cpack would otherwise build first, one file at a time.
    step "building in $build_dir with $jobs jobs"
    cmake --build "$build_dir" -j "$jobs" >"$work/build.log" 2>&1 \
        || { tail -n 30 "$work/build.log" >&2; fail "build"; }
    rm -f "$build_dir"/korvane_*.deb
    (cd "$build_dir" && cpack -G DEB) >"$work/cpack.log" 2>&1 \
        || { tail -n 30 "$work/cpack.log" >&2; fail "cpack"; }
    deb=$(ls "$build_dir"/korvane_*.deb)
    step "built $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
}

# Any error or warning fails; the notes that lintian only mentions are shown.
check_with_lintian() {
    step "lintian $(basename "$deb")"
    lintian --fail-on error,warning --info --display-info "$deb" \
        || fail "lintian reports errors or warnings, or could not run"
}

install_package() {
    installed=yes
    step "installing $(basename "$deb")${as_root:+ with sudo}"
    if ! root dpkg -i "$deb"; then
        step "dpkg left dependencies open; letting apt install them"
        root apt-get -f install -y || fail "apt-get -f install"
    fi
    [ "$(dpkg-query -W -f='${Status}' korvane)" = "install ok installed" ] || fail "korvane is not installed"
    [ -x /usr/bin/korvane ] || fail "/usr/bin/korvane is missing"
    dpkg-query -L korvane >"$work/files"
}

check_installed_files() {
    local entry=/usr/share/applications/$app_id.desktop
    local listing=/usr/share/metainfo/$app_id.metainfo.xml
    [ -f "$entry" ] || fail "the desktop entry $entry is missing"
    desktop-file-validate "$entry" || fail "the desktop entry is not valid"
    [ -f "$listing" ] || fail "the software centres' listing $listing is missing"
    appstreamcli validate --pedantic --no-net "$listing" || fail "appstreamcli refuses $listing"
    for size in "${icon_sizes[@]}"; do
        local icon="/usr/share/icons/hicolor/${size}x$size/apps/korvane.png"
        [ -f "$icon" ] || fail "the $size px icon is missing"
        file "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon is not $size x $size: $(file -b "$icon")"
    done
    # lintian has read the manual page for groff's complaints.
    [ -f /usr/share/man/man1/korvane.1.gz ] || fail "the manual page is missing"
    grep -q "Expat" /usr/share/doc/korvane/copyright || fail "the copyright file names no licence"
    check_hardening /usr/bin/korvane
}

check_hardening() {
    local program="$1" header dynamic segments symbols
    # Read whole, so that a search that stops at its first match cuts no pipe short.
    header=$(readelf -h "$program") dynamic=$(readelf -d "$program")
    segments=$(readelf -l "$program") symbols=$(readelf --dyn-syms -W "$program")
    grep -q 'Type:[[:space:]]*DYN' <<<"$header" || fail "$program is not position-independent"
    grep -q 'BIND_NOW\|FLAGS.*NOW' <<<"$dynamic" || fail "$program is not linked with -z now"
    grep -q 'GNU_RELRO' <<<"$segments" || fail "$program has no read-only relocations"
    grep -q '__[a-z]*_chk@' <<<"$symbols" || fail "$program uses no checked calls"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
}

run_installed_program() {
    local suite="$build_dir/tests/e2e/korvane_e2e"
    [ -x "$suite" ] || fail "$suite is not built: the package is tried by the end-to-end suite"
    step "starting /usr/bin/korvane"
    "$suite" --launcher=native --program=/usr/bin/korvane --gtest_filter='FirstStart.*' \
        || fail "the installed program did not start and end from its Exit button"
}

remove_package() {
    step "removing korvane${as_root:+ with sudo}"
    root apt-get remove -y -q korvane || fail "apt-get remove korvane"
    installed=""
    local status
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' korvane 2>/dev/null || true)
    case "$status" in
        ""|"un "*|"rn "*) ;;
        *) fail "dpkg still knows korvane after removal: $status" ;;
    esac
    # Each file is gone; each directory that is still there belongs to another package.
    local left=()
    while read -r path; do
        [ -e "$path" ] || continue
        if [ ! -d "$path" ] || ! dpkg-query -S "$path" >/dev/null 2>&1; then
            left+=("$path")
        fi
    done <"$work/files"
    [ ${#left[@]} -eq 0 ] || fail "left behind after removal: ${left[*]}"
}

build_package
check_with_lintian
install_package
check_installed_files
run_installed_program
remove_package
step "PASS: lintian accepts the package; it installs, runs, closes and removes without a trace"
