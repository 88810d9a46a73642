#pragma once

#include "platform/win32/Win32.h"

#include <string>
#include <vector>

namespace platform::win32 {

// The calls that came after Windows 7 and that the program cannot do without: those for each
// screen's own resolution, which came with Windows 10, version 1607, and the one that gives a
// thread's stack, which came with Windows 8. They are looked up when the program starts rather
// than imported, so that an older Windows still loads the program and can be told what it needs,
// instead of refusing the file with a loader error that names a missing entry point.
class DpiCalls final
{
public:
    using DpiForSystem = UINT(WINAPI*)();
    using DpiForWindow = UINT(WINAPI*)(HWND);
    using SystemMetricsForDpi = int(WINAPI*)(int, UINT);
    using AdjustWindowRectExForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    using SetProcessDpiAwarenessContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    using CurrentThreadStackLimits = VOID(WINAPI*)(PULONG_PTR, PULONG_PTR);

    // The calls as the given modules export them; those they lack stay null.
    DpiCalls(HMODULE user32, HMODULE kernel32);

    // The process's own, from the user32.dll and kernel32.dll it has loaded.
    static const DpiCalls& system();

    // The names of the needed calls that the modules lack, in the order they are looked up.
    std::vector<std::string> missing() const;
    // What the user is told when calls are missing: what Windows the program needs, and which
    // calls of which module this one lacks.
    static std::string requirement(const std::vector<std::string>& missing);
    // What the user is told of these calls (requirement()); empty when none is missing. The
    // start-up refuses with it (Startup.h).
    std::string problem() const;

    DpiForSystem dpiForSystem { nullptr };
    DpiForWindow dpiForWindow { nullptr };
    SystemMetricsForDpi systemMetricsForDpi { nullptr };
    AdjustWindowRectExForDpi adjustWindowRectExForDpi { nullptr };
    // Version 1703 and later; the program's manifest asks for the same, so an older Windows
    // does without it.
    SetProcessDpiAwarenessContext setProcessDpiAwarenessContext { nullptr };
    // From kernel32.dll.
    CurrentThreadStackLimits currentThreadStackLimits { nullptr };
};

} // namespace platform::win32
