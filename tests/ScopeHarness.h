#pragma once

#include "platform/runtime/Point.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/testing/TestSeams.h"
#include "tests/Timeline.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace korvane::testing {

// A tick count that moves only when the test moves it.
class FakeClock final : public platform::TickSource
{
public:
    explicit FakeClock(Timeline& timeline)
        : m_timeline { timeline }
    { }

    std::uint32_t millisecondsSinceStart() override
    {
        m_timeline.readingTaken();
        return now;
    }

    std::uint32_t now { 0 };

private:
    Timeline& m_timeline;
};

class FakePointer final : public platform::PointerSource
{
public:
    platform::Point position() override { return at; }

    platform::Point at { 0, 0 };
};

// Scripts the event pump: every pass moves the clock on by `millisecondsPerPass`, then runs what
// the test put at that pass (counted from 1), so what it posts is handled in the same pass.
class PumpScript final : public platform::PumpObserver
{
public:
    PumpScript(FakeClock& clock, Timeline& timeline)
        : m_clock { clock }
        , m_timeline { timeline }
    { }

    void beforePass() override;

    void at(int pass, std::function<void()> action)
    {
        m_actions[pass].push_back(std::move(action));
    }
    // Runs at every pass, after the clock has moved and before that pass's own actions.
    std::function<void()> eachPass;
    int passes() const { return m_passes; }

    std::uint32_t millisecondsPerPass { 1 };
    // A sweep that never ends would hang the test; past this many passes the pump throws, which
    // ends the running handler and shows up as a reported error.
    int passLimit { 200000 };

private:
    FakeClock& m_clock;
    Timeline& m_timeline;
    int m_passes { 0 };
    std::map<int, std::vector<std::function<void()>>> m_actions;
};

class ErrorLog final : public platform::ErrorReporter
{
public:
    void report(const platform::RuntimeError& error) override;

    std::vector<platform::ErrorKind> kinds;
    std::vector<std::string> messages;
};

// Replaces the clock, the pointer, the pump's scheduling and the error report for one test, and
// holds the timers so that every tick is one the test posted.
class ScopeHarness final
{
public:
    ScopeHarness();
    ~ScopeHarness();

    ScopeHarness(const ScopeHarness&) = delete;
    ScopeHarness& operator=(const ScopeHarness&) = delete;

    // First, since the clock and the script tell it what they see.
    Timeline timeline;
    FakeClock clock { timeline };
    FakePointer pointer;
    PumpScript script { clock, timeline };
    ErrorLog errors;
};

// With the clock moving 1 ms a pass, a sweep started in pass 1 draws its graticule in passes 2
// to 11, and its step k (from 0) takes the 50 passes after pass 11 + 50 k: the pump after the
// scroll, then 49 passes of the wait.
inline constexpr int GraticulePasses { 10 };
inline constexpr int PassesPerStep { 50 };
// A sweep started in a later pass runs the same way from there.
constexpr int firstPassOfStep(int step, int startPass = 1)
{
    return startPass + GraticulePasses + PassesPerStep * step + 1;
}
constexpr int lastPassOfStep(int step, int startPass = 1)
{
    return firstPassOfStep(step + 1, startPass) - 1;
}

} // namespace korvane::testing
