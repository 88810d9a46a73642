#!/usr/bin/env bash
# Makes a Wine prefix for running the Windows build's tests, or keeps the one that is there when
# it was made for the same resolution and windows by the same Wine.
#   prefix.sh DIRECTORY DOTS_PER_INCH [managed]
# "managed" leaves the windows to the window manager, as a desktop user has them: for runs that
# start one, such as the end-to-end suite.
set -euo pipefail
# Wine takes only an absolute path for its prefix.
prefix=$(realpath -m "$1")
dpi=$2
windows=${3:-unmanaged}
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/environment.sh"

stamp="$prefix/.korvane-prefix"
want="dpi=$dpi wine=$("$KORVANE_WINE" --version 2>/dev/null) tahoma=$([ -f /usr/share/wine/fonts/tahoma.ttf ] && echo yes || echo no)"
[ "$windows" = managed ] && want="$want windows=managed"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  exit 0
fi
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX="$prefix"
# A server of its own, so that the set-up neither waits for nor disturbs one that tests use.
"$KORVANE_WINE" wineboot --init >/dev/null 2>&1
reg() { "$KORVANE_WINE" reg add "$@" /f >/dev/null 2>&1; }
# The screen's resolution, as the display settings would set it.
reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi"
reg 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi"
# Windows that the window manager does not manage open at once; a managed one costs about two
# seconds where no window manager answers.
if [ "$windows" != managed ]; then
  reg 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N
fi
# A program that crashes prints its backtrace and ends, rather than waiting on a dialog.
reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
# The dialog font is Tahoma here, as on Windows; Wine's own copy (fonts-wine) is put where the
# prefix's programs find it, since this Wine does not look for it elsewhere. Without it the
# font falls back to a wider one of the host's.
for font in /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf; do
  [ -f "$font" ] && cp "$font" "$prefix/drive_c/windows/Fonts/"
done
"$KORVANE_WINESERVER" --wait
echo "$want" >"$stamp"
