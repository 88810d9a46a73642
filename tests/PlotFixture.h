#pragma once

#include "platform/controls/Colour.h"
#include "platform/controls/PictureBox.h"
#include "platform/controls/Window.h"

#include <cstdint>
#include <vector>

namespace korvane::testing {

inline constexpr platform::Colour Background { platform::rgb(64, 64, 64) };

// The rows of column x that hold the colour, top to bottom.
std::vector<int> rowsOf(const platform::PictureBox& picture, platform::Colour colour, int x);
// Whether any pixel of the picture holds the colour.
bool holds(const platform::PictureBox& picture, platform::Colour colour);

// A bare window holding one picture box whose inner area has the given size in pixels at 96 dpi,
// and as much more as the screen's resolution is above it; the tests draw and read within the
// size they give.
class PlotFixture final
{
public:
    PlotFixture(int innerWidth, int innerHeight);

    std::vector<int> rowsOf(platform::Colour colour, int x) const
    {
        return testing::rowsOf(signal, colour, x);
    }
    bool anywhere(platform::Colour colour) const { return holds(signal, colour); }

    platform::Window window;
    platform::PictureBox signal;
};

} // namespace korvane::testing
