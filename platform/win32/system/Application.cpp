#include "platform/system/Application.h"

#include "platform/win32/Win32.h"
#include "platform/win32/system/MessageLoop.h"
#include "platform/win32/system/Startup.h"

#include <cstdio>

namespace platform {

struct Application::Impl
{ };

Application::Application()
    : m_impl { std::make_unique<Impl>() }
{
    win32::startUp();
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
