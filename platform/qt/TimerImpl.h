/*
 * Pairs a toolkit timer with its handler; a tick without a handler does nothing.
 */
#pragma once

#include "platform/Handler.h"
#include "platform/Timer.h"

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
