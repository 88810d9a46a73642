#pragma once

#include "platform/runtime/Boolean.h"
#include "sweep/SweepState.h"

#include <cstdint>

namespace platform {
class PictureBox;
}

namespace sweep {

// What the sweep reads of the window it runs in, as the window holds it: a handler run from the
// sweep's event pumps changes it under the running sweep.
struct SweepWindow
{
    const std::int32_t& CursorX;
    const std::int32_t& CursorY;
    const platform::Boolean& SweepRunning;
    platform::PictureBox& Signal;
};

// SAMPLER's body: steps every `period` milliseconds until SweepRunning is found false at the top
// of a step. Its event pumps may run any handler, a further sweep on the same state included.
void sample(SweepState& state, const SweepWindow& window, const std::int16_t& period);

// The picture has been made anew at another size: a running sweep finishes its step and starts
// over on it, as after a Start at the nesting bound.
void restartOnNewPicture(SweepState& state);

} // namespace sweep
