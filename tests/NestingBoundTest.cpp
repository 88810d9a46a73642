#include "app/OscilloscopeForm.h"
#include "platform/system/EventPump.h"
#include "platform/testing/ControlState.h"
#include "platform/testing/TestSeams.h"
#include "platform/testing/UserActions.h"
#include "tests/ScopeHarness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace korvane::testing {

namespace {

constexpr std::size_t Plenty { std::numeric_limits<std::size_t>::max() };

// Room for a further sweep while fewer than `roomyLevels` run, and then `leftWhenSpent`.
class FakeStack final : public platform::StackGauge
{
public:
    explicit FakeStack(const std::int32_t& activeSweeps)
        : m_activeSweeps { activeSweeps }
    { }

    std::size_t bytesLeft() override
    {
        return m_activeSweeps < roomyLevels ? OscilloscopeForm::StackForANestedSweep
                                            : leftWhenSpent;
    }

    std::int32_t roomyLevels { std::numeric_limits<std::int32_t>::max() };
    std::size_t leftWhenSpent { OscilloscopeForm::StackForANestedSweep - 1 };

private:
    const std::int32_t& m_activeSweeps;
};

// The window on a scripted world with its own stack gauge, so that a test can run two of them
// one after the other and compare what they show.
struct World
{
    World()
    {
        form.show();
        platform::testing::setStackGauge(&stack);
        harness.script.eachPass = [this] { deepest = std::max(deepest, form.ActiveSweeps); };
        // Both traces swing, so a picture shows where each sweep began.
        harness.pointer.at = { 700, 400 };
        platform::testing::postTick(form.Timer1);
    }
    ~World() { platform::testing::setStackGauge(nullptr); }

    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void clickAt(int pass, std::int16_t index)
    {
        harness.script.at(pass, [this, index] {
            platform::testing::postClick(platform::testing::member(form.cmdBtn, index));
        });
    }
    void startAt(int pass) { clickAt(pass, 0); }
    void endAt(int pass) { clickAt(pass, 1); }
    // Passes the pump idly until `pass` is the next, as the event loop would with nothing to do.
    void idleUntil(int pass)
    {
        while (harness.script.passes() + 1 < pass)
            platform::pumpEvents();
    }

    std::vector<platform::Colour> plot() const
    {
        std::vector<platform::Colour> pixels;
        const auto width = static_cast<int>(form.Signal.innerWidth());
        const auto height = static_cast<int>(form.Signal.innerHeight());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(platform::testing::pixel(form.Signal, x, y));
        return pixels;
    }
    void keepPlotAt(int pass)
    {
        harness.script.at(pass, [this] {
            kept = plot();
            keptRows = { form.LastRowY, form.LastRowX };
        });
    }

