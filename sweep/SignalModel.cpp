#include "sweep/SignalModel.h"

#include "platform/Numeric.h"

#include <cmath>

namespace sweep {

namespace {

constexpr double RadiansPerSecond { 6.2906 };
constexpr double TopValue { 254 };

} // namespace

float sampleAt(std::int32_t cursorCoordinate, std::int32_t tickCount)
{
    const double t = platform::toSingle(tickCount);
    const double phase = platform::FloatingPointCheck {}.check(t / 1000 * RadiansPerSecond);
    const double value = platform::FloatingPointCheck {}.check(
        static_cast<double>(cursorCoordinate) / 10 * std::sin(phase) + SignalCentre);
    return platform::toSingle(value);
}

std::int16_t rowOf(float sample, float rowScale)
{
    const double product = platform::FloatingPointCheck {}.check(
        (TopValue - double { sample }) * double { rowScale });
    return platform::subtract16(platform::toInt16(product), 1);
}

bool deadlineReached(std::int32_t t0, std::int32_t reading, std::int64_t deadline)
{
    const auto elapsed = static_cast<std::uint32_t>(reading) - static_cast<std::uint32_t>(t0);
    return std::int64_t { t0 } + std::int64_t { elapsed } >= deadline;
}

} // namespace sweep
