#include "platform/system/Application.h"

#include "platform/win32/controls/WindowClasses.h"
#include "platform/win32/system/DpiCalls.h"
#include "platform/win32/system/MessageLoop.h"
#include "platform/win32/system/ScreenDepth.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

struct Application::Impl
{ };

Application::Application()
    : m_impl { std::make_unique<Impl>() }
{
    const win32::DpiCalls& dpi { win32::DpiCalls::system() };
    if (!dpi.checkOrExplain())
        std::exit(1);
    // The program's manifest makes it aware of each screen's resolution before anything runs;
    // a program built without it, a test's, asks here. Refused when already chosen.
    if (dpi.setProcessDpiAwarenessContext)
        dpi.setProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    if (!win32::registerWindowClasses()) {
        std::fprintf(
            stderr, "korvane: cannot register the window classes (error %lu)\n", GetLastError());
        std::exit(1);
    }
    // Without a desktop to show them on, the system makes no window at all.
    const HWND probe = CreateWindowExW(0, win32::OwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
        nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!probe) {
        std::fprintf(stderr, "korvane: cannot open a window: there is no desktop to show it on\n");
        std::exit(1);
    }
    DestroyWindow(probe);
    if (!win32::ScreenDepth::checkOrExplain())
        std::exit(1);
}

Application::~Application() = default;

int Application::exec()
{
    for (;;) {
        win32::waitForMessageOrTick();
        win32::tickDueTimers();
        if (const auto code = win32::runPendingMessages())
            return *code;
    }
}

void endProgram()
{
    // Nothing may run after this: the process ends here once what it has written is out.
    std::fflush(stdout);
    std::fflush(stderr);
    ExitProcess(0);
}

} // namespace platform
