/*
 * Checks the arithmetic behind a sweep: the sample for a coordinate and time, the plot row for a
 * sample, and whether a step's wait is over. Expected values are worked out by hand, so they also
 * pin float precision, rounding to even and the wrap of the 32-bit tick count. The tables feed one
 * parameterised test each.
 */
#include "sweep/SignalModel.h"

#include "platform/runtime/RuntimeError.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr float RowScale454 { 454.0F / 256.0F };

TEST(SignalModel, CentredSampleLiesOnRow222OfA454PixelPlot)
{
    // At time 0 the sine is 0, so the coordinate does not matter and the sample is the centre,
    // 128. Its row is (254 - 128) * 454 / 256 = 223.45, rounded to 223, less 1.
    EXPECT_EQ(sweep::sampleAt(0, 123456), 128.0F);
    EXPECT_EQ(sweep::rowOf(128.0F, RowScale454), 222);
}

TEST(SignalModel, QuarterCycleOfCursor500GivesRow134)
{
    const float sample = sweep::sampleAt(500, 250);
    // A coordinate of 500 swings 50 either side of 128. The quarter cycle falls a little before
    // 250 ms, so the sample stays just short of 178.
    EXPECT_LT(sample, 178.0F);
    EXPECT_GT(sample, 177.99F);
    EXPECT_EQ(sweep::rowOf(sample, RowScale454), 134);
}

struct RowCase
{
    float sample;
    float rowScale;
    std::int16_t row;
};

class RowOf : public testing::TestWithParam<RowCase>
{ };

TEST_P(RowOf, RoundsHalvesToEvenBeforeTakingOne)
{
    // Rows are not clamped to the plot: 300 at scale 1 gives -46, less 1, so -47, and a scale of 0
    // puts any sample at -1.
    EXPECT_EQ(sweep::rowOf(GetParam().sample, GetParam().rowScale), GetParam().row);
}

// 127.5 at scale 1 gives 126.5, which rounds to 126: row 125, where taking the 1 off first
// would give 126; 128.5 gives 125.5, which rounds to 126 as well. 254 is the row just above the
// plot; -2 the bottom row.
INSTANTIATE_TEST_SUITE_P(Table, RowOf,
    testing::Values(RowCase { 127.5F, 1.0F, 125 }, RowCase { 128.5F, 1.0F, 125 },
        RowCase { 254.0F, RowScale454, -1 }, RowCase { -2.0F, RowScale454, 453 },
        RowCase { 128.0F, 0.0F, -1 }, RowCase { 300.0F, 1.0F, -47 }));

TEST(SignalModel, RowOverflowsForACoordinateFarBeyondAnyScreen)
{
    // Taken outside the try, so that only rowOf can supply the expected error. The sample is above
    // 200 million, which puts the row far below what a std::int16_t holds.
    const float sample = sweep::sampleAt(std::numeric_limits<std::int32_t>::max(), 250);
    try {
        static_cast<void>(sweep::rowOf(sample, RowScale454));
        FAIL() << "no overflow";
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.kind(), platform::ErrorKind::Overflow);
    }
}

TEST(SignalModel, NegativeCoordinateInvertsTheWave)
{
    // 777 ms lies in the half of the cycle where the sine is negative, the other times in the
    // positive half.
    for (const std::int32_t t : { 100, 250, 400, 777 }) {
        const float up = sweep::sampleAt(640, t) - 128.0F;
        const float down = sweep::sampleAt(-640, t) - 128.0F;
        EXPECT_FLOAT_EQ(up, -down) << "t = " << t;
    }
}

TEST(SignalModel, CycleLastsJustUnderOneSecond)
{
    // 6.2906 rad/s rather than 2 pi: a sample 999 ms on is nearer the first than one 1000 ms on.
    const float start = sweep::sampleAt(1000, 0);
    // A cycle is 2 pi / 6.2906 s, about 998.8 ms, so 999 ms is 0.2 ms past a whole one and 1000 ms
    // 1.2 ms past.
    EXPECT_LT(std::abs(sweep::sampleAt(1000, 999) - start),
        std::abs(sweep::sampleAt(1000, 1000) - start));
}

TEST(SignalModel, PhaseMovesInTwoMillisecondStepsPast2To24Milliseconds)
{
    // A float has 24 significant bits: above 2^24 it holds only even integers, and 2^24 + 1 rounds
    // back to 2^24.
    constexpr std::int32_t twoTo24 { 1 << 24 };
    EXPECT_EQ(sweep::sampleAt(1000, twoTo24 + 1), sweep::sampleAt(1000, twoTo24));
    EXPECT_NE(sweep::sampleAt(1000, twoTo24 + 2), sweep::sampleAt(1000, twoTo24));
    EXPECT_NE(sweep::sampleAt(1000, 1001), sweep::sampleAt(1000, 1000));
}

struct DeadlineCase
{
    std::int32_t t0;
    std::int32_t reading;
    // Wider than the readings, as a start near the top of their range puts the deadline beyond it.
    std::int64_t deadline;
    bool reached;
};

class DeadlineReached : public testing::TestWithParam<DeadlineCase>
{ };

TEST_P(DeadlineReached, ComparesTheTimeElapsedSinceTheStepBegan)
{
    const auto& c = GetParam();
    // With a start of Top - 10 and a deadline of Top + 40 the wait is 50 ms: Bottom + 38 is 49 ms
    // on, Bottom + 39 is 50. Comparing the reading itself with the deadline would never end that
    // wait.
    EXPECT_EQ(sweep::deadlineReached(c.t0, c.reading, c.deadline), c.reached);
}

constexpr std::int32_t Top { std::numeric_limits<std::int32_t>::max() };
constexpr std::int32_t Bottom { std::numeric_limits<std::int32_t>::min() };

INSTANTIATE_TEST_SUITE_P(Table, DeadlineReached,
    testing::Values(DeadlineCase { 1000, 1049, 1050, false },
        DeadlineCase { 1000, 1050, 1050, true }, DeadlineCase { 1000, 1000, 995, true },
        DeadlineCase { 1000, 1000, 1000, true },
        // Begun 10 ms below the top: the readings wrap to the bottom 11 ms later.
        DeadlineCase { Top - 10, Bottom + 38, std::int64_t { Top } + 40, false },
        DeadlineCase { Top - 10, Bottom + 39, std::int64_t { Top } + 40, true },
        DeadlineCase { Top, Top, std::int64_t { Top } + 50, false }));

} // namespace
