#include "platform/system/BitBlt.h"

#include "platform/system/EventPump.h"
#include "platform/testing/ControlState.h"
#include "tests/contract/PatternedPicture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace korvane::testing {

namespace {

struct BlockCase
{
    const char* name;
    int x;
    int y;
    int width;
    int height;
    int fromX;
    int fromY;
};

class BitBltWithinOnePicture : public ::testing::TestWithParam<BlockCase>
{ };

bool inside(int x, int y, int left, int top, int width, int height)
{
    return x >= left && x < left + width && y >= top && y < top + height;
}

TEST_P(BitBltWithinOnePicture, MovesTheBlockAsIfReadWhole)
{
    const BlockCase& block = GetParam();
    PatternedPicture plot;
    auto* dc = plot.signal.deviceContext();

    EXPECT_NE(platform::BitBlt(dc, block.x, block.y, block.width, block.height, dc, block.fromX,
                  block.fromY, platform::SourceCopy),
        0);

    const int W { plot.width };
    const int H { plot.height };
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int sourceX = x - block.x + block.fromX;
            const int sourceY = y - block.y + block.fromY;
            const bool copied = inside(x, y, block.x, block.y, block.width, block.height)
                && inside(sourceX, sourceY, 0, 0, W, H);
            const auto expected = copied ? PatternedPicture::colourAt(sourceX, sourceY)
                                         : PatternedPicture::colourAt(x, y);
            ASSERT_EQ(platform::testing::pixel(plot.signal, x, y), expected) << x << "," << y;
        }
    }
}

// The screen follows the picture: also where a pixel drawn just before the copy had not been shown
// yet when the block it lies in moved.
TEST_P(BitBltWithinOnePicture, ShowsTheMovedBlockByTheNextPassOfThePump)
{
    const BlockCase& block = GetParam();
    PatternedPicture plot;
    plot.window.show();
    platform::pumpEvents();
    const int W { plot.width };
    const int H { plot.height };
    platform::testing::setPixel(plot.signal, std::clamp(block.fromX + 1, 0, W - 1),
        std::clamp(block.fromY + 1, 0, H - 1), platform::rgb(255, 255, 255));
    auto* dc = plot.signal.deviceContext();

    EXPECT_NE(platform::BitBlt(dc, block.x, block.y, block.width, block.height, dc, block.fromX,
                  block.fromY, platform::SourceCopy),
        0);
    platform::pumpEvents();

    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(platform::testing::shownPixel(plot.signal, x, y),
                platform::testing::pixel(plot.signal, x, y))
                << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BitBltWithinOnePicture,
    ::testing::Values(BlockCase { "leftOverItself", 0, 0, 12, 12, 4, 0 },
        BlockCase { "rightOverItself", 4, 0, 12, 12, 0, 0 },
        BlockCase { "upOverItself", 0, 0, 16, 9, 0, 3 },
        BlockCase { "downOverItself", 0, 3, 16, 9, 0, 0 },
        BlockCase { "diagonal", 2, 2, 10, 8, 5, 4 },
        BlockCase { "clippedAtTheDestination", -3, -2, 8, 8, 6, 3 },
        BlockCase { "clippedAtTheSource", 0, 0, 16, 12, 10, 9 },
        BlockCase { "sourceOutside", 0, 0, 4, 4, -20, 0 }, BlockCase { "empty", 0, 0, 0, 5, 4, 0 },
        BlockCase { "negativeWidth", 0, 0, -4, 5, 4, 0 },
        BlockCase { "negativeHeight", 0, 0, 12, -3, 4, 0 }),
    [](const auto& test) { return std::string { test.param.name }; });

// A step of the sweep: the plot moves left by a few columns and a segment is drawn into the ones
// that it leaves at the right. The rest of the screen's pixels are moved there rather than
// painted again, so the paint covers only the new columns, and the screen still holds the
// picture everywhere, after step upon step.
TEST(BitBltOfAScrollingPlot, PaintsOnlyTheColumnsThatEachStepUncovers)
{
    PatternedPicture plot;
    plot.window.show();
    platform::pumpEvents();
    auto* dc = plot.signal.deviceContext();
    const int width = static_cast<int>(plot.signal.innerWidth());
    const int height = static_cast<int>(plot.signal.innerHeight());
    // Six columns, a whole number of the toolkit's units at 1.5 times too: a window drawn in
    // memory can move its pixels only by whole units, and paints the rest anew.
    constexpr int Step { 6 };
    // What a line's paint may reach past its end points; at a fractional scale the toolkit rounds
    // a paint out to whole units of its own, up to two pixels more.
    const int Reach { platform::testing::dotsPerInch(plot.window) % 96 == 0 ? 2 : 4 };
    for (int step = 0; step < 3; ++step) {
        platform::testing::watchPaints(plot.signal);
        ASSERT_NE(
            platform::BitBlt(dc, 0, 0, width - Step, height, dc, Step, 0, platform::SourceCopy), 0);
        platform::pumpEvents();
        const float newest = static_cast<float>(width - 1);
        plot.signal.drawLine(newest - Step + 1, 2.0F + static_cast<float>(step), newest,
            static_cast<float>(height - 3), platform::rgb(255, 0, 0));
        platform::pumpEvents();

        const platform::testing::PixelRect painted = platform::testing::paintedArea(plot.signal);
        EXPECT_GE(painted.left, width - Step - Reach) << "step " << step;
        EXPECT_LE(painted.left + painted.width, width + Reach) << "step " << step;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(platform::testing::shownPixel(plot.signal, x, y),
                    platform::testing::pixel(plot.signal, x, y))
                    << "step " << step << " at " << x << "," << y;
        }
    }
}

TEST(BitBlt, RefusesAnythingButSourceCopyAndLeavesThePicture)
{
    PatternedPicture plot;
    auto* dc = plot.signal.deviceContext();
    constexpr std::uint32_t sourceInvert { 0x00660046 };
    EXPECT_EQ(platform::BitBlt(dc, 0, 0, 8, 8, dc, 4, 0, sourceInvert), 0);
    EXPECT_EQ(platform::BitBlt(nullptr, 0, 0, 8, 8, dc, 4, 0, platform::SourceCopy), 0);
    EXPECT_EQ(platform::BitBlt(dc, 0, 0, 8, 8, nullptr, 4, 0, platform::SourceCopy), 0);
    for (int y = 0; y < plot.height; ++y) {
        for (int x = 0; x < plot.width; ++x)
            ASSERT_EQ(platform::testing::pixel(plot.signal, x, y), PatternedPicture::colourAt(x, y))
                << x << "," << y;
    }
}

} // namespace

} // namespace korvane::testing
