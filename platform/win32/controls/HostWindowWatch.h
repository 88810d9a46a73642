#pragma once

#include "platform/win32/Win32.h"

namespace platform::win32 {

// Under Wine a top-level window stands on an X window of its own, which any other X client may
// destroy (xdotool windowclose, a desktop's tool). Wine's X11 driver then lets go of it and
// tells the program nothing: no message comes, and the window lives on, visible to the system
// and shown nowhere. The driver keeps the X window's id in a property of the window and takes
// the property away with it. On Windows the property never exists, and the window does not look
// (WineHost).
class HostWindowWatch final
{
public:
    // True once the window, still meant to be shown, has lost the X window it had. It looks at
    // most every tenth of a second: each look is a round trip to the Wine server.
    bool lost(HWND window);

private:
    bool m_hadHostWindow { false };
    ULONGLONG m_lookedAt { 0 };
};

} // namespace platform::win32
