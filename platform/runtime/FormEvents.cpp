/*
 * Runs whichever of a window's handlers are set and skips the others.
 */
#include "platform/runtime/FormEvents.h"

#include "platform/runtime/Handler.h"

namespace platform {

bool FormEvents::loading()
{
    if (m_loaded)
        return false;
    m_loaded = true;
    return true;
}

void FormEvents::load() const
{
    if (m_load)
        callHandler(m_load);
}

bool FormEvents::unload() const
{
    // Stays 0, which lets the closing go ahead, when no handler is set or it fails before changing
    // the value.
    std::int16_t cancel { 0 };
    if (m_unload)
        callHandler([&] { m_unload(cancel); });
    return cancel == 0;
}

void FormEvents::rescaled() const
{
    if (m_rescale)
        callHandler(m_rescale);
}

} // namespace platform
