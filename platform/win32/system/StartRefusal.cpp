#include "platform/win32/system/StartRefusal.h"

#include "platform/win32/Win32.h"
#include "platform/win32/controls/Text.h"

#include <cstdio>
#include <new>
#include <string>

namespace platform::win32 {

void refuse(std::string_view problem) noexcept
{
    explainRefusal(problem);
    // What the program has written goes out before it ends; the results are not examined.
    static_cast<void>(std::fflush(stdout));
    static_cast<void>(std::fflush(stderr));
    ExitProcess(1);
}

void explainRefusal(std::string_view problem) noexcept
{
    // A refused start has no other way left to say why: neither result is examined, and where
    // no box can be shown the line says it.
    static_cast<void>(
        std::fprintf(stderr, "korvane: %.*s\n", static_cast<int>(problem.size()), problem.data()));
    static_cast<void>(std::fflush(stderr));
    if (!systemMakesWindows())
        return;
    try {
        static_cast<void>(MessageBoxW(
            nullptr, toWide(std::string { problem }).c_str(), L"Korvane", MB_OK | MB_ICONERROR));
    } catch (const std::bad_alloc&) {
        // No memory for the text: the line above has said it.
    }
}

bool systemMakesWindows()
{
    // Of a class of the system's own, which is there before the program has registered any.
    const HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
        GetModuleHandleW(nullptr), nullptr);
    if (!probe)
        return false;
    DestroyWindow(probe);
    return true;
}

} // namespace platform::win32
