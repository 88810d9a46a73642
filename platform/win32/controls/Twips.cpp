/*
 * Converts layout lengths to pixels from the dpi passed in, keeping no state.
 */
#include "platform/win32/controls/Twips.h"

#include <cmath>

namespace platform::win32 {

namespace {

constexpr double TwipsPerInch { 1440 };

} // namespace

int twipsToPixels(int twips, UINT dpi)
{
    return static_cast<int>(std::lround(twips * static_cast<double>(dpi) / TwipsPerInch));
}

RECT twipsToPixels(const TwipRect& rect, UINT dpi)
{
    const int left = twipsToPixels(rect.left, dpi);
    const int top = twipsToPixels(rect.top, dpi);
    // The size is rounded apart from the position, so equal widths stay equal anywhere: at 96 dpi,
    // left 8 and width 8 give 1 and 2, though 16 twips alone give 1.
    return { left, top, left + twipsToPixels(rect.width, dpi),
        top + twipsToPixels(rect.height, dpi) };
}

int scaledFrom96(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

} // namespace platform::win32
