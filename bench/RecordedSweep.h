#pragma once

#include "app/OscilloscopeForm.h"
#include "platform/seams/Seams.h"
#include "platform/system/EventPump.h"
#include "platform/testing/ControlState.h"
#include "platform/testing/TestSeams.h"
#include "platform/testing/UserActions.h"

namespace bench {

// Runs one sweep of the form on the real clock as `clock` reads it, with `pump` seeing every
// pass: Start is clicked, and the call returns once the sweep has stopped, so the observer must
// click End itself.
inline void runRecordedSweep(
    OscilloscopeForm& form, platform::TickSource& clock, platform::PumpObserver& pump)
{
    platform::testing::setTickSource(&clock);
    platform::testing::setPumpObserver(&pump);
    platform::testing::postClick(platform::testing::member(form.cmdBtn, 0));
    // The click starts the sweep inside this pass; it returns once End has stopped it.
    platform::pumpEvents();
    platform::testing::setPumpObserver(nullptr);
    platform::testing::setTickSource(nullptr);
}

} // namespace bench
