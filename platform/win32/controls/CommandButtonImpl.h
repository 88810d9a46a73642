/*
 * Pairs the button's window with its click handler, whose address the form keeps.
 */
#pragma once

#include "platform/controls/CommandButton.h"
#include "platform/win32/Win32.h"

#include <functional>

namespace platform {

struct CommandButton::Impl
{
    HWND handle { nullptr };
    std::function<void()> clickHandler;
};

} // namespace platform
