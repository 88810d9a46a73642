/*
 * Runs whole sweeps on a scripted clock and pointer, then checks the form's stored rows, the
 * pixels drawn and the number of passes used. A sweep started in pass 1 spends the next ten passes
 * on its graticule; each step then takes one pass after its scroll and further passes waiting for
 * its deadline. An End lets the current step finish, so a test picks how many steps are made by
 * the pass in which End is clicked. At one millisecond per pass, ticks and passes advance
 * together, which lets expected rows be computed from pass numbers.
 */
#include "platform/runtime/RuntimeError.h"
#include "platform/testing/ControlState.h"
#include "sweep/ScopeDisplay.h"
#include "tests/FormFixture.h"

#include <cmath>
#include <cstdint>

namespace korvane::testing {

namespace {

constexpr platform::Colour Green { sweep::YTraceColour };
constexpr platform::Colour Red { sweep::XTraceColour };

// A sweep started in pass 1 reads t0, t1 and t2 of its step k at this tick count.
constexpr std::int32_t tickOfStep(int step) { return firstPassOfStep(step) - 1; }

using SamplerTest = FormFixture;

TEST_F(SamplerTest, MeasuresThePlotAndNarrowsItByFour)
{
    clickStart();
    clickEndAt(firstPassOfStep(0));
    run();
    EXPECT_EQ(form.PlotWidth, plot.sweptWidth());
    EXPECT_EQ(form.PlotHeight, plot.height());
    EXPECT_EQ(form.RowScale, plot.rowScale());
    EXPECT_EQ(form.ActiveSweeps, 0);
}

TEST_F(SamplerTest, FirstStepDrawsNothing)
{
    pointAt({ 0, 500 });
    clickStart();
    clickEndAt(firstPassOfStep(0));
    run();
    // End came in the step's first pass, yet the step still waits out its full period.
    EXPECT_EQ(harness.script.passes(), lastPassOfStep(0));
    EXPECT_FALSE(plotHolds(Green));
    EXPECT_FALSE(plotHolds(Red));
    // The step draws no segment because it has no previous point, but it stores its own rows for
    // the next step to start from.
    EXPECT_EQ(form.LastRowY, plot.rowOfPointer(500, tickOfStep(0)));
    EXPECT_EQ(form.LastRowX, plot.centreRow());
}

TEST_F(SamplerTest, SecondStepJoinsThePreviousPointToTheNewOne)
{
    pointAt({ 0, 500 });
    clickStart();
    clickEndAt(firstPassOfStep(1));
    run();
    const int previous = plot.rowOfPointer(500, tickOfStep(0));
    const int newest = plot.rowOfPointer(500, tickOfStep(1));
    // The rows must lie well apart, or a nearly flat trace two pixels wide could satisfy both
    // pixel checks below.
    ASSERT_GT(std::abs(previous - newest), 4);
    // The first point has moved one scroll left, to where the segment starts.
    EXPECT_EQ(platform::testing::pixel(form.Signal, plot.previousColumn(), previous), Green);
    EXPECT_EQ(platform::testing::pixel(form.Signal, plot.newestColumn(), newest), Green);
    const int centre = plot.centreRow();
    // The pointer's X is 0, so the red trace runs flat along the centre; its two-pixel pen covers
    // that row and the one above.
    EXPECT_EQ(plotRowsOf(Red, plot.middleColumn()), (std::vector<int> { centre - 1, centre }));
    EXPECT_EQ(platform::testing::pixel(form.Signal, plot.newestColumn() + 3, newest), Background);
}

TEST_F(SamplerTest, QuarterCycleOfCursor500DrawsFiftyUnitsAboveTheCentre)
{
    // Step 0 reads its ticks 11 passes on, so they all read 250.
    harness.clock.now = 250 - tickOfStep(0);
    pointAt({ 0, 500 });
    clickStart();
    clickEndAt(firstPassOfStep(0));
    run();
    EXPECT_EQ(form.RowY, plot.rowOf(128 + 50));
    EXPECT_EQ(form.RowX, plot.centreRow());
}

TEST_F(SamplerTest, EndDuringTheGraticuleMakesNoStep)
{
    clickStart();
    // Pass 5 falls among the graticule's passes, 2 to 11. The remaining lines are still drawn and
    // the width is still narrowed, but the step loop is not entered.
    clickEndAt(5);
    run();
    EXPECT_EQ(harness.script.passes(), 1 + GraticulePasses);
    EXPECT_EQ(form.LastRowY, -1);
    EXPECT_EQ(form.LastRowX, -1);
    EXPECT_EQ(form.PlotWidth, plot.sweptWidth());
    EXPECT_EQ(plotRowsOf(sweep::GraticuleColour, plot.width() - 1).size(), 10U);
}

TEST_F(SamplerTest, ScrollKeepsTheGraticuleUnbrokenAcrossThePlot)
{
    clickStart();
    clickEndAt(firstPassOfStep(3));
    run();
    // The scroll never writes the rightmost columns, so the last one still shows the graticule as
    // it was drawn and serves as the reference after four scrolls.
    const auto rows = plotRowsOf(sweep::GraticuleColour, plot.width() - 1);
    for (const int x : { 0, 100, 400, plot.previousColumn() - 2, plot.sweptWidth() })
        EXPECT_EQ(plotRowsOf(sweep::GraticuleColour, x), rows) << "column " << x;
}

struct WidthCase
{
    const char* name;
    bool earlierRunMadeAStep;
    std::size_t graticuleRows;
};

class GraticuleWidth : public FormFixture, public ::testing::WithParamInterface<WidthCase>
{ };

// The first step draws no segment, but drawing its segments still sets the line width to 2, and
// that width stays on the picture box for the next sweep's graticule. Ten lines then cover 20 rows
// instead of 10.
TEST_P(GraticuleWidth, IsTwoPixelsOnceASweepHasMadeAStep)
{
    clickStart();
    clickEndAt(GetParam().earlierRunMadeAStep ? firstPassOfStep(0) : 5);
    run();
    clickStart();
    // Start takes the first of these three passes, so End arrives during the graticule and no
    // scroll disturbs the rows counted below.
    clickEndAt(harness.script.passes() + 3);
    run();
    EXPECT_EQ(plotRowsOf(sweep::GraticuleColour, 0).size(), GetParam().graticuleRows);
}

INSTANTIATE_TEST_SUITE_P(Table, GraticuleWidth,
    ::testing::Values(WidthCase { "afterAStep", true, 20 }, WidthCase { "afterNoStep", false, 10 }),
    [](const auto& test) { return std::string { test.param.name }; });

struct TimingCase
{
    const char* name;
    std::int16_t period;
    std::uint32_t millisecondsPerPass;
    int passesPerStep;
};

class StepTiming : public FormFixture, public ::testing::WithParamInterface<TimingCase>
{ };

// A step runs from its first tick reading to the first reading at or past period later, and its
// wait makes at least one pass however late it is.
TEST_P(StepTiming, EndsAtTheFirstReadingAtOrPastTheDeadline)
{
    harness.script.millisecondsPerPass = GetParam().millisecondsPerPass;
    const int graticuleEnd = GraticulePasses;
    // SAMPLER is called directly, so no pass goes to a Start click: the graticule takes passes 1
    // to 10 and End comes in the step's first pass. SweepRunning is set by hand for the same
    // reason.
    clickEndAt(graticuleEnd + 1);
    form.SweepRunning = platform::True;
    form.SAMPLER(GetParam().period);
    EXPECT_EQ(harness.script.passes(), graticuleEnd + GetParam().passesPerStep);
}

// At three milliseconds per pass, 16 passes reach only 48, so the step ends after the 17th, at 51;
// at seven, 8 passes reach 56. With 60 the deadline has gone by after the scroll's pass, and the
// one compulsory wait makes two.
INSTANTIATE_TEST_SUITE_P(Table, StepTiming,
    ::testing::Values(TimingCase { "everyMillisecond", 50, 1, 50 },
        TimingCase { "threeAtATime", 50, 3, 17 }, TimingCase { "sevenAtATime", 50, 7, 8 },
        TimingCase { "overrun", 50, 60, 2 }, TimingCase { "zeroPeriod", 0, 1, 2 },
        TimingCase { "negativePeriod", -5, 1, 2 }),
    [](const auto& test) { return std::string { test.param.name }; });

class TickWrap : public FormFixture, public ::testing::WithParamInterface<std::uint32_t>
{ };

// The readings jump from 2^31 - 1 to -2^31 during the step; each step still lasts 50 ms.
TEST_P(TickWrap, StepsBegunJustBelowTheTopStillEndAfterTheirPeriod)
{
    // Taking off the 11 ticks that pass before step 0 makes that step's first reading exactly the
    // parameter.
    harness.clock.now = GetParam() - static_cast<std::uint32_t>(tickOfStep(0));
    clickStart();
    clickEndAt(firstPassOfStep(2));
    run();
    EXPECT_EQ(harness.script.passes(), lastPassOfStep(2));
    EXPECT_TRUE(harness.errors.messages.empty());
}

// The first value wraps on the very next tick and the second 16 ticks into step 0. The third lets
// step 0 end at 0x7FFFFFF2, so the wrap falls in step 1.
INSTANTIATE_TEST_SUITE_P(Table, TickWrap, ::testing::Values(0x7FFFFFFFU, 0x7FFFFFF0U, 0x7FFFFFC0U));

struct HugePointerCase
{
    const char* name;
    platform::Point at;
    // Whether the step stored its Y row before the error; if not, RowY keeps its first value.
    bool rowYStored;
};

class HugePointer : public FormFixture, public ::testing::WithParamInterface<HugePointerCase>
{ };

TEST_P(HugePointer, OverflowIsReportedAndTheNextSweepRuns)
{
    pointAt(GetParam().at);
    clickStart();
    // No End is clicked: the error alone ends the sweep. That is why SweepRunning stays True below
    // while ActiveSweeps is back at 0.
    run();
    ASSERT_EQ(harness.errors.kinds, std::vector { platform::ErrorKind::Overflow });
    EXPECT_EQ(form.SweepRunning, platform::True);
    EXPECT_EQ(form.RowY, GetParam().rowYStored ? plot.centreRow() : 0);
    EXPECT_EQ(form.ActiveSweeps, 0);

    pointAt({ 0, 0 });
    clickStart();
    // Start takes one pass and the graticule ten, so this is the second pass of the new sweep's
    // first step.
    clickEndAt(harness.script.passes() + GraticulePasses + 3);
    run();
    EXPECT_EQ(harness.errors.kinds.size(), 1U);
    EXPECT_EQ(form.SweepRunning, platform::False);
    EXPECT_EQ(form.LastRowY, plot.centreRow());
}

// RowY is stored before RowX is computed, so an X far off keeps the Y row of that step.
INSTANTIATE_TEST_SUITE_P(Table, HugePointer,
    ::testing::Values(HugePointerCase { "farBelow", { 0, 2000000000 }, false },
        HugePointerCase { "farRight", { 2000000000, 0 }, true },
        HugePointerCase { "farAbove", { 0, -2147483647 - 1 }, false }),
    [](const auto& test) { return std::string { test.param.name }; });

} // namespace

} // namespace korvane::testing
