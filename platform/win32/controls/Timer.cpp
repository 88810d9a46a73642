#include "platform/controls/Timer.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/seams/Seams.h"
#include "platform/win32/controls/TimerImpl.h"
#include "platform/win32/controls/WindowImpl.h"

#include <algorithm>

namespace platform {

namespace {

constexpr LONGLONG HundredNanosecondsPerMillisecond { 10000 };
// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, from Windows 10 1803 on; older headers lack the name.
constexpr DWORD HighResolution { 0x00000002 };

win32::OwnedKernelHandle createTimer()
{
    // A high-resolution timer keeps to a millisecond without raising the system's timer
    // resolution; systems before it give a plain one.
    const DWORD access = TIMER_MODIFY_STATE | SYNCHRONIZE;
    if (refused(Creation::Timer))
        raiseToolkitError("no timer");
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, HighResolution, access);
    if (!timer)
        timer = CreateWaitableTimerExW(nullptr, nullptr, 0, access);
    if (!timer)
        raiseToolkitError("no timer");
    return win32::OwnedKernelHandle { timer };
}

} // namespace

Timer::Timer(Window& window, std::int32_t intervalMilliseconds)
    : m_impl { std::make_unique<Impl>() }
{
    m_impl->handle = createTimer();
    m_impl->window = &window.impl();
    // A timer that failed to be set is never ticked.
    setInterval(intervalMilliseconds);
    m_impl->window->timers.push_back(m_impl.get());
}

Timer::~Timer() { std::erase(m_impl->window->timers, m_impl.get()); }

void Timer::setInterval(std::int32_t milliseconds)
{
    if (milliseconds < 0)
        raiseToolkitError("invalid timer interval");
    // A period of 0 would fire once; the timer's fastest is a millisecond.
    const LONG period = std::max(milliseconds, 1);
    LARGE_INTEGER due {};
    due.QuadPart = -HundredNanosecondsPerMillisecond * period;
    if (!SetWaitableTimer(m_impl->handle.get(), &due, period, nullptr, nullptr, FALSE))
        raiseToolkitError("the timer could not be set");
    m_interval = milliseconds;
}

void Timer::onTick(std::function<void()> handler) { m_impl->tickHandler = std::move(handler); }

} // namespace platform
