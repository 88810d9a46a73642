// What the plot shows a person: the graticule, the two traces and their motion.
#include "KorvaneTest.h"
#include "PlotChecks.h"

#include <algorithm>
#include <chrono>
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

} // namespace

TEST_F(KorvaneTest, PlotIsDarkGreyAloneBeforeStart)
{
    // With the pointer over the plot this also shows that a capture leaves the cursor out, as
    // every other check of the picture takes for granted.
    movePointer(onScreen({ PlotOrigin.x + PlotWidth / 2, PlotOrigin.y + PlotHeight / 2 }));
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
        click(StartButton);
        pause(Milliseconds { 400 });
    }
    if (param.before == BeforeStart::AnEndedSweep) {
        click(EndButton);
        pause(Milliseconds { 300 });
    }
    click(StartButton);
    pause(Milliseconds { 250 });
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
    clickThenMoveTo(StartButton, { 0, 0 });
    pause(Milliseconds { 1500 });
    const Picture plot { capture() };
    const auto leftmost = leftmostTraceColumn(plot);
    ASSERT_TRUE(leftmost) << "no trace after 1.5 s";
    // The first segments may still carry the pointer's place on the Start button.
    const int from { *leftmost + 4 * StepColumns };
    ASSERT_LT(from, NewestColumn - 10 * StepColumns) << "too short a trace to judge";
    // The newest segment is left out: a capture may fall between a step's scroll and its
    // drawing.
    const int to { NewestColumn - 2 * StepColumns };
    std::string misplaced;
    for (int x = from; x <= to; ++x) {
        const auto rows = rowsOf(plot, x, Red);
        const bool flat { !rows.empty() && rows.front() >= CentreRow - 1
            && rows.back() <= CentreRow + 1
            && std::find(rows.begin(), rows.end(), CentreRow) != rows.end() };
        if (!flat)
            misplaced += " " + std::to_string(x);
    }
    EXPECT_EQ(misplaced, "") << "columns whose red is not on row 222 alone";
    EXPECT_EQ(countOf(plot, Green, from, to), 0U) << "green shows beside the red";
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
    clickThenMoveTo(StartButton, pointer);
    pause(Milliseconds { 3200 });
    const Picture plot { capture() };
    const auto leftmost = leftmostTraceColumn(plot);
    ASSERT_TRUE(leftmost) << "no trace after 3.2 s";
    const int from { *leftmost + 4 * StepColumns };
    // As above, without the newest segment.
    const int to { NewestColumn - 2 * StepColumns };
    ASSERT_LT(from, to - 160) << "less than two cycles of trace to judge";

    struct Trace
    {
        Rgb colour;
        int coordinate;
    };
    const Trace x { Red, pointer.x };
    const Trace y { Green, pointer.y };
    for (const Trace& trace : { x, y }) {
        const auto extent = extentOf(centreRows(plot, trace.colour, from, to));
        ASSERT_TRUE(extent) << hex(trace.colour) << " trace missing";
        EXPECT_NEAR(extent->halfSpan(), swingRows(trace.coordinate), 2.0) << hex(trace.colour);
        EXPECT_NEAR(extent->middle(), CentreRow, 2.0) << hex(trace.colour);
    }

    const Trace& wider { pointer.x > pointer.y ? x : y };
    const auto crests = crestOffsets(centreRows(plot, wider.colour, from, to), 20);
    ASSERT_GE(crests.size(), 2U) << hex(wider.colour) << " trace has no two crests";
    for (std::size_t i = 1; i < crests.size(); ++i)
        EXPECT_NEAR(crests[i] - crests[i - 1], 80, 10)
            << "crests at " << from + crests[i - 1] << " and " << from + crests[i];
}

INSTANTIATE_TEST_SUITE_P(Pointers, SwingTest,
    ::testing::Values(SwingCase { "XWiderThanY", { 507, 254 } },
        SwingCase { "YWiderThanX", { 254, 507 } }, SwingCase { "XAtLeftEdge", { 0, 400 } }),
    CaseName {});

