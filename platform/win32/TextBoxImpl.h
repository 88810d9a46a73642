/*
 * Holds the edit control's window, which may be gone before the TextBox is.
 */
#pragma once

#include "platform/TextBox.h"
#include "platform/win32/Win32.h"

namespace platform {

struct TextBox::Impl
{
    HWND handle { nullptr };
};

} // namespace platform
