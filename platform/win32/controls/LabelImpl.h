/*
 * Holds the static control's window until the label's destructor destroys it.
 */
#pragma once

#include "platform/controls/Label.h"
#include "platform/win32/Win32.h"

namespace platform {

struct Label::Impl
{
    HWND handle { nullptr };
};

} // namespace platform
