# Sourced by the scripts here: which Wine to run, and quiet, with nothing installed on the side.
# The 64-bit loader directly: the wrapper in /usr/bin asks for a 32-bit Wine that 64-bit
# programs do not need.
if [ -x /usr/lib/wine/wine64 ]; then
  KORVANE_WINE=${KORVANE_WINE:-/usr/lib/wine/wine64}
else
  KORVANE_WINE=${KORVANE_WINE:-$(command -v wine64 || command -v wine || echo wine)}
fi
if [ -x /usr/lib/wine/wineserver64 ]; then
  KORVANE_WINESERVER=${KORVANE_WINESERVER:-/usr/lib/wine/wineserver64}
else
  KORVANE_WINESERVER=${KORVANE_WINESERVER:-$(command -v wineserver || echo wineserver)}
fi
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers, no menu entries and file associations on the host.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