    ScopeHarness harness;
    OscilloscopeForm form;
    FakeStack stack { form.ActiveSweeps };
    std::int32_t deepest { 0 };
    std::vector<platform::Colour> kept;
    std::vector<std::int16_t> keptRows;
};

struct BoundCase
{
    const char* name;
    // Sweeps nested when the Start at the bound comes, each begun after its outer one's scroll.
    std::int32_t levels;
    std::int32_t roomyLevels;
    std::size_t leftWhenSpent;
    // An End just before that Start: the sweeps are stopping, and the Start must not revive them.
    bool stopping;
};

void PrintTo(const BoundCase& bound, std::ostream* out) { *out << bound.name; }

constexpr std::size_t JustShort { OscilloscopeForm::StackForANestedSweep - 1 };
constexpr std::int32_t EveryLevel { std::numeric_limits<std::int32_t>::max() };

// A Start where no further sweep may nest starts the running sweep over: from the end of its
// step on, the window shows what a Start at that moment shows in an idle window.
class NestingBoundTest : public ::testing::TestWithParam<BoundCase>
{ };

TEST_P(NestingBoundTest, AStartAtTheBoundShowsWhatAStartInAnIdleWindowShows)
{
    const BoundCase& bound = GetParam();
    // Where the innermost sweep is in its third step's wait when Start comes; it starts over
    // at the end of that step, and is seen after five steps of its new sweep.
    int innermostStart { 1 };
    for (int level = 2; level <= bound.levels; ++level)
        innermostStart = firstPassOfStep(0, innermostStart);
    const int startAtTheBound { firstPassOfStep(2, innermostStart) + 5 };
    const int restart { lastPassOfStep(2, innermostStart) };
    const int seen { lastPassOfStep(4, restart) };

    World bounded;
    bounded.stack.roomyLevels = bound.roomyLevels;
    bounded.stack.leftWhenSpent = bound.leftWhenSpent;
    for (int level = 1, start = 1; level <= bound.levels; ++level) {
        bounded.startAt(start);
        start = firstPassOfStep(0, start);
    }
    if (bound.stopping)
        bounded.endAt(startAtTheBound - 3);
    bounded.startAt(startAtTheBound);
    bounded.keepPlotAt(seen);
    bounded.endAt(seen + 1);
    platform::pumpEvents();
    EXPECT_EQ(bounded.deepest, bound.levels);
    EXPECT_EQ(bounded.form.ActiveSweeps, 0);
    EXPECT_EQ(bounded.form.SweepRunning, platform::False);
    EXPECT_EQ(bounded.harness.errors.messages, std::vector<std::string> {});
    const auto boundedPlot = bounded.kept;
    const auto boundedRows = bounded.keptRows;

    // The same Start in an idle window that has swept before: a sweep's segments leave the line
    // width that the next graticule is drawn with.
    World fresh;
    fresh.startAt(1);
    fresh.endAt(firstPassOfStep(1));
    fresh.startAt(restart);
    fresh.keepPlotAt(seen);
    fresh.endAt(seen + 1);
    platform::pumpEvents();
    fresh.idleUntil(restart);
    platform::pumpEvents();
    ASSERT_FALSE(fresh.kept.empty());
    EXPECT_EQ(boundedRows, fresh.keptRows);
    EXPECT_TRUE(boundedPlot == fresh.kept) << "the plot differs from the idle window's";
}

INSTANTIATE_TEST_SUITE_P(Bounds, NestingBoundTest,
    ::testing::Values(BoundCase { "StackRoomForOneSweep", 1, 1, JustShort, false },
        BoundCase { "StackRoomForThreeSweeps", 3, 3, JustShort, false },
        BoundCase { "StackThatCannotBeMeasured", 1, 0, 0, false },
        BoundCase { "DepthCap", OscilloscopeForm::MaxNestedSweeps, EveryLevel, Plenty, false },
        BoundCase { "StackRoomForOneSweepWhileStopping", 1, 1, JustShort, true },
        BoundCase {
            "DepthCapWhileStopping", OscilloscopeForm::MaxNestedSweeps, EveryLevel, Plenty, true }),
    [](const auto& tested) { return std::string { tested.param.name }; });

// A burst far past the bound, in the pumps of a graticule: one sweep level per room in the
// stack, the innermost starting over for the rest, and one End stops them all.
TEST(NestingBound, ABurstPastTheStackBoundNestsNoDeeperAndOneEndStopsIt)
{
    World world;
    world.stack.roomyLevels = 5;
    for (int i = 0; i < 2000; ++i)
        platform::testing::postClick(platform::testing::member(world.form.cmdBtn, 0));
    world.endAt(1500);
    platform::pumpEvents();
    EXPECT_EQ(world.deepest, 5);
    EXPECT_EQ(world.form.ActiveSweeps, 0);
    EXPECT_EQ(world.form.SweepRunning, platform::False);
    EXPECT_EQ(world.harness.errors.messages, std::vector<std::string> {});
    EXPECT_NE(world.form.LastRowY, -1);
}

} // namespace

} // namespace korvane::testing
