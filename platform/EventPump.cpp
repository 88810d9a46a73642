/*
 * Gives an installed observer its call before the backend runs the pending events.
 */
#include "platform/EventPump.h"

#include "platform/Backend.h"
#include "platform/SeamPoints.h"

namespace platform {

void pumpEvents()
{
    if (auto* observer = seams().pumpObserver)
        observer->beforePass();
    backend::runPendingEvents();
}

} // namespace platform
