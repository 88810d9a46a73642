#pragma once

#include "platform/controls/TextBox.h"
#include "platform/win32/Win32.h"

namespace platform {

struct TextBox::Impl
{
    HWND handle { nullptr };
    // A caption of no size just before the box on the window's stack, the place where
    // screen readers look for an edit's name.
    HWND label { nullptr };
};

} // namespace platform
