#include "platform/Backend.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/win32/Win32.h"
#include "platform/win32/controls/Text.h"
#include "platform/win32/system/MessageLoop.h"
#include "platform/win32/system/PointerPoller.h"
#include "platform/win32/system/WineHost.h"

#include <cstdio>
#include <string>

namespace platform::backend {

std::uint32_t millisecondsSinceStart() { return ::GetTickCount(); }

bool readPointer(Point& point)
{
    // A program aware of each screen's resolution gets physical pixels, from the primary
    // screen's top-left corner.
    if (win32::WineHost::present())
        return win32::PointerPoller::ofProcess().read(point);
    POINT position {};
    if (!::GetCursorPos(&position))
        return false;
    point.x = position.x;
    point.y = position.y;
    return true;
}

void runPendingEvents()
{
    win32::tickDueTimers();
    // A request to quit is for the event loop, which may be far down the stack: it is put back
    // for the loop to find.
    if (const auto code = win32::runPendingMessages())
        PostQuitMessage(*code);
}

void showRuntimeError(const RuntimeError& error) noexcept
{
    std::fprintf(stderr, "korvane: run-time error: %s\n", error.what());
    std::fflush(stderr);
    try {
        const std::wstring text = win32::toWide(std::string { "Run-time error: " } + error.what());
        // The box has only OK: its answer says nothing. When it cannot be shown, the line on
        // standard error is the report.
        MessageBoxW(GetActiveWindow(), text.c_str(), L"Korvane", MB_OK | MB_ICONERROR);
    } catch (const std::bad_alloc&) {
        // No memory for the text: the line above has said it.
    }
}

// A Windows program started from the desktop has no standard error to show, so the box says it
// there too, as for every other refusal of a start.
void showStartError(const RuntimeError& error) noexcept { showRuntimeError(error); }

} // namespace platform::backend
