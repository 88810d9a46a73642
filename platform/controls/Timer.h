#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class Window;

// A precise repeating timer. Its handler runs from the event loop or the event pump, never
// inside itself. While a test holds the timers it ticks only when the test posts a tick.
class Timer final
{
public:
    Timer(Window& window, std::int32_t intervalMilliseconds);
    ~Timer();

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setInterval(std::int32_t milliseconds);
    std::int32_t interval() const { return m_interval; }
    void onTick(std::function<void()> handler);

    struct Impl;
    // The backend's side of the control: what backends and the testing library work on.
    Impl& impl() { return *m_impl; }
    const Impl& impl() const { return *m_impl; }

private:
    std::int32_t m_interval { 0 };
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
