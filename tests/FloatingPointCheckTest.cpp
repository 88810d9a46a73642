#include "platform/runtime/Numeric.h"
#include "platform/runtime/RuntimeError.h"

#include <gtest/gtest.h>

// Built at -O2 whatever the build type (tests/CMakeLists.txt): the optimiser is what would move
// a computation across the clearing of the flags, so these hold only where it runs.

namespace {

using platform::FloatingPointCheck;

// Read once from memory the compiler cannot see into; from then on an ordinary value.
double unknownZero()
{
    volatile double zero { 0 };
    return zero;
}

// Inlined where it is used, so that the optimiser sees each check together with what comes
// before it.
[[gnu::always_inline]] inline bool raises(double dividend, double divisor)
{
    try {
        static_cast<void>(
            FloatingPointCheck::of([](double a, double b) { return a / b; }, dividend, divisor));
    } catch (const platform::RuntimeError& error) {
        return error.kind() == platform::ErrorKind::FloatingPoint;
    }
    return false;
}

// The same quotient computed without a check just before: the optimiser would take the check's
// result from it, computed before the flags were cleared, and the check would find none.
TEST(FloatingPointCheckOptimised, RaisesForAQuotientAlsoComputedJustBefore)
{
    const double zero { unknownZero() };
    const double unchecked { 1 / zero };
    EXPECT_TRUE(raises(1.0, zero)) << unchecked;
}

// The division is the same at every turn: the optimiser would do it once, before the loop.
TEST(FloatingPointCheckOptimised, RaisesAtEveryCheckOfTheSameDivision)
{
    const double zero { unknownZero() };
    int raised { 0 };
    for (int i = 0; i < 3; ++i)
        raised += raises(1.0, zero) ? 1 : 0;
    EXPECT_EQ(raised, 3);
}

TEST(FloatingPointCheckOptimised, RaisesForOperandsKnownWhileCompiling)
{
    EXPECT_TRUE(raises(1.0, 0.0));
    EXPECT_TRUE(raises(0.0, 0.0));
    EXPECT_FALSE(raises(1.0, 4.0));
}

} // namespace
