// What the plot shows a person: the graticule, the two traces and their motion.
#include "KorvaneTest.h"
#include "PlotChecks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

namespace e2e {

namespace {

// A trace at the signal's centre value lies on this row.
constexpr int CentreRow { 222 };
// The newest segment ends in this column; nothing is drawn to the right of it but graticule.
constexpr int NewestColumn { 524 };
// A segment is four columns wide, and the line's cap reaches one more on each side.
constexpr int StepColumns { 4 };
constexpr int FirstSegmentColumn { NewestColumn - StepColumns - 1 };
constexpr Milliseconds StepPeriod { 50 };
// A pointer well away from the window, so that both traces swing.
constexpr ScreenPoint Aside { 507, 254 };
// Columns where no trace reaches in the first seconds of a sweep, and the strip at the right
// edge that the scrolling never moves.
constexpr int GraticuleColumns[] { 2, 100, 250, PlotWidth - 2 };

double swingRows(int coordinate) { return coordinate / 10.0 * PlotHeight / 256.0; }

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double> { to - from }.count();
}

struct Span
{
    int from { 0 };
    int to { 0 };
};

// The columns of the trace worth judging: not the first segments, which may still carry the
// pointer's place on the Start button, nor the newest, which a capture may catch between a
// step's scroll and its drawing.
std::optional<Span> judgedColumns(const Picture& plot)
{
    const auto leftmost = leftmostTraceColumn(plot);
    if (!leftmost)
        return std::nullopt;
    return Span { *leftmost + 4 * StepColumns, NewestColumn - 2 * StepColumns };
}

::testing::AssertionResult swingsAbout(
    const Picture& plot, Rgb colour, Span span, double expectedRows)
{
    const auto extent = extentOf(centreRows(plot, colour, span.from, span.to));
    if (!extent)
        return ::testing::AssertionFailure() << "no " << hex(colour) << " trace";
    if (std::abs(extent->halfSpan() - expectedRows) > 2.0
        || std::abs(extent->middle() - CentreRow) > 2.0)
        return ::testing::AssertionFailure()
            << hex(colour) << " swings " << extent->halfSpan() << " rows about row "
            << extent->middle() << ", not " << expectedRows << " about " << CentreRow;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult crestsAboutEightyColumnsApart(const Picture& plot, Rgb colour, Span span)
{
    const auto crests = crestOffsets(centreRows(plot, colour, span.from, span.to), 20);
    if (crests.size() < 2)
        return ::testing::AssertionFailure() << hex(colour) << " has fewer than two crests";
    for (std::size_t i = 1; i < crests.size(); ++i)
        if (std::abs(crests[i] - crests[i - 1] - 80) > 10)
            return ::testing::AssertionFailure()
                << hex(colour) << " crests at columns " << span.from + crests[i - 1] << " and "
                << span.from + crests[i];
    return ::testing::AssertionSuccess();
}

// Whether everything left of the newest segments is the earlier picture moved `shift` left.
::testing::AssertionResult movedWhole(const Picture& earlier, const Picture& later, int shift)
{
    for (int column = 0; column + shift <= FirstSegmentColumn - 2 * StepColumns; ++column)
        for (int row = 0; row < PlotHeight; ++row)
            if (later.at(column, row) != earlier.at(column + shift, row))
                return ::testing::AssertionFailure()
                    << "column " << column << " row " << row << " is not what was " << shift
                    << " pixels to its right";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(KorvaneTest, PlotIsDarkGreyAloneBeforeStart)
{
    // With the pointer over the plot this also shows that a capture leaves the cursor out, as
    // every other check of the picture takes for granted.
    movePointer(onPlot(PlotWidth / 2, PlotHeight / 2));
    const Picture plot { capture() };
    EXPECT_EQ(countOf(plot, DarkGrey, 0, PlotWidth - 1),
        static_cast<std::size_t>(PlotWidth) * PlotHeight);
}

enum class BeforeStart
{
    Nothing,
    AnEndedSweep,
    ARunningSweep,
};

struct GraticuleCase
{
    const char* name;
    BeforeStart before;
    int lineWidth;
};

class GraticuleTest : public KorvaneTest, public ::testing::WithParamInterface<GraticuleCase>
{ };

TEST_P(GraticuleTest, StartDrawsTenLinesAtTheirRows)
{
    const auto& param = GetParam();
    if (param.before != BeforeStart::Nothing) {
        click(Control::Start);
        ASSERT_TRUE(sweepShows()) << "the first Start began no sweep";
        // Only a step of the first sweep makes the next graticule wide (traced()).
        ASSERT_TRUE(plotComesTo(traced)) << "the first sweep drew no trace";
    }
    if (param.before == BeforeStart::AnEndedSweep) {
        click(Control::End);
        // The sweep has ended once its picture stands still.
        static_cast<void>(settledCapture());
    }
    click(Control::Start);
    const auto drawn = [&](const Picture& plot) {
        return std::all_of(std::begin(GraticuleColumns), std::end(GraticuleColumns),
            [&](int column) { return bool { hasGraticule(plot, column, param.lineWidth) }; });
    };
    // Judged on the last picture, whether or not the lines came.
    static_cast<void>(plotComesTo(drawn));
    const Picture plot { capture() };
    for (const int column : GraticuleColumns)
        EXPECT_TRUE(hasGraticule(plot, column, param.lineWidth));
}

INSTANTIATE_TEST_SUITE_P(Runs, GraticuleTest,
    ::testing::Values(GraticuleCase { "FirstSweepOnePixel", BeforeStart::Nothing, 1 },
        GraticuleCase { "SweepAfterASweepTwoPixels", BeforeStart::AnEndedSweep, 2 },
        GraticuleCase { "NestedSweepTwoPixels", BeforeStart::ARunningSweep, 2 }),
    CaseName {});

TEST_F(KorvaneTest, PointerAtScreenCornerLaysBothTracesFlatOnTheCentreRowRedOverGreen)
{
    clickThenMoveTo(Control::Start, { 0, 0 });
    // A second and a half of steps.
    const auto longEnough = [](const Picture& shown) {
        const auto span = judgedColumns(shown);
        return span && span->from < span->to - 28 * StepColumns;
    };
    const auto judged = plotComesTo(longEnough);
    ASSERT_TRUE(judged) << "too short a trace to judge";
    const Picture& plot { *judged };
    const auto span = judgedColumns(plot);
    std::string misplaced;
    for (int x = span->from; x <= span->to; ++x) {
        const auto rows = rowsOf(plot, x, Red);
        const bool flat { !rows.empty() && rows.front() >= CentreRow - 1
            && rows.back() <= CentreRow + 1
            && std::find(rows.begin(), rows.end(), CentreRow) != rows.end() };
        // Appended: GCC 12 at -O3 warns (-Wrestrict) on a one-character literal put in front.
        if (!flat)
            misplaced.append(1, ' ').append(std::to_string(x));
    }
    EXPECT_EQ(misplaced, "") << "columns whose red is not on row 222 alone";
    EXPECT_EQ(countOf(plot, Green, span->from, span->to), 0U) << "green shows beside the red";
}

struct SwingCase
{
    const char* name;
    ScreenPoint pointer;
};

class SwingTest : public KorvaneTest, public ::testing::WithParamInterface<SwingCase>
{ };

TEST_P(SwingTest, TracesSwingByATenthOfTheCoordinatesOnceASecond)
{
    const ScreenPoint pointer { GetParam().pointer };
    clickThenMoveTo(Control::Start, pointer);
    // Three cycles of trace, of which the first and last may be cut.
    const auto judged = plotComesTo([](const Picture& shown) {
        const auto span = judgedColumns(shown);
        return span && span->from < span->to - 3 * 80;
    });
    ASSERT_TRUE(judged) << "less than three cycles of trace to judge";
    const Picture& plot { *judged };
    const auto span = judgedColumns(plot);
    EXPECT_TRUE(swingsAbout(plot, Red, *span, swingRows(pointer.x)));
    EXPECT_TRUE(swingsAbout(plot, Green, *span, swingRows(pointer.y)));
    EXPECT_TRUE(crestsAboutEightyColumnsApart(plot, pointer.x > pointer.y ? Red : Green, *span));
}

INSTANTIATE_TEST_SUITE_P(Pointers, SwingTest,
    ::testing::Values(SwingCase { "XWiderThanY", { 507, 254 } },
        SwingCase { "YWiderThanX", { 254, 507 } }, SwingCase { "XAtLeftEdge", { 0, 400 } }),
    CaseName {});

// Captures far apart could not tell three pixels in twenty steps from four in fifteen, so the
// start of the trace is watched closely enough to see each step on its own.
class ScrollTest : public KorvaneTest
{
protected:
    struct Watch
    {
        Picture first;
        Picture last;
        int firstLeft { 0 };
        int lastLeft { 0 };
        double seconds { 0 };
        std::vector<int> moves;
    };

    Watch watchTraceStart(double seconds)
    {
        Watch watch;
        const auto firstAt = Clock::now();
        watch.first = capture();
        watch.firstLeft = watch.lastLeft = leftmostTraceColumn(watch.first).value_or(-1);
        while (watch.seconds < seconds && watch.lastLeft >= 0) {
            const auto at = Clock::now();
            watch.last = capture();
            const int left { leftmostTraceColumn(watch.last).value_or(-1) };
            if (left != watch.lastLeft)
                watch.moves.push_back(watch.lastLeft - left);
            watch.lastLeft = left;
            watch.seconds = secondsBetween(firstAt, at);
        }
        return watch;
    }
};

TEST_F(ScrollTest, PictureMovesLeftFourPixelsAStepAboutTwentyStepsASecond)
{
    clickThenMoveTo(Control::Start, Aside);
    ASSERT_TRUE(plotComesTo([](const Picture& plot) { return bool { leftmostTraceColumn(plot) }; }))
        << "no trace to follow";
    const Watch watch { watchTraceStart(1.0) };
    ASSERT_TRUE(watch.firstLeft >= 0 && watch.lastLeft >= 0) << "no trace to follow";
    ASSERT_FALSE(watch.moves.empty()) << "the picture did not move";
    std::string unevenMoves;
    for (const int move : watch.moves)
        // Appended, as above.
        if (move <= 0 || move % StepColumns != 0)
            unevenMoves.append(1, ' ').append(std::to_string(move));
    EXPECT_EQ(unevenMoves, "") << "moves, in pixels, that are not whole steps";
    EXPECT_EQ(*std::min_element(watch.moves.begin(), watch.moves.end()), StepColumns);

    // A step lasts until the tick count has moved on 50 ms, and the count moves in steps: of
    // about 15.6 ms on Windows and about 16 ms under Wine, so that a step of the Windows build
    // may last up to about 66 ms, 15 a second, within these bounds. Wine also pays for each of
    // the sampler's millisecond wake-ups with a round trip to its server: about 40% of a core
    // for the program and 30% for the server, idle or sweeping, measured here; Windows has no
    // such server. On two cores that is the load that the rest of the run shares them with.
    const int shift { watch.firstLeft - watch.lastLeft };
    const double stepsPerSecond { shift / static_cast<double>(StepColumns) / watch.seconds };
    EXPECT_GE(stepsPerSecond, 12);
    EXPECT_LE(stepsPerSecond, 22);
    EXPECT_TRUE(movedWhole(watch.first, watch.last, shift));
}

TEST_F(KorvaneTest, EndFreezesThePicture)
{
    clickThenMoveTo(Control::Start, Aside);
    // A sweep that has drawn a while, its trace and the graticule.
    ASSERT_TRUE(plotComesTo([](const Picture& plot) {
        return tracePixels(plot, 0, PlotWidth - 1) > 0
            && hasGraticule(plot, GraticuleColumns[0], 1);
    })) << "no sweep drew";
    click(Control::End);
    // The step in progress finishes after the click.
    const Picture ended { settledCapture() };
    pause(Milliseconds { 800 });
    const Picture later { capture() };
    EXPECT_EQ(differingPixels(ended, later), 0U);
    EXPECT_GT(tracePixels(ended, 0, PlotWidth - 1), 0U) << "End cleared the picture";
    EXPECT_TRUE(hasGraticule(ended, GraticuleColumns[0], 1));
}

TEST_F(KorvaneTest, StartDuringASweepClearsThePlotAndOneEndStopsBothSweeps)
{
    clickThenMoveTo(Control::Start, Aside);
    // Far enough to the left to tell from the new trace, which a step at least takes to reach.
    const auto reachedLeft = [](const Picture& plot) {
        const auto left = leftmostTraceColumn(plot);
        return left && *left < FirstSegmentColumn - 30 * StepColumns;
    };
    const auto first = plotComesTo(reachedLeft);
    ASSERT_TRUE(first) << "the first sweep drew no trace far enough";
    const auto oldLeft = leftmostTraceColumn(*first);

    const auto clickedAt = Clock::now();
    click(Control::Start);
    Picture restarted;
    int newLeftBound { 0 };
    // Each step takes a period at least, so the new trace cannot reach further left than this
    // at the time of a picture. The pictures are taken until the old trace has gone and the
    // graticule is back, or the bound has come too near the old trace to tell them apart.
    const auto cleared = [&] {
        restarted = capture();
        const auto sinceClick = std::chrono::duration_cast<Milliseconds>(Clock::now() - clickedAt);
        newLeftBound
            = FirstSegmentColumn - StepColumns * static_cast<int>(sinceClick / StepPeriod + 2);
        const bool redrawn { tracePixels(restarted, 0, newLeftBound - 1) == 0
            && std::all_of(std::begin(GraticuleColumns), std::end(GraticuleColumns),
                [&](int column) { return bool { hasGraticule(restarted, column, 2) }; }) };
        return redrawn || newLeftBound <= *oldLeft + 5 * StepColumns;
    };
    // The pictures are judged below, however the wait ended.
    static_cast<void>(eventually(cleared, Milliseconds { 10000 }));
    ASSERT_GT(newLeftBound, *oldLeft + 5 * StepColumns) << "too slow to tell old from new";
    EXPECT_EQ(tracePixels(restarted, 0, newLeftBound - 1), 0U)
        << "the old trace (from column " << *oldLeft << ") is still there";
    for (const int column : GraticuleColumns)
        EXPECT_TRUE(hasGraticule(restarted, column, 2));

    click(Control::End);
    const Picture ended { settledCapture() };
    pause(Milliseconds { 800 });
    EXPECT_EQ(differingPixels(ended, capture()), 0U) << "a sweep goes on after End";
    EXPECT_TRUE(running());
}

} // namespace e2e
