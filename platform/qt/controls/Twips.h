#pragma once

#include "platform/controls/Layout.h"

#include <QRect>

namespace platform::qt {

// Twips to the toolkit's device-independent pixels at the screen's logical resolution: 15 twips
// to the pixel at 96 dpi. A scaled screen keeps that and multiplies by its device pixel ratio.
int twipsToPixels(int twips);
QRect twipsToPixels(const TwipRect& rect);

} // namespace platform::qt