TEST_F(KorvaneTest, PictureMovesLeftFourPixelsAStepAboutTwentyStepsASecond)
{
    clickThenMoveTo(StartButton, Aside);
    pause(Milliseconds { 500 });
    // Captures far apart could not tell three pixels in twenty steps from four in fifteen, so
    // the start of the trace is watched closely enough to see each step on its own.
    const auto firstAt = Clock::now();
    const Picture first { capture() };
    const auto firstLeft = leftmostTraceColumn(first);
    ASSERT_TRUE(firstLeft) << "no trace to follow";
    std::vector<int> moves;
    int left { *firstLeft };
    auto lastAt = firstAt;
    Picture last { first };
    while (secondsBetween(firstAt, lastAt) < 1.0) {
        lastAt = Clock::now();
        last = capture();
        const auto nowLeft = leftmostTraceColumn(last);
        ASSERT_TRUE(nowLeft) << "the trace went away";
        if (*nowLeft != left)
            moves.push_back(left - *nowLeft);
        left = *nowLeft;
    }
    ASSERT_FALSE(moves.empty()) << "the picture did not move";
    std::string unevenMoves;
    for (const int move : moves)
        if (move <= 0 || move % StepColumns != 0)
            unevenMoves += " " + std::to_string(move);
    EXPECT_EQ(unevenMoves, "") << "moves, in pixels, that are not whole steps";
    EXPECT_EQ(*std::min_element(moves.begin(), moves.end()), StepColumns);
    const int shift { *firstLeft - left };
    const double stepsPerSecond { shift / static_cast<double>(StepColumns)
        / secondsBetween(firstAt, lastAt) };
    EXPECT_GE(stepsPerSecond, 12);
    EXPECT_LE(stepsPerSecond, 22);

    // Everything left of the newest segments is the earlier picture, moved whole.
    std::size_t moved { 0 };
    std::size_t compared { 0 };
    for (int column = 0; column + shift <= FirstSegmentColumn - 2 * StepColumns; ++column)
        for (int row = 0; row < PlotHeight; ++row) {
            ++compared;
            moved += last.at(column, row) == first.at(column + shift, row) ? 1U : 0U;
        }
    EXPECT_EQ(moved, compared) << "the picture moved by " << shift << " pixels";
}

TEST_F(KorvaneTest, EndFreezesThePicture)
{
    clickThenMoveTo(StartButton, Aside);
    pause(Milliseconds { 1200 });
    click(EndButton);
    // The step in progress finishes after the click.
    pause(StepPeriod * 6);
    const Picture ended { capture() };
    pause(Milliseconds { 800 });
    const Picture later { capture() };
    EXPECT_EQ(differingPixels(ended, later), 0U);
    EXPECT_GT(tracePixels(ended, 0, PlotWidth - 1), 0U) << "End cleared the picture";
    EXPECT_TRUE(hasGraticule(ended, GraticuleColumns[0], 1));
}

TEST_F(KorvaneTest, StartDuringASweepClearsThePlotAndOneEndStopsBothSweeps)
{
    clickThenMoveTo(StartButton, Aside);
    pause(Milliseconds { 2000 });
    const auto oldLeft = leftmostTraceColumn(capture());
    ASSERT_TRUE(oldLeft) << "the first sweep drew no trace";

    const auto clickedAt = Clock::now();
    click(StartButton);
    pause(Milliseconds { 200 });
    const Picture restarted { capture() };
    const auto sinceClick = std::chrono::duration_cast<Milliseconds>(Clock::now() - clickedAt);
    // Each step takes a period at least, so the new trace cannot reach further left than this.
    const int newLeftBound { FirstSegmentColumn
        - StepColumns * static_cast<int>(sinceClick / StepPeriod + 2) };
    ASSERT_GT(newLeftBound, *oldLeft + 5 * StepColumns) << "too slow to tell old from new";
    EXPECT_EQ(tracePixels(restarted, 0, newLeftBound - 1), 0U)
        << "the old trace (from column " << *oldLeft << ") is still there";
    for (const int column : GraticuleColumns)
        EXPECT_TRUE(hasGraticule(restarted, column, 2));

    click(EndButton);
    pause(StepPeriod * 6);
    const Picture ended { capture() };
    pause(Milliseconds { 800 });
    EXPECT_EQ(differingPixels(ended, capture()), 0U) << "a sweep goes on after End";
    EXPECT_TRUE(running());
}

} // namespace e2e
