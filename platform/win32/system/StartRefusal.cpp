#include "platform/win32/system/StartRefusal.h"

#include "platform/win32/Win32.h"
#include "platform/win32/controls/Text.h"

#include <cstdio>
#include <new>
#include <string>

namespace platform::win32 {

namespace {

// A refused start has no other way left to say why: the result is not examined.
void sayOnStandardError(std::string_view problem) noexcept
{
    static_cast<void>(
        std::fprintf(stderr, "korvane: %.*s\n", static_cast<int>(problem.size()), problem.data()));
    static_cast<void>(std::fflush(stderr));
}

[[noreturn]] void endRefused() noexcept
{
    // What the program has written goes out before it ends; the results are not examined.
    static_cast<void>(std::fflush(stdout));
    static_cast<void>(std::fflush(stderr));
    ExitProcess(1);
}

} // namespace

void refuse(std::string_view problem) noexcept
{
    explainRefusal(problem);
    endRefused();
}

void refuseWithoutABox(std::string_view problem) noexcept
{
    sayOnStandardError(problem);
    endRefused();
}

void explainRefusal(std::string_view problem) noexcept
{
    // Where no box can be shown the line says it.
    sayOnStandardError(problem);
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
