/*
 * Checks the tick count and the pointer position that the platform layer reports. The count is
 * compared with the steady clock, then read from a fixed source to pin its sign; the pointer is
 * moved first and then read back.
 */
#include "platform/system/SystemCalls.h"

#include "platform/testing/TestSeams.h"
#include "platform/testing/UserActions.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace korvane::testing {

namespace {

TEST(TickCount, CountsMillisecondsAsTheSystemClockMoves)
{
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t first = platform::GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds { 120 });
    const std::int32_t second = platform::GetTickCount();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // Unsigned subtraction stays right across the signed jump: from 0x7FFFFFF0 to 0x80000068 it
    // still gives 120.
    const auto counted = static_cast<std::uint32_t>(second) - static_cast<std::uint32_t>(first);
    // A count that moves in steps, as the system's may, is late by at most one step.
    EXPECT_GE(counted, 120U - 32U);
    EXPECT_LE(counted, static_cast<std::uint32_t>(elapsed.count()) + 32U);
}

TEST(TickCount, IsReadAsSignedSoThatItJumpsToTheBottomOfTheRangeAfterTheTop)
{
    struct Fixed final : platform::TickSource
    {
        std::uint32_t millisecondsSinceStart() override { return 0x80000005U; }
    } fixed;
    // The source is a local object, so it is taken out again before the test ends.
    platform::testing::setTickSource(&fixed);
    const std::int32_t wrapped = platform::GetTickCount();
    platform::testing::setTickSource(nullptr);
    // The lowest 32-bit value plus 5, that is -2147483643; it is spelt as a subtraction because
    // 2147483648 does not fit an int.
    EXPECT_EQ(wrapped, -2147483647 - 1 + 5);
}

TEST(CursorPosition, IsTheScreenPositionInPhysicalPixels)
{
    platform::testing::movePointer({ 321, 123 });
    platform::Point point { -1, -1 };
    EXPECT_NE(platform::GetCursorPos(point), 0);
    EXPECT_EQ(point, (platform::Point { 321, 123 }));
}

} // namespace

} // namespace korvane::testing
