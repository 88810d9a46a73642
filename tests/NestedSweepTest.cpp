#include "platform/testing/ControlState.h"
#include "sweep/ScopeDisplay.h"
#include "tests/FormFixture.h"

#include <algorithm>
#include <cstdlib>

namespace korvane::testing {

namespace {

// A Start pressed during a sweep runs a second sweep inside the first one's event pump. These
// tests follow the outer sweep from each place it can be suspended to its return.
class NestedSweepTest : public FormFixture
{
protected:
    NestedSweepTest()
    {
        harness.script.eachPass = [this] { deepest = std::max(deepest, form.ActiveSweeps); };
    }

    std::int32_t deepest { 0 };
};

TEST_F(NestedSweepTest, SuspendedInItsWaitTheOuterSweepReturnsAtItsNextReading)
{
    const int innerStart = firstPassOfStep(0) + 5;
    clickStart();
    clickStartAt(innerStart);
    clickEndAt(firstPassOfStep(1, innerStart));
    run();
    EXPECT_EQ(deepest, 2);
    // The inner sweep finishes the step that End found it in; the outer, back in its wait,
    // returns at its next reading without another pass.
    EXPECT_EQ(harness.timeline.text(),
        "idle: pass, Start click"
        " | sweep 1: 10 graticule lines, scroll, 5 waits, Start click"
        " | sweep 2: 10 graticule lines, scroll, 49 waits, scroll, End click, segments, 49 waits");
    EXPECT_EQ(form.ActiveSweeps, 0);
}

TEST_F(NestedSweepTest, SuspendedAfterItsScrollTheOuterSweepJoinsTheInnerOnesPointToItsOwn)
{
    const int innerStart = firstPassOfStep(0);
    pointAt({ 0, 500 });
    clickStart();
    harness.script.at(innerStart, [this] {
        pointAt({ 0, -500 });
        clickStart();
    });
    clickEndAt(firstPassOfStep(0, innerStart));
    run();

    const int outerRow = plot.rowOfPointer(500, firstPassOfStep(0) - 1);
    const int innerRow = plot.rowOfPointer(-500, firstPassOfStep(0, innerStart) - 1);
    ASSERT_GT(std::abs(outerRow - innerRow), 4);
    // One segment from the inner sweep's last point to the outer's own, then a single wait pass.
    EXPECT_EQ(harness.timeline.text(),
        "idle: pass, tick, Start click"
        " | sweep 1: 10 graticule lines, scroll, tick, Start click"
        " | sweep 2: 10 graticule lines, scroll, End click, 49 waits"
        " | sweep 1: segments, wait");
    EXPECT_EQ(form.RowY, outerRow);
    EXPECT_EQ(form.LastRowY, outerRow);
    EXPECT_EQ(platform::testing::pixel(form.Signal, plot.previousColumn(), innerRow),
        sweep::YTraceColour);
    EXPECT_EQ(
        platform::testing::pixel(form.Signal, plot.newestColumn(), outerRow), sweep::YTraceColour);
}

TEST_F(NestedSweepTest, SuspendedInItsGraticuleTheOuterSweepFinishesItAndMakesNoStep)
{
    constexpr int innerStart { 4 };
    clickStart();
    clickStartAt(innerStart);
    clickEndAt(firstPassOfStep(0, innerStart));
    run();
    // Its last seven lines, and then the width is narrowed a second time.
    EXPECT_EQ(harness.timeline.text(),
        "idle: pass, Start click"
        " | sweep 1: 3 graticule lines, Start click"
        " | sweep 2: 10 graticule lines, scroll, End click, 49 waits"
        " | sweep 1: 7 graticule lines");
    EXPECT_EQ(form.PlotWidth, plot.sweptWidth() - 4);
    EXPECT_EQ(form.LastRowY, plot.centreRow());
    // Those lines were drawn out to the inner sweep's narrowed width only.
    EXPECT_EQ(plotRowsOf(sweep::GraticuleColour, plot.sweptWidth() + 1).size(), 10U);
}

TEST_F(NestedSweepTest, OneEndStopsEveryLevel)
{
    const int secondStart = firstPassOfStep(0);
    const int thirdStart = firstPassOfStep(0, secondStart);
    clickStart();
    clickStartAt(secondStart);
    clickStartAt(thirdStart);
    clickEndAt(firstPassOfStep(1, thirdStart));
    run();
    EXPECT_EQ(deepest, 3);
    // The innermost finishes its step; each sweep below it was suspended after its scroll, so
    // it draws its segments, waits once and returns at that reading.
    EXPECT_EQ(harness.timeline.text(),
        "idle: pass, Start click"
        " | sweep 1: 10 graticule lines, scroll, Start click"
        " | sweep 2: 10 graticule lines, scroll, Start click"
        " | sweep 3: 10 graticule lines, scroll, 49 waits, scroll, End click, segments, 49 waits"
        " | sweep 2: segments, wait"
        " | sweep 1: segments, wait");
    EXPECT_EQ(form.SweepRunning, platform::False);
    EXPECT_EQ(form.ActiveSweeps, 0);
}

TEST_F(NestedSweepTest, StartWhileStoppingRunsANewSweepUntilTheNextEnd)
{
    const int innerStart = firstPassOfStep(0) + 10;
    clickStart();
    clickEndAt(firstPassOfStep(0) + 5);
    clickStartAt(innerStart);
    clickEndAt(firstPassOfStep(2, innerStart));
    run();
    EXPECT_EQ(deepest, 2);
    // The first sweep, stopping, waits out its step; the Start in that wait runs three steps.
    EXPECT_EQ(harness.timeline.text(),
        "idle: pass, Start click"
        " | sweep 1: 10 graticule lines, scroll, 5 waits, End click, 5 waits, Start click"
        " | sweep 2: 10 graticule lines, scroll, 49 waits, scroll, segments, 49 waits, scroll,"
        " End click, segments, 49 waits");
}

TEST_F(NestedSweepTest, ABurstOfStartsIsBoundedAndOneEndStopsIt)
{
    for (int i = 0; i < 10000; ++i)
        clickStart();
    clickEndAt(3000);
    run();
    EXPECT_EQ(deepest, OscilloscopeForm::MaxNestedSweeps);
    EXPECT_EQ(form.ActiveSweeps, 0);
    EXPECT_EQ(form.SweepRunning, platform::False);
    EXPECT_EQ(harness.errors.messages, std::vector<std::string> {});
    // The deepest sweep stepped while the burst was handled above it.
    EXPECT_NE(form.LastRowY, -1);
}

} // namespace

} // namespace korvane::testing
