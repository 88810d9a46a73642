#pragma once

#include "platform/controls/Window.h"
#include "platform/win32/Win32.h"

#include <optional>

namespace platform::win32 {

// The forms that the loop serves, their timers and their pictures: each form enters once its
// window is made and leaves before it is destroyed.
void enterForm(Window::Impl& form);
void leaveForm(const Window::Impl& form);

// Ticks each timer whose period has come round since it last ticked, once, unless a test holds
// the timers.
void tickDueTimers();

// Dispatches every message in the queue, paints included, and returns when it is empty; the
// code of a request to quit when one was taken from the queue.
std::optional<int> runPendingMessages();

// Sleeps until a message arrives or a timer's period comes round; ticks that timer.
void waitForMessageOrTick();

} // namespace platform::win32
