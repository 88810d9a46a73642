#include "platform/system/Stack.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <gtest/gtest.h>

namespace korvane::testing {

namespace {

constexpr std::size_t BlockBytes { std::size_t { 32 } * 1024 };

[[gnu::noinline]] std::size_t leftBelowABlock()
{
    std::array<volatile char, BlockBytes> block {};
    const std::size_t left { platform::stackBytesLeft() };
    // Read after the call, so that the block is still on the stack during it.
    block[0] = 1;
    return left;
}

// Grows the stack to `depth` bytes below this frame and writes there: where the stack may not
// grow that far, the write faults and ends the test program.
[[gnu::noinline]] void touchAt(std::size_t depth)
{
    auto* block = static_cast<volatile char*>(__builtin_alloca(depth));
    block[0] = 1;
}

TEST(StackLeft, ShrinksByWhatADeeperFrameHolds)
{
    const std::size_t here { platform::stackBytesLeft() };
    const std::size_t deeper { leftBelowABlock() };
    ASSERT_GT(here, deeper);
    EXPECT_GE(here - deeper, BlockBytes);
    EXPECT_LE(here - deeper, BlockBytes + 4096);
}

// Run as well under small stack limits, where an overstated room would be found at once.
// Without a limit the room is the address space, which the system grants only page by page as
// memory allows, so the check stops short of that.
TEST(StackLeft, AllOfItButAFewPagesCanBeUsed)
{
    constexpr std::size_t Spare { std::size_t { 16 } * 1024 };
    constexpr std::size_t Farthest { std::size_t { 64 } * 1024 * 1024 };
    const std::size_t left { platform::stackBytesLeft() };
    ASSERT_GT(left, Spare);
    touchAt(std::min(left, Farthest) - Spare);
}

} // namespace

} // namespace korvane::testing
