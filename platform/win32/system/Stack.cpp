#include "platform/Backend.h"
#include "platform/win32/Win32.h"
#include "platform/win32/system/DpiCalls.h"

#include <cstdint>

namespace platform::backend {

namespace {

constexpr ULONG PageBytes { 4096 };

} // namespace

std::size_t stackBytesLeft()
{
    // The thread's stack reservation, which its stack grows down into as it is touched. Its
    // lowest pages are not for use: a guard page, and the room the system keeps for the handler
    // of a stack overflow.
    ULONG_PTR lowest { 0 };
    ULONG_PTR highest { 0 };
    // Looked up rather than imported; the program does not start where it is missing.
    win32::DpiCalls::system().currentThreadStackLimits(&lowest, &highest);
    ULONG guarantee { 0 };
    // Asked with 0, it changes nothing and answers with the room kept now; when it cannot tell,
    // the guard page alone is kept back.
    SetThreadStackGuarantee(&guarantee);
    const std::uintptr_t floor = lowest + PageBytes + guarantee;
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return lowest != 0 && here > floor ? here - floor : 0;
}

} // namespace platform::backend
