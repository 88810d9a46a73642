/*
 * Works out a sweep step's numbers: sampleAt turns a cursor coordinate and a tick reading into a
 * signal value, rowOf turns that value into a plot row, and deadlineReached tells when the step
 * may end. Results depend on the arguments alone.
 */
#include "sweep/SignalModel.h"

#include "platform/runtime/Numeric.h"

#include <cmath>

namespace sweep {

namespace {

constexpr double RadiansPerSecond { 6.2906 };
constexpr double TopValue { 254 };

} // namespace

float sampleAt(std::int32_t cursorCoordinate, std::int32_t tickCount)
{
    const double t = platform::toSingle(tickCount);
    const double phase = platform::FloatingPointCheck::of(
        [](double ticks) { return ticks / 1000 * RadiansPerSecond; }, t);
    const double value = platform::FloatingPointCheck::of(
        [](double coordinate, double angle) {
            return coordinate / 10 * std::sin(angle) + SignalCentre;
        },
        static_cast<double>(cursorCoordinate), phase);
    return platform::toSingle(value);
}

std::int16_t rowOf(float sample, float rowScale)
{
    const double product = platform::FloatingPointCheck::of(
        [](double value, double scale) { return (TopValue - value) * scale; }, double { sample },
        double { rowScale });
    // With 454 rows the centre value 128 gives 126 * 1.7734 = 223.45, so row 222.
    return platform::subtract16(platform::toInt16(product), 1);
}

bool deadlineReached(std::int32_t t0, std::int32_t reading, std::int64_t deadline)
{
    // Unsigned subtraction wraps: from 2^31 - 1 to -2^31 counts as 1.
    const auto elapsed = static_cast<std::uint32_t>(reading) - static_cast<std::uint32_t>(t0);
    return std::int64_t { t0 } + std::int64_t { elapsed } >= deadline;
}

} // namespace sweep
