#pragma once

#include "platform/win32/Win32.h"

#include <string>

namespace platform::win32 {

// The program's texts are UTF-8; the system's wide calls take UTF-16.
std::wstring toWide(const std::string& text);
std::string toUtf8(const std::wstring& text);

// What a window shows as its text now: typed, set, or its caption.
std::wstring windowText(HWND window);

} // namespace platform::win32
