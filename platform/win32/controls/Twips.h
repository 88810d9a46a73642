#pragma once

#include "platform/controls/Layout.h"
#include "platform/win32/Win32.h"

namespace platform::win32 {

// Twips to the screen's physical pixels at its resolution: 15 twips to the pixel at 96 dpi, 10
// at 144. Each figure is rounded once, from twips, so that a scaled layout does not carry the
// rounding of the unscaled one.
int twipsToPixels(int twips, UINT dpi);
RECT twipsToPixels(const TwipRect& rect, UINT dpi);

// A size the system gives at 96 dpi, at another resolution.
int scaledFrom96(int pixels, UINT dpi);

} // namespace platform::win32
