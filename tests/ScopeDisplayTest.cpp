/*
 * Checks the three drawing operations of a sweep directly on a bare picture box, without the form:
 * preparing the graticule, scrolling the plot and drawing the newest segments. They share the
 * picture box's pixels and its line width, so what one leaves behind shows in the next. The
 * rightmost four columns matter throughout: the scroll reads them but never writes them, so they
 * feed clean graticule into the plot and nothing else may draw there. Most tests read exact rows,
 * which depend on a two-pixel pen covering the named row and the one above it.
 */
#include "sweep/ScopeDisplay.h"

#include "platform/system/EventPump.h"
#include "platform/testing/ControlState.h"
#include "platform/testing/TestSeams.h"
#include "tests/PlotFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using korvane::testing::Background;
using korvane::testing::PlotFixture;
using platform::Colour;

constexpr Colour Red { sweep::XTraceColour };
constexpr Colour Green { sweep::YTraceColour };

struct GraticuleCase
{
    int height;
    std::vector<int> rows;
};

class Graticule : public testing::TestWithParam<GraticuleCase>
{ };

TEST_P(Graticule, TenLinesFromTheBottomRowUpAcrossTheWholeWidth)
{
    PlotFixture plot { 529, GetParam().height };
    const std::int16_t width { 529 };
    // The width goes in by address because it is read again for later lines, after events have
    // been pumped; the height is passed by value.
    sweep::preparePlot(plot.signal, &width, static_cast<std::int16_t>(GetParam().height));
    for (const int x : { 0, 264, 528 })
        EXPECT_EQ(plot.rowsOf(sweep::GraticuleColour, x), GetParam().rows) << "column " << x;
    EXPECT_EQ(platform::testing::pixel(plot.signal, 300, 0), Background);
    EXPECT_EQ(platform::testing::pixel(plot.signal, 300, 20), Background);
}

// At 454 the lines lie 45.4 apart, from 453 up to 44.4; each falls on the row it lies in.
INSTANTIATE_TEST_SUITE_P(Table, Graticule,
    testing::Values(GraticuleCase { 454, { 44, 89, 135, 180, 226, 271, 316, 362, 407, 453 } },
        GraticuleCase { 450, { 44, 89, 134, 179, 224, 269, 314, 359, 404, 449 } }));

TEST(Graticule, IsDrawnInThePictureBoxsCurrentLineWidth)
{
    PlotFixture plot { 100, 450 };
    const std::int16_t width { 100 };
    plot.signal.setLineWidth(2);
    sweep::preparePlot(plot.signal, &width, 450);
    const auto rows = plot.rowsOf(sweep::GraticuleColour, 50);
    ASSERT_EQ(rows.size(), 20U);
    // The top line lies on row 44 and the pen also covers the row above, hence 43. The bottom line
    // covers 448 and 449.
    EXPECT_EQ(rows.front(), 43);
    EXPECT_EQ(rows.back(), 449);
}

TEST(Graticule, ClearsWhatWasDrawnBefore)
{
    PlotFixture plot { 100, 100 };
    // At height 100 the graticule lines fall on rows 99, 89 and so on down to 9, so none covers
    // row 50; the red can vanish only by being cleared.
    plot.signal.drawLine(0, 50, 99, 50, Red);
    const std::int16_t width { 100 };
    sweep::preparePlot(plot.signal, &width, 100);
    EXPECT_FALSE(plot.anywhere(Red));
}

// Narrows the plot from inside the pump, as a sweep started there does.
class NarrowingPump final : public platform::PumpObserver
{
public:
    explicit NarrowingPump(std::int16_t& width)
        : m_width { width }
    { }
    void beforePass() override
    {
        // One pass follows each line, so the third pass comes after the third line and the fourth
        // is the first to see the new width.
        if (++m_passes == 3)
            m_width = 60;
    }

private:
    std::int16_t& m_width;
    int m_passes { 0 };
};

TEST(Graticule, LinesAfterAPumpReachOnlyAsFarAsTheWidthThen)
{
    PlotFixture plot { 100, 450 };
    std::int16_t width { 100 };
    NarrowingPump pump { width };
    platform::testing::setPumpObserver(&pump);
    sweep::preparePlot(plot.signal, &width, 450);
    // The observer is a local of this test, so it must be unregistered before it goes out of
    // scope.
    platform::testing::setPumpObserver(nullptr);
    // Three lines were drawn before the width changed: 449, 404 and 359.
    EXPECT_EQ(plot.rowsOf(sweep::GraticuleColour, 99), (std::vector<int> { 359, 404, 449 }));
    // A line includes its end column, so all ten reach column 60, the shortened ones too.
    EXPECT_EQ(plot.rowsOf(sweep::GraticuleColour, 60).size(), 10U);
}

TEST(Scroll, MovesTheBandFourColumnsLeftAndKeepsTheRightFour)
{
    constexpr int W { 40 };
    constexpr int H { 30 };
    PlotFixture plot { W, H };
    // Each column gets its own colour and most get a different length from their neighbours, so a
    // shift by the wrong number of columns or rows shows up.
    for (int x = 0; x < W; ++x)
        plot.signal.drawLine(static_cast<float>(x), 0, static_cast<float>(x),
            static_cast<float>(x % H), platform::rgb(x, 200, 7));
    std::vector<std::vector<Colour>> before(W, std::vector<Colour>(H));
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y)
            before[x][y] = platform::testing::pixel(plot.signal, x, y);
    }

    sweep::scrollPlot(plot.signal, W - 4, H);

    for (int x = 0; x < W; ++x) {
        // With W at 40, column 35 takes its pixels from column 39, while columns 36 to 39 keep
        // theirs.
        const int source = x < W - 4 ? x + 4 : x;
        for (int y = 0; y < H; ++y)
            ASSERT_EQ(platform::testing::pixel(plot.signal, x, y), before[source][y])
                << x << "," << y;
    }
}

