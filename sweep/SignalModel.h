#pragma once

#include <cstdint>

namespace sweep {

// 256 signal units span the plot's height, with the centre line at 128.
inline constexpr double SignalCentre { 128 };

// The signal at a tick count: a tenth of the cursor coordinate times the sine of a phase that
// runs on with the absolute tick count, about the centre. The tick reading is rounded to single
// precision first, so the phase moves in coarser steps after 2^24 ms of uptime.
float sampleAt(std::int32_t cursorCoordinate, std::int32_t tickCount);

// The plot row of a sample: round((254 - sample) * rowScale) - 1, rounding halves to even
// before the 1 is taken off. Raises Overflow when the row leaves the 16-bit range.
std::int16_t rowOf(float sample, float rowScale);

// Whether a step begun at t0 has reached its deadline at this tick reading. The count of
// elapsed milliseconds is taken modulo 2^32, so that a step begun just below the top of the
// signed range still ends about `period` later when the readings wrap to -2^31.
bool deadlineReached(std::int32_t t0, std::int32_t reading, std::int64_t deadline);

} // namespace sweep
