#include "platform/win32/system/DpiCalls.h"

#include "platform/win32/controls/Text.h"

#include <cstdio>

namespace platform::win32 {

namespace {

template<typename Call> Call lookUp(HMODULE module, const char* name)
{
    // A pointer to a function of another type is what GetProcAddress gives for every export.
    return module ? reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                  : nullptr;
}

} // namespace

DpiCalls::DpiCalls(HMODULE user32)
    : dpiForSystem { lookUp<DpiForSystem>(user32, "GetDpiForSystem") }
    , dpiForWindow { lookUp<DpiForWindow>(user32, "GetDpiForWindow") }
    , systemMetricsForDpi { lookUp<SystemMetricsForDpi>(user32, "GetSystemMetricsForDpi") }
    , adjustWindowRectExForDpi { lookUp<AdjustWindowRectExForDpi>(
          user32, "AdjustWindowRectExForDpi") }
    , setProcessDpiAwarenessContext { lookUp<SetProcessDpiAwarenessContext>(
          user32, "SetProcessDpiAwarenessContext") }
{ }

const DpiCalls& DpiCalls::system()
{
    // The program links user32.dll, so it is loaded before anything here runs.
    static const DpiCalls calls { GetModuleHandleW(L"user32.dll") };
    return calls;
}

std::vector<std::string> DpiCalls::missing() const
{
    std::vector<std::string> names;
    if (!dpiForSystem)
        names.emplace_back("GetDpiForSystem");
    if (!dpiForWindow)
        names.emplace_back("GetDpiForWindow");
    if (!systemMetricsForDpi)
        names.emplace_back("GetSystemMetricsForDpi");
    if (!adjustWindowRectExForDpi)
        names.emplace_back("AdjustWindowRectExForDpi");
    return names;
}

std::string DpiCalls::requirement(const std::vector<std::string>& missing)
{
    std::string names;
    for (const std::string& name : missing)
        names += (names.empty() ? "" : ", ") + name;
    return "Korvane needs Windows 10, version 1607 or later. It sizes its window for each "
           "screen's resolution with calls that this Windows does not have: "
        + names + " (user32.dll).";
}

bool DpiCalls::checkOrExplain() const
{
    const std::vector<std::string> names { missing() };
    if (names.empty())
        return true;
    const std::string text { requirement(names) };
    // Started from a console, the line is the only part that is seen there. Neither result is
    // examined: the program ends either way, and has no other way left to say why.
    static_cast<void>(std::fprintf(stderr, "korvane: %s\n", text.c_str()));
    static_cast<void>(MessageBoxW(nullptr, toWide(text).c_str(), L"Korvane", MB_OK | MB_ICONERROR));
    return false;
}

} // namespace platform::win32