struct SegmentCase
{
    const char* name;
    std::int16_t lastRowY;
    std::int16_t lastRowX;
    bool green;
    bool red;
};

class Segments : public testing::TestWithParam<SegmentCase>
{ };

// Each pair holds the previous row and the new one, and -1 as the previous row means there is
// none. The line width becomes 2 even when neither trace is drawn.
TEST_P(Segments, DrawOnlyTracesThatHaveAPreviousPoint)
{
    PlotFixture plot { 529, 454 };
    sweep::drawSegments(
        plot.signal, 520, 524, { GetParam().lastRowY, 100 }, { GetParam().lastRowX, 300 });
    EXPECT_EQ(plot.anywhere(Green), GetParam().green);
    EXPECT_EQ(plot.anywhere(Red), GetParam().red);
    EXPECT_EQ(platform::testing::lineWidth(plot.signal), 2);
}

INSTANTIATE_TEST_SUITE_P(Table, Segments,
    testing::Values(SegmentCase { "both", 110, 290, true, true },
        SegmentCase { "noPreviousY", -1, 290, false, true },
        SegmentCase { "noPreviousX", 110, -1, true, false },
        SegmentCase { "neither", -1, -1, false, false }),
    [](const auto& test) { return std::string { test.param.name }; });

TEST(Segments, JoinThePreviousPointToTheNewOneTwoPixelsWide)
{
    PlotFixture plot { 529, 454 };
    sweep::drawSegments(plot.signal, 520, 524, { 200, 200 }, { 300, 310 });
    EXPECT_EQ(plot.rowsOf(Green, 522), (std::vector<int> { 199, 200 }));
    EXPECT_EQ(platform::testing::pixel(plot.signal, 520, 300), Red);
    EXPECT_EQ(platform::testing::pixel(plot.signal, 524, 310), Red);
    // The pen may not spill two columns past the segment's end.
    EXPECT_EQ(platform::testing::pixel(plot.signal, 526, 310), Background);
}

struct SteepCase
{
    const char* name;
    std::int16_t fromRow;
    std::int16_t toRow;
};

class SteepSegment : public testing::TestWithParam<SteepCase>
{ };

// The scroll never writes the last four columns and copies them one band to the left at every
// step, so a pen that reaches into them smears a stripe across the whole plot.
TEST_P(SteepSegment, LeavesTheFourColumnsTheScrollNeverWritesAsTheyWere)
{
    constexpr int W { 529 };
    constexpr int H { 454 };
    PlotFixture plot { W, H };
    // Columns 525 to 528 get blue values 96 to 99, so a pixel copied from a neighbouring marker
    // column is noticed as well as one drawn over.
    const auto marker = [](int x) { return platform::rgb(10, 20, x - W + 100); };
    for (int x = W - 4; x < W; ++x)
        plot.signal.drawLine(static_cast<float>(x), 0, static_cast<float>(x), H - 1, marker(x));

    const SteepCase& segment = GetParam();
    // The segment ends at W - 5, the last column the scroll writes. The red trace runs the
    // opposite way to the green, so every case tests a rising and a falling line at once.
    sweep::drawSegments(plot.signal, W - 9, W - 5, { segment.fromRow, segment.toRow },
        { segment.toRow, segment.fromRow });

    EXPECT_EQ(platform::testing::pixel(plot.signal, W - 5, segment.toRow), Green);
    EXPECT_EQ(platform::testing::pixel(plot.signal, W - 5, segment.fromRow), Red);
    for (int x = W - 4; x < W; ++x) {
        for (int y = 0; y < H; ++y)
            ASSERT_EQ(platform::testing::pixel(plot.signal, x, y), marker(x)) << x << "," << y;
    }
}

// The segment spans four columns, so fourDown is a 45-degree line and the later cases grow
// steeper, up to the full height of the plot.
INSTANTIATE_TEST_SUITE_P(Table, SteepSegment,
    testing::Values(SteepCase { "fourDown", 200, 204 }, SteepCase { "fiveUp", 205, 200 },
        SteepCase { "sixDown", 200, 206 }, SteepCase { "eightUp", 208, 200 },
        SteepCase { "twelveDown", 200, 212 }, SteepCase { "fortyUp", 240, 200 },
        SteepCase { "twoHundredDown", 100, 300 }, SteepCase { "wholeHeightUp", 453, 0 }),
    [](const auto& test) { return std::string { test.param.name }; });

TEST(Segments, RedCoversGreenWhereTheTracesMeet)
{
    PlotFixture plot { 529, 454 };
    sweep::drawSegments(plot.signal, 520, 524, { 222, 222 }, { 222, 222 });
    // Red is drawn after green, so two identical segments leave no green pixel.
    EXPECT_FALSE(plot.anywhere(Green));
    EXPECT_EQ(plot.rowsOf(Red, 522), (std::vector<int> { 221, 222 }));

    sweep::drawSegments(plot.signal, 520, 524, { 210, 230 }, { 230, 210 });
    // Both traces change by 20 rows over four columns and cross at row 220 in the middle column.
    // The first pair covered only rows 221 and 222 there, so this red comes from the second.
    EXPECT_EQ(platform::testing::pixel(plot.signal, 522, 220), Red);
    EXPECT_TRUE(plot.anywhere(Green));
}

} // namespace
