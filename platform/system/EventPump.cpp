/*
 * Gives the observer its turn, if there is one, then has the backend run the pending events.
 */
#include "platform/system/EventPump.h"

#include "platform/Backend.h"
#include "platform/seams/Seams.h"

namespace platform {

void pumpEvents()
{
    if (auto* observer = seams().pumpObserver)
        observer->beforePass();
    backend::runPendingEvents();
}

} // namespace platform
