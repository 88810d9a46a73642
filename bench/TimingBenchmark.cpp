// How the system's clock and timer serve the program, measured with the real clock through the
// platform layer alone, so that every backend prints the same figures: the steps of the tick
// count, the period of a 1 ms timer when the program is idle and while a sweep pumps, and the
// period of the real sweep's steps. Figures only; nothing here fails on speed.

#include "app/OscilloscopeForm.h"
#include "bench/Figures.h"
#include "bench/IdleLoopFloor.h"
#include "bench/RecordedSweep.h"
#include "platform/Backend.h"
#include "platform/controls/Timer.h"
#include "platform/controls/Window.h"
#include "platform/system/Application.h"
#include "platform/system/EventPump.h"
#include "platform/system/SystemCalls.h"
#include "platform/testing/ControlState.h"
#include "platform/testing/TestSeams.h"
#include "platform/testing/UserActions.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int TimerTicksWanted { 2000 };
constexpr std::size_t StepsWanted { 100 };
constexpr auto TickCountSpan { 1s };
// Ends a sweep that does not reach its count, so that the run reports what it has.
constexpr auto GiveUpAfter { 30s };

void printFigures(const char* what, const std::vector<double>& samples, const char* unit)
{
    std::printf("  %-40s median %7.2f %s   p99 %7.2f %s   max %7.2f %s   (%zu)\n", what,
        bench::median(samples), unit, bench::percentile(samples, 0.99), unit,
        bench::maximum(samples), unit, samples.size());
}

std::vector<double> intervalsMs(const std::vector<Clock::time_point>& times)
{
    std::vector<double> intervals;
    for (std::size_t i = 1; i < times.size(); ++i)
        intervals.push_back(bench::milliseconds(times[i] - times[i - 1]));
    return intervals;
}

void measureTickCount()
{
    std::vector<double> increments;
    std::int32_t last = platform::GetTickCount();
    const auto until = Clock::now() + TickCountSpan;
    while (Clock::now() < until) {
        const std::int32_t now = platform::GetTickCount();
        if (now != last)
            increments.push_back(static_cast<double>(static_cast<std::uint32_t>(now - last)));
        last = now;
    }
    printFigures("tick count: each increment", increments, "ms");
}

// The idle event loop ends when the window is closed, so the last tick closes it.
void measureIdleTimer(platform::Application& application)
{
    platform::Window window { "Korvane timing", 3000, 1500 };
    platform::Timer timer { window, 1 };
    std::vector<Clock::time_point> ticks;
    timer.onTick([&] {
        ticks.push_back(Clock::now());
        if (ticks.size() == TimerTicksWanted)
            platform::testing::postClose(window);
    });
    window.show();
    static_cast<void>(application.exec());
    printFigures("1 ms timer, idle event loop", intervalsMs(ticks), "ms");
}

// Passes the real pointer through and notes when the form's timer read it; once enough ticks
// have read it, prints what the idle form cost and closes it, which ends the program.
class IdleReadings final : public platform::PointerSource
{
public:
    IdleReadings(OscilloscopeForm& form, const bench::IdleLoopCost& floor)
        : m_form { form }
        , m_floor { floor }
        , m_cpuStart { bench::processCpuSeconds() }
        , m_start { Clock::now() }
    { }

    platform::Point position() override
    {
        if (m_ticks.size() < TimerTicksWanted) {
            m_ticks.push_back(Clock::now());
            if (m_ticks.size() == TimerTicksWanted) {
                report();
                platform::testing::postClose(m_form.window);
            }
        }
        platform::Point point;
        // A failed read leaves the point as it was, as the system's would.
        static_cast<void>(platform::backend::readPointer(point));
        return point;
    }

private:
    void report() const
    {
        const double wall = std::chrono::duration<double> { Clock::now() - m_start }.count();
        const double share = (bench::processCpuSeconds() - m_cpuStart) / wall * 100;
        // Each tick reads the pointer once, for both read-outs.
        printFigures("1 ms timer, the program's form idle", intervalsMs(m_ticks), "ms");
        std::printf(
            "  %-40s %7.2f %% of one core (this process)\n", "the form idle, pointer still", share);
        if (m_floor.wallSeconds <= 0 || m_floor.cpuSeconds <= 0)
            return;
        const double floorShare = m_floor.cpuSeconds / m_floor.wallSeconds * 100;
        printFigures("floor: its mechanism alone, timer period", m_floor.intervalsMs, "ms");
        std::printf("  %-40s %7.2f %% of one core;  the form idle is %.2f x the floor\n",
            "floor: its mechanism alone", floorShare, share / floorShare);
    }

    OscilloscopeForm& m_form;
    const bench::IdleLoopCost& m_floor;
    double m_cpuStart { 0 };
    Clock::time_point m_start;
    std::vector<Clock::time_point> m_ticks;
};

// Last of all: the form's close ends the program.
void measureIdleForm(platform::Application& application, const bench::IdleLoopCost& floor)
{
    OscilloscopeForm form;
    form.show();
    platform::pumpEvents();
    IdleReadings readings { form, floor };
    platform::testing::setPointerSource(&readings);
    static_cast<void>(application.exec());
}

void measurePumpedTimer()
{
    platform::Window window { "Korvane timing", 3000, 1500 };
    platform::Timer timer { window, 1 };
    std::vector<Clock::time_point> ticks;
    timer.onTick([&] { ticks.push_back(Clock::now()); });
    window.show();
    while (ticks.size() < TimerTicksWanted)
        platform::pumpEvents();
    printFigures("1 ms timer, pump spinning as a sweep's wait", intervalsMs(ticks), "ms");
}

// Passes the system's tick count through and tells each step's start from the pattern of
// readings: a step reads the count three times with no pump between, its wait once per pump.
class StepRecorder final : public platform::TickSource, public platform::PumpObserver
{
public:
    explicit StepRecorder(platform::CommandButton& end)
        : m_end { end }
    { }

    std::uint32_t millisecondsSinceStart() override
    {
        if (m_readingsSincePass++ == 0)
            m_firstReading = Clock::now();
        return platform::backend::millisecondsSinceStart();
    }

    void beforePass() override
    {
        if (m_readingsSincePass >= 3)
            m_starts.push_back(m_firstReading);
        m_readingsSincePass = 0;
        const bool enough = m_starts.size() > StepsWanted
            || (!m_starts.empty() && Clock::now() - m_starts.front() > GiveUpAfter);
        if (enough && !m_endPosted) {
            platform::testing::postClick(m_end);
            m_endPosted = true;
        }
    }

    const std::vector<Clock::time_point>& starts() const { return m_starts; }

private:
    platform::CommandButton& m_end;
    int m_readingsSincePass { 0 };
    Clock::time_point m_firstReading;
    std::vector<Clock::time_point> m_starts;
    bool m_endPosted { false };
};

void measureSteps()
{
    OscilloscopeForm form;
    form.show();
    StepRecorder recorder { platform::testing::member(form.cmdBtn, 1) };
    bench::runRecordedSweep(form, recorder, recorder);
    printFigures("sweep step (50 ms asked, 1 ms timer live)", intervalsMs(recorder.starts()), "ms");
}

} // namespace

int main()
{
    platform::Application application;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("korvane_timing_bench: the real clock and timers, through the platform layer\n");
    measureTickCount();
    measurePumpedTimer();
    measureSteps();
    measureIdleTimer(application);
    // The floor just before the form, so that both meet the machine alike.
    const bench::IdleLoopCost floor = bench::idleLoopFloor(TimerTicksWanted);
    measureIdleForm(application, floor);
    return 0;
}
