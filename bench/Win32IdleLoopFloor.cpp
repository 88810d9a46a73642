// The floor on Windows: the program's own mechanism, a high-resolution waitable timer and
// MsgWaitForMultipleObjectsEx, with nothing of the program around it.

#include "bench/IdleLoopFloor.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <windows.h>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// A 1 ms period, in the timer's units of 100 ns, negative for a time relative to now.
constexpr LONGLONG DueIn { -10'000 };
constexpr LONG PeriodMs { 1 };
// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, as the program asks for it; older headers lack the name.
constexpr DWORD HighResolution { 0x00000002 };

double seconds(const FILETIME& time)
{
    const ULONGLONG units = (ULONGLONG { time.dwHighDateTime } << 32) | time.dwLowDateTime;
    return static_cast<double>(units) / 1e7;
}

void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

double processCpuSeconds()
{
    FILETIME created {};
    FILETIME ended {};
    FILETIME kernel {};
    FILETIME user {};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user))
        return 0;
    return seconds(kernel) + seconds(user);
}

IdleLoopCost idleLoopFloor(int ticks)
{
    const HWND window = CreateWindowExW(0, L"STATIC", L"Korvane idle floor",
        WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 150, nullptr, nullptr, nullptr, nullptr);
    const HWND box = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10, 10,
        120, 22, window, nullptr, nullptr, nullptr);
    const HANDLE timer = CreateWaitableTimerExW(
        nullptr, nullptr, HighResolution, TIMER_MODIFY_STATE | SYNCHRONIZE);
    IdleLoopCost cost;
    LARGE_INTEGER due {};
    due.QuadPart = DueIn;
    if (!window || !box || !timer
        || !SetWaitableTimer(timer, &due, PeriodMs, nullptr, nullptr, FALSE)) {
        std::printf("  the floor's window or timer could not be made\n");
        return cost;
    }
    pumpMessages();
    std::wstring shown;
    const double cpuBefore = processCpuSeconds();
    const auto start = Clock::now();
    auto last = start;
    for (int tick = 0; tick < ticks;) {
        const DWORD woken
            = MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken == WAIT_OBJECT_0) {
            const auto now = Clock::now();
            cost.intervalsMs.push_back(
                std::chrono::duration<double, std::milli> { now - last }.count());
            last = now;
            ++tick;
            POINT pointer {};
            // A failed read leaves the last position, as the program's does.
            GetCursorPos(&pointer);
            const std::wstring text = std::to_wstring(pointer.x);
            if (text != shown) {
                SetWindowTextW(box, text.c_str());
                shown = text;
            }
        }
        pumpMessages();
    }
    cost.wallSeconds = std::chrono::duration<double> { Clock::now() - start }.count();
    cost.cpuSeconds = processCpuSeconds() - cpuBefore;
    if (!cost.intervalsMs.empty())
        cost.intervalsMs.erase(cost.intervalsMs.begin());
    // Each fails only for what is already gone.
    CloseHandle(timer);
    DestroyWindow(window);
    return cost;
}

} // namespace bench
