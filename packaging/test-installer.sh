#!/usr/bin/env bash
# Tries the Windows installer under Wine as a user would, in a prefix of its own on an X server
# of its own with a window manager: a silent install, then the program's folder, the Start menu
# shortcut and the entry in the installed programs; the installed program started from the
# shortcut and closed from the window manager; a silent uninstall, then nothing of it left: no
# file, folder, key or value beyond what the prefix had before. What the uninstaller cannot take
# away while it runs, its own copy in the temporary folder, must be what it has the system delete
# at the next restart.
#
#   packaging/test-installer.sh CPACK BUILD_DIR XSESSION VERSION
#
# It makes the installer with CPACK from the configured Windows build in BUILD_DIR, in a folder
# of its own, as `./build.sh windows` makes it. XSESSION is the harness's X server starter (korvane-xsession). Wine's servers, the X server
# and the window manager are the test's own and are stopped by their process ids.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
wine_tools="$here/../tools/wine"
source "$wine_tools/environment.sh"

fail() { echo "test-installer: FAIL: $*" >&2; exit 1; }
step() { echo "test-installer: $*"; }

# Bounded waits: a condition checked every tenth of a second, for at most SECONDS.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvane'
program_dir='drive_c/Program Files/Korvane'
shortcut_path='drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Korvane.lnk'
shortcut_windows='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Korvane.lnk'

# Every file and folder of the prefix, and every registry key, one a line; the keys without the
# time that Wine writes beside each.
snapshot() {
  local prefix=$1 out=$2
  (cd "$prefix" && find . | LC_ALL=C sort) >"$out.files"
  cat "$prefix"/*.reg | sed -n 's/^\(\[.*\]\)\( [0-9]*\)\{0,1\}$/\1/p' | LC_ALL=C sort -u >"$out.keys"
}

# Waits until every program of the prefix has ended and its server has written the registry out.
settle() {
  timeout 120 "$KORVANE_WINESERVER" --wait || fail "Wine's programs did not end within 120 s"
}

reg_value() {
  # The value's data as `reg query` prints it: after its name and type. Missing: empty.
  "$KORVANE_WINE" reg query "$uninstall_key" /v "$1" 2>/dev/null \
    | sed -n "s/^ *$1 *REG_[A-Z_]* *//p" | tr -d '\r'
}

window_of_program() {
  xdotool search --onlyvisible --name '^Korvane$' 2>/dev/null | head -n 1
}
has_window() { [ -n "$(window_of_program)" ]; }
window_gone() { ! xdotool getwindowname "$1" >/dev/null 2>&1; }

