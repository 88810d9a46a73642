/*
 * Builds a window filled by one picture box of a requested inner size, and reads the box back
 * pixel by pixel so that tests can ask where a colour was drawn.
 */
#include "tests/PlotFixture.h"

#include "platform/testing/ControlState.h"

namespace korvane::testing {

namespace {

// Twips of the outer size at 96 dpi: the sunken border takes 2 pixels on each side.
std::int32_t outerTwips(int inner) { return (inner + 4) * 15; }

} // namespace

// Scans the picture's real inner height, which can exceed the size a test asked for on a screen
// above 96 dpi.
std::vector<int> rowsOf(const platform::PictureBox& picture, platform::Colour colour, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < static_cast<int>(picture.innerHeight()); ++y) {
        if (platform::testing::pixel(picture, x, y) == colour)
            rows.push_back(y);
    }
    return rows;
}

bool holds(const platform::PictureBox& picture, platform::Colour colour)
{
    for (int x = 0; x < static_cast<int>(picture.innerWidth()); ++x) {
        if (!rowsOf(picture, colour, x).empty())
            return true;
    }
    return false;
}

// The window must be built before the picture box that is placed in it. An inner width of 529
// gives (529 + 4) * 15 = 7995 twips.
PlotFixture::PlotFixture(int innerWidth, int innerHeight)
    : window { "plot", outerTwips(innerWidth), outerTwips(innerHeight) }
    , signal { window, { { 0, 0, outerTwips(innerWidth), outerTwips(innerHeight) }, 0 },
        Background }
{ }

} // namespace korvane::testing
