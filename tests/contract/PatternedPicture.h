#pragma once

#include "platform/controls/Colour.h"
#include "platform/controls/PictureBox.h"
#include "platform/controls/Window.h"
#include "platform/testing/UserActions.h"

#include <cmath>
#include <vector>

namespace korvane::testing {

// A picture box of 16 x 12 inner pixels at 96 dpi, scaled with the screen's resolution, each
// pixel a colour of its own, and what it held at first.
class PatternedPicture final
{
public:
    PatternedPicture()
    {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                platform::testing::setPixel(signal, x, y, colourAt(x, y));
        }
    }

    static platform::Colour colourAt(int x, int y) { return platform::rgb(x * 10, y * 10, 99); }

    // Twice the picture's size: on a scaled screen the toolkit's offscreen platform lets the
    // screen be read back only as far as the window reaches in unscaled pixels.
    platform::Window window { "plot", 2 * OuterWidthTwips, 2 * OuterHeightTwips };
    platform::PictureBox signal { window, { { 0, 0, OuterWidthTwips, OuterHeightTwips }, 0 },
        platform::rgb(64, 64, 64) };
    // In the screen's pixels; every one of them is patterned, so that a copy from beyond the
    // pattern can only come from outside the picture.
    const int width { scaled(16) };
    const int height { scaled(12) };

private:
    // 15 twips to the pixel at 96 dpi, with a 2-pixel border on each side.
    static constexpr int OuterWidthTwips { (16 + 4) * 15 };
    static constexpr int OuterHeightTwips { (12 + 4) * 15 };

    int scaled(int pixelsAt96Dpi) const
    {
        return static_cast<int>(
            std::lround(pixelsAt96Dpi * platform::testing::dotsPerInch(window) / 96.0));
    }
};

} // namespace korvane::testing
