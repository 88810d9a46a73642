#!/usr/bin/env bash
# Runs the tests that start buses, window managers and the program as from a person's desktop,
# whose home holds a window manager's settings and whose runtime directory holds a live
# accessibility bus, and checks that the run left both as they were: nothing created, changed or
# removed there.
#
#   tests/untouched-desktop.sh BUILD_DIR [CTEST_ARGUMENTS...]
#
# By default: the accessibility case, the toolkit's window tests, the xfwm4 cases of the
# end-to-end suite on the Linux build and, when the build names a Windows program, under Wine,
# and the start-up benchmark on its own display, built here since the default build leaves the
# benchmarks out; a group that finds no test fails the run. Other arguments choose tests for
# ctest instead.
# The status is 0 when the tests passed and the desktop is untouched.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [CTEST_ARGUMENTS...]" >&2; exit 2; }
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "$1" && pwd)"
shift
selection=("$@")

desktop="$(mktemp -d "${TMPDIR:-/tmp}/korvane-desktop-XXXXXX")"
bus=""
cleanup() {
  [ -z "$bus" ] || kill "$bus" 2>/dev/null || true
  [ -z "$bus" ] || wait "$bus" 2>/dev/null || true
  rm -rf "$desktop"
}
trap cleanup EXIT

home="$desktop/home" runtime="$desktop/runtime"
mkdir -p "$home/.config/xfce4/xfconf/xfce-perchannel-xml" "$runtime/at-spi"
chmod 700 "$runtime"
settings="$home/.config/xfce4/xfconf/xfce-perchannel-xml/xfwm4.xml"
cat >"$settings" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>

<channel name="xfwm4" version="1.0">
  <property name="general" type="empty">
    <property name="theme" type="string" value="Default"/>
  </property>
</channel>
EOF
# The desktop's accessibility bus: a bus listening where a desktop's would, for the first display
# and for none.
socket="$runtime/at-spi/bus_0"
dbus-daemon --session --nofork --nopidfile --address="unix:path=$socket" &
bus=$!
for _ in $(seq 200); do
  [ -S "$socket" ] && break
  kill -0 "$bus" 2>/dev/null || { echo "$0: the desktop's bus did not start" >&2; exit 1; }
  # A bounded wait for the socket to appear: nothing else says that the bus is listening.
  sleep 0.05
done
[ -S "$socket" ] || { echo "$0: the desktop's bus did not start" >&2; exit 1; }
ln -s "$socket" "$runtime/at-spi/bus"

# Every file's path, kind, size, modes and content, and the socket's inode: what a run must leave.
state() {
  (cd "$desktop" && find home runtime -printf '%p %y %s %m %i\n' | sort)
  sha256sum "$settings"
}
before="$(state)"

# As from the desktop: its home and runtime directory, and no folders of the desktop's named
# apart from the home. The display is left out, so that the benchmark takes one of its own.
on_the_desktop() {
  env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME -u DISPLAY \
    HOME="$home" XDG_RUNTIME_DIR="$runtime" "$@"
}

status=0
# The tests' failures are reported as they come, and the desktop is checked whatever they did.
if [ ${#selection[@]} -ne 0 ]; then
  (cd "$build" && on_the_desktop ctest --output-on-failure "${selection[@]}") || status=$?
else
  # Each group by the names its tests have in ctest; a group that finds none fails the run, so
  # that a renamed test is not passed over in silence.
  groups=('^e2e\.Accessibility' '^x11_window$' '^x11_picture_paint_1x$' '^e2e\..*Xfwm4')
  windows="$(sed -n 's/^KORVANE_WINDOWS_EXE:FILEPATH=//p' "$build/CMakeCache.txt")"
  [ -z "$windows" ] || groups+=('^wine\.e2e\..*Xfwm4')
  for group in "${groups[@]}"; do
    if [ "$(cd "$build" && ctest -N -R "$group" | sed -n 's/^Total Tests: //p')" = 0 ]; then
      echo "untouched-desktop: no test in $build matches $group"
      status=1
    fi
  done
  pattern="$(printf '%s|' "${groups[@]}")"
  (cd "$build" && on_the_desktop ctest --output-on-failure -R "${pattern%|}") || status=$?
  # The benchmarks are left out of the default build.
  cmake --build "$build" -j"${KORVANE_JOBS:-3}" --target korvane_benchmarks || status=$?
  if [ -x "$build/bench/korvane_run_bench" ]; then
    on_the_desktop "$here/bench/run-bench.sh" "$build" || status=$?
  else
    echo "untouched-desktop: $build has no start-up benchmark (bench/korvane_run_bench)"
    status=1
  fi
fi

after="$(state)"
if [ "$before" != "$after" ]; then
  echo "untouched-desktop: the tests changed the desktop's home or runtime directory:"
  diff <(echo "$before") <(echo "$after") || true
  exit 1
fi
if ! kill -0 "$bus" 2>/dev/null; then
  echo "untouched-desktop: the desktop's accessibility bus has gone"
  exit 1
fi
if ! DBUS_SESSION_BUS_ADDRESS="unix:path=$socket" dbus-send --session --print-reply \
  --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetId >/dev/null; then
  echo "untouched-desktop: the desktop's accessibility bus no longer answers at $socket"
  exit 1
fi
[ "$status" -eq 0 ] || { echo "untouched-desktop: the tests failed (status $status)"; exit "$status"; }
echo "untouched-desktop: the tests passed and left the desktop's home and bus as they were"
