/*
 * Pins down the edge cases of number conversion and arithmetic: how halves round, where the 16-bit
 * and single ranges end, and which floating-point faults become errors. Operations that must fail
 * run through kindOf, which turns the thrown RuntimeError into a kind that a test can compare. The
 * tests share no variables, but the last one depends on the thread's floating-point flags, which
 * it dirties before its check.
 */
#include "platform/runtime/Numeric.h"

#include "platform/runtime/RuntimeError.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using platform::ErrorKind;
using platform::RuntimeError;

ErrorKind kindOf(const auto& operation)
{
    try {
        operation();
    } catch (const RuntimeError& error) {
        return error.kind();
    }
    // ADD_FAILURE records the failure and carries on, so it may stand in a function that returns a
    // value. The kind returned below is one that no test here expects, so the caller's comparison
    // fails too.
    ADD_FAILURE() << "no run-time error was raised";
    return ErrorKind::ToolkitOperation;
}

struct RoundingCase
{
    double value;
    std::int16_t expected;
};

class ToInt16Rounding : public testing::TestWithParam<RoundingCase>
{ };

TEST_P(ToInt16Rounding, GoesToNearestWithHalvesToEven)
{
    EXPECT_EQ(platform::toInt16(GetParam().value), GetParam().expected);
}

// 2.5 goes down and 3.5 goes up, each to its even neighbour. -32768.5 lies below the range but
// rounds to -32768, so it still fits.
INSTANTIATE_TEST_SUITE_P(Table, ToInt16Rounding,
    testing::Values(RoundingCase { 2.5, 2 }, RoundingCase { 3.5, 4 }, RoundingCase { 0.5, 0 },
        RoundingCase { 1.5, 2 }, RoundingCase { -2.5, -2 }, RoundingCase { -3.5, -4 },
        RoundingCase { 2.5000001, 3 }, RoundingCase { 126.5, 126 }, RoundingCase { 223.45, 223 },
        RoundingCase { 32767.49, 32767 }, RoundingCase { -32768.5, -32768 }));

class ToInt16Overflow : public testing::TestWithParam<double>
{ };

TEST_P(ToInt16Overflow, RaisesOverflowOutsideTheRange)
{
    EXPECT_EQ(
        kindOf([] { static_cast<void>(platform::toInt16(GetParam())); }), ErrorKind::Overflow);
}

// The range is judged on the rounded value: 32767.5 would go to 32768 and -32768.51 to -32769,
// each one past its limit.
INSTANTIATE_TEST_SUITE_P(Table, ToInt16Overflow,
    testing::Values(32767.5, -32768.51, 1e10, -1e10, std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()));

TEST(Subtract16, RaisesOverflowInsteadOfWrapping)
{
    EXPECT_EQ(platform::subtract16(5, 9), -4);
    EXPECT_EQ(platform::subtract16(-32767, 1), -32768);
    EXPECT_EQ(
        kindOf([] { static_cast<void>(platform::subtract16(-32768, 1)); }), ErrorKind::Overflow);
    EXPECT_EQ(
        kindOf([] { static_cast<void>(platform::subtract16(32767, -1)); }), ErrorKind::Overflow);
}

TEST(ToSingle, RoundsToNearestSingleAndOverflowsBeyondItsRange)
{
    // 16777217 is 2^24 + 1, halfway between the singles 16777216 and 16777218; the tie goes to the
    // even significand, as it does for 16777219.
    EXPECT_EQ(platform::toSingle(16777217.0), 16777216.0F);
    EXPECT_EQ(platform::toSingle(16777219.0), 16777220.0F);
    EXPECT_EQ(kindOf([] { static_cast<void>(platform::toSingle(1e300)); }), ErrorKind::Overflow);
}

TEST(DecimalText, HasOnlyASignAndDigits)
{
    EXPECT_EQ(platform::decimalText(0), "0");
    EXPECT_EQ(platform::decimalText(-640), "-640");
    EXPECT_EQ(platform::decimalText(1234567), "1234567");
    // The smallest value has no positive counterpart in 32 bits, so it cannot simply be negated to
    // get its digits.
    EXPECT_EQ(platform::decimalText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

double divide(double dividend, double divisor) { return dividend / divisor; }

TEST(FloatingPointCheck, RaisesForInvalidDivisionByZeroAndOverflow)
{
    // Volatile keeps the compiler from working the results out in advance, which would leave no
    // flag raised at run time.
    volatile double zero { 0 };
    volatile double huge { DBL_MAX };
    EXPECT_EQ(
        kindOf([&] { platform::FloatingPointCheck::of(divide, double { zero }, double { zero }); }),
        ErrorKind::FloatingPoint);
    EXPECT_EQ(kindOf([&] { platform::FloatingPointCheck::of(divide, 1.0, double { zero }); }),
        ErrorKind::FloatingPoint);
    EXPECT_EQ(kindOf([&] {
        platform::FloatingPointCheck::of([](double value) { return value * 2; }, double { huge });
    }),
        ErrorKind::FloatingPoint);
}

TEST(FloatingPointCheck, IgnoresFlagsRaisedBeforeIt)
{
    volatile double zero { 0 };
    // 0/0 raises the invalid flag outside the check. The 1/3 below raises only the inexact flag,
    // which must not count as an error either.
    volatile double stale = zero / zero;
    static_cast<void>(stale);
    volatile double three { 3 };
    EXPECT_NO_THROW(platform::FloatingPointCheck::of(divide, 1.0, double { three }));
}

} // namespace
