/*
 * Runs the stored handler through callHandler at each timeout; a tick with none set does nothing.
 */
#pragma once

#include "platform/controls/Timer.h"
#include "platform/runtime/Handler.h"

#include <QTimer>
#include <functional>

namespace platform {

struct Timer::Impl
{
    QTimer timer;
    std::function<void()> tickHandler;

    void tick() const
    {
        if (tickHandler)
            callHandler(tickHandler);
    }
};

} // namespace platform
