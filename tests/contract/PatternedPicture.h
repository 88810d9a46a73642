#pragma once

#include "platform/Colour.h"
#include "platform/PictureBox.h"
#include "platform/Window.h"
#include "platform/testing/UserActions.h"

#include <vector>

namespace korvane::testing {

// A picture box of 16 x 12 inner pixels at 96 dpi, each pixel a colour of its own, and what it
// held at first.
class PatternedPicture final
{
public:
    static constexpr int Width { 16 };
    static constexpr int Height { 12 };

    PatternedPicture()
    {
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x)
                platform::testing::setPixel(signal, x, y, colourAt(x, y));
        }
    }

    static platform::Colour colourAt(int x, int y) { return platform::rgb(x * 10, y * 10, 99); }

    platform::Window window { "plot", (Width + 4) * 15, (Height + 4) * 15 };
    platform::PictureBox signal { window, { { 0, 0, (Width + 4) * 15, (Height + 4) * 15 }, 0 },
        platform::rgb(64, 64, 64) };
};

} // namespace korvane::testing
