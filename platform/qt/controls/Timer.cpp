#include "platform/controls/Timer.h"

#include "platform/qt/controls/TimerImpl.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/seams/Seams.h"

namespace platform {

Timer::Timer(Window&, std::int32_t intervalMilliseconds)
    : m_impl { std::make_unique<Impl>() }
{
    // The toolkit asks the system for a timer only when it starts; only a test refuses one here.
    if (refused(Creation::Timer))
        raiseToolkitError("no timer");
    // A coarse timer may fire up to 5% late; the sampler asks for every millisecond.
    m_impl->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(
        &m_impl->timer, &QTimer::timeout, &m_impl->timer, [impl = m_impl.get()] { impl->tick(); });
    setInterval(intervalMilliseconds);
}

Timer::~Timer() = default;

void Timer::setInterval(std::int32_t milliseconds)
{
    if (milliseconds < 0)
        raiseToolkitError("invalid timer interval");
    m_impl->timer.setInterval(milliseconds);
    m_interval = milliseconds;
    if (!seams().timersHeld)
        m_impl->timer.start();
}

void Timer::onTick(std::function<void()> handler) { m_impl->tickHandler = std::move(handler); }

} // namespace platform
