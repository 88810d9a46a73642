/*
 * Pins down how the event pump behaves when handlers call it again: it delivers what is queued,
 * returns without waiting, and may be entered from inside a handler. Clicks are posted rather than
 * run at once, so each test first sets up the queue and then lets a pump work through it.
 */
#include "platform/system/EventPump.h"

#include "platform/controls/CommandButton.h"
#include "platform/controls/Timer.h"
#include "platform/controls/Window.h"
#include "platform/testing/UserActions.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvane::testing {

namespace {

class EventPump : public ::testing::Test
{
protected:
    // Declared before the buttons, which are built on it, and so destroyed after them.
    platform::Window window { "pump", 200 * 15, 100 * 15 };
    platform::CommandButton first { window, { { 0, 0, 900, 400 }, 0 }, "first" };
    platform::CommandButton second { window, { { 0, 600, 900, 400 }, 1 }, "second" };
};

TEST_F(EventPump, RunsWhatIsPendingAndReturnsWithoutWaitingForMore)
{
    bool clicked { false };
    bool ticked { false };
    first.onClick([&] { clicked = true; });
    platform::Timer later { window, 60000 };
    later.onTick([&] { ticked = true; });
    platform::testing::postClick(first);

    const auto start = std::chrono::steady_clock::now();
    platform::pumpEvents();
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_TRUE(clicked);
    EXPECT_FALSE(ticked);
    // Far below the minute the timer wants: the pump did not wait for it.
    EXPECT_LT(elapsed, std::chrono::seconds { 10 });
}

TEST_F(EventPump, RunInsideAHandlerRunsTheEventsQueuedBehindIt)
{
    std::vector<std::string> order;
    // The outer pump is still inside this handler when the inner one takes the second click, so
    // "second" lands between the two entries. A pump that did not nest would leave it last.
    first.onClick([&] {
        order.emplace_back("first");
        platform::pumpEvents();
        order.emplace_back("first done");
    });
    second.onClick([&] { order.emplace_back("second"); });
    platform::testing::postClick(first);
    platform::testing::postClick(second);
    platform::pumpEvents();
    EXPECT_EQ(order, (std::vector<std::string> { "first", "second", "first done" }));
}

TEST_F(EventPump, NestsAsDeepAsItsHandlersCallIt)
{
    constexpr int Depth { 8 };
    int deepest { 0 };
    int depth { 0 };
    first.onClick([&] {
        ++depth;
        deepest = std::max(deepest, depth);
        // Each handler posts the next click before it pumps, so the click is delivered one level
        // deeper. The eighth posts none: its pump finds nothing queued and returns, and the levels
        // unwind until depth is 0 again.
        if (depth < Depth)
            platform::testing::postClick(first);
        platform::pumpEvents();
        --depth;
    });
    platform::testing::postClick(first);
    platform::pumpEvents();
    EXPECT_EQ(deepest, Depth);
    EXPECT_EQ(depth, 0);
}

TEST_F(EventPump, DeliversATimersTicksWhileAHandlerPumps)
{
    int ticks { 0 };
    platform::Timer timer { window, 1 };
    timer.onTick([&] { ++ticks; });
    first.onClick([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds { 200 };
        // One pass does not wait for a tick to fall due, so the handler keeps pumping. The 200 ms
        // limit ends the loop if ticks never come, and the count below then fails instead of the
        // test hanging.
        while (ticks < 3 && std::chrono::steady_clock::now() < until)
            platform::pumpEvents();
    });
    platform::testing::postClick(first);
    platform::pumpEvents();
    EXPECT_GE(ticks, 3);
}

} // namespace

} // namespace korvane::testing