on_display() {
  local installer=$1 version=$2 state=$3
  local prefix=$WINEPREFIX
  snapshot "$prefix" "$state/before"

  step "installing silently"
  "$KORVANE_WINE" "$installer" /S || fail "the installer ended with status $?"
  settle
  for file in korvane.exe LICENSE.txt README.txt Uninstall.exe; do
    [ -f "$prefix/$program_dir/$file" ] || fail "C:\\Program Files\\Korvane\\$file is not installed"
  done
  cmp -s "$prefix/$program_dir/README.txt" "$state/readme" \
    || fail "the installed README.txt is not the release's"
  [ -f "$prefix/$shortcut_path" ] || fail "no shortcut Korvane in the Start menu"

  step "reading the entry in the installed programs"
  local name value expected
  for name in DisplayName DisplayVersion Publisher DisplayIcon UninstallString QuietUninstallString; do
    value="$(reg_value "$name")"
    case "$name" in
      DisplayName) expected="Korvane" ;;
      DisplayVersion) expected="$version" ;;
      Publisher) expected="the Korvane developers" ;;
      DisplayIcon) expected='C:\Program Files\Korvane\korvane.exe,0' ;;
      UninstallString) expected='"C:\Program Files\Korvane\Uninstall.exe"' ;;
      QuietUninstallString) expected='"C:\Program Files\Korvane\Uninstall.exe" /S' ;;
    esac
    [ "$value" = "$expected" ] || fail "$name of $uninstall_key is '$value', not '$expected'"
  done

  # A shortcut's start does not wait for the program, so its end is seen in the window's going
  # and in its prefix's programs all ending; the e2e suite checks the status of a closing.
  step "starting the installed program from its shortcut, closing it from the window manager"
  "$KORVANE_WINE" start "$shortcut_windows" || fail "the shortcut could not be started"
  wait_for 60 has_window || fail "the installed program showed no window within 60 s"
  local window
  window="$(window_of_program)"
  wmctrl -i -c "$(printf '0x%x' "$window")" || fail "wmctrl could not ask the window manager to close the window"
  wait_for 30 window_gone "$window" || fail "the window did not go within 30 s of its closing"
  settle

  step "uninstalling silently"
  "$KORVANE_WINE" 'C:\Program Files\Korvane\Uninstall.exe' /S || fail "the uninstaller ended with status $?"
  # It runs on from a copy of itself, which this waits for.
  settle
  snapshot "$prefix" "$state/after"

  [ ! -e "$prefix/$program_dir" ] || fail "C:\\Program Files\\Korvane is left after the uninstall"
  [ ! -e "$prefix/$shortcut_path" ] || fail "the Start menu shortcut is left after the uninstall"
  if "$KORVANE_WINE" reg query "$uninstall_key" >/dev/null 2>&1; then
    fail "$uninstall_key is left after the uninstall"
  fi
  local added
  added="$(LC_ALL=C comm -13 "$state/before.keys" "$state/after.keys")"
  [ -z "$added" ] || fail "keys left after the uninstall: $added"
  if grep -i -n 'korvane' "$prefix"/*.reg; then
    fail "the registry still names Korvane after the uninstall (above)"
  fi
  # The paths that the uninstaller left are each to be deleted at the next restart.
  local pending
  pending="$(sed -n 's/^"PendingFileRenameOperations"=str([0-9]*):"\(.*\)"$/\1/p' "$prefix/system.reg" \
    | sed 's/\\\\/\\/g')"
  local path windows
  while IFS= read -r path; do
    [ -n "$path" ] || continue
    windows="C:$(tr '/' '\\' <<<"${path#./drive_c}")"
    case "$pending" in
      *"\\??\\$windows\\0"*) ;;
      *) fail "left after the uninstall, and not to be deleted at the next restart: $windows" ;;
    esac
  done < <(LC_ALL=C comm -13 "$state/before.files" "$state/after.files")
  step "nothing of Korvane is left after the uninstall"
}

if [ "${1:-}" = --on-display ]; then
  shift
  on_display "$@"
  exit
fi

[ $# -eq 4 ] || { echo "usage: $0 CPACK BUILD_DIR XSESSION VERSION" >&2; exit 2; }
cpack=$1
build_dir=$(realpath "$2")
xsession=$3
version=$4
[ -x "$xsession" ] || fail "no X server starter at $xsession"
for tool in xdotool wmctrl makensis; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

state=$(mktemp -d)
export WINEPREFIX="$state/prefix"
cleanup() {
  # Whatever of the prefix still runs; its server ends with its programs.
  timeout 20 "$KORVANE_WINESERVER" --kill 2>/dev/null || true
  rm -rf "$state"
}
trap cleanup EXIT
# The session's own home and folders, so that nothing of the user's is read or written.
export HOME="$state/home" XDG_CONFIG_HOME="$state/home/.config" XDG_DATA_HOME="$state/home/.local/share"
export XDG_CACHE_HOME="$state/home/.cache" XDG_RUNTIME_DIR="$state/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

step "making the installer"
(cd "$build_dir" && "$cpack" -G NSIS -B "$state/package" >"$state/cpack.log" 2>&1) \
  || { cat "$state/cpack.log" >&2; fail "cpack -G NSIS failed"; }
installer="$state/package/korvane-$version-windows-x64-setup.exe"
[ -f "$installer" ] || fail "cpack made no $(basename "$installer") but: $(ls "$state/package")"
[ "$(od -An -tx1 -N2 "$installer" | tr -d ' ')" = 4d5a ] || fail "the installer is not a Windows program"
# Its machine, in the header that the offset at 0x3c names: x86-64, not the 32-bit default.
header=$(od -An -tu4 -j60 -N4 "$installer" | tr -d ' ')
[ "$(od -An -tx2 -j$((header + 4)) -N2 "$installer" | tr -d ' ')" = 8664 ] \
  || fail "the installer is not a 64-bit program"
# The readme that it should install, as the build made it for the zip.
cp "$build_dir/packaging/README.txt" "$state/readme"

step "making a Wine prefix of the test's own"
"$wine_tools/prefix.sh" "$WINEPREFIX" 96 managed || fail "the Wine prefix could not be made"
"$xsession" -- "$0" --on-display "$installer" "$version" "$state"
