#pragma once

#include "platform/controls/Timer.h"
#include "platform/controls/Window.h"
#include "platform/runtime/Handler.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32.h"

#include <cstdint>
#include <functional>

namespace platform {

// A high-resolution waitable timer, polled by the message loop and the event pump: the system's
// message timer cannot tick faster than every 10 to 16 ms.
struct Timer::Impl
{
    void tick()
    {
        if (ticking || !tickHandler)
            return;
        ticking = true;
        callHandler(tickHandler);
        ticking = false;
    }

    win32::OwnedKernelHandle handle;
    std::function<void()> tickHandler;
    // The handler never runs inside itself, also when it pumps events.
    bool ticking { false };
    Window::Impl* window { nullptr };
};

} // namespace platform
