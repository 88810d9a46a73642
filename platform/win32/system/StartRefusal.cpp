#include "platform/win32/system/StartRefusal.h"

#include "platform/win32/Win32.h"
#include "platform/win32/controls/Text.h"

#include <cstdio>

namespace platform::win32 {

void explainRefusal(const std::string& text)
{
    // Neither result is examined: the program ends either way, and has no other way left to say
    // why.
    static_cast<void>(std::fprintf(stderr, "korvane: %s\n", text.c_str()));
    static_cast<void>(std::fflush(stderr));
    static_cast<void>(MessageBoxW(nullptr, toWide(text).c_str(), L"Korvane", MB_OK | MB_ICONERROR));
}

} // namespace platform::win32
