#include "platform/win32/system/Startup.h"

#include "platform/win32/Win32.h"
#include "platform/win32/controls/WindowClasses.h"
#include "platform/win32/system/DpiCalls.h"
#include "platform/win32/system/ScreenDepth.h"
#include "platform/win32/system/StartRefusal.h"

#include <string>

namespace platform::win32 {

namespace {

void checkSystemCalls(const DpiCalls& calls)
{
    if (const std::string missing { calls.problem() }; !missing.empty())
        refuse(missing);
}

void awareOfEachScreen(const DpiCalls& calls)
{
    // The program's manifest makes it aware of each screen's resolution before anything runs;
    // a program built without it, a test's, asks here. Refused when already chosen.
    if (calls.setProcessDpiAwarenessContext)
        calls.setProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

void registerClasses()
{
    if (registerWindowClasses())
        return;
    const DWORD error { GetLastError() };
    refuse("cannot register the window classes (error " + std::to_string(error) + ")");
}

void checkDesktop()
{
    if (systemMakesWindows())
        return;
    // The system's code tells a missing display (under Wine its driver then fails to load: 126)
    // from a rarer failure to make the window.
    const DWORD error { GetLastError() };
    std::string problem { "cannot open a window: there is no desktop to show it on" };
    if (error != ERROR_SUCCESS)
        problem += " (error " + std::to_string(error) + ")";
    refuseWithoutABox(problem);
}

void checkScreenDepth()
{
    if (const std::string shallow { ScreenDepth::problem() }; !shallow.empty())
        refuse(shallow);
}

} // namespace

void startUp()
{
    const DpiCalls& calls { DpiCalls::system() };
    checkSystemCalls(calls);
    awareOfEachScreen(calls);
    registerClasses();
    checkDesktop();
    checkScreenDepth();
}

} // namespace platform::win32
