#pragma once

#include <string>

namespace platform::win32 {

// The program's texts are UTF-8; the system's wide calls take UTF-16.
std::wstring toWide(const std::string& text);
std::string toUtf8(const std::wstring& text);

} // namespace platform::win32
