// The program as it runs on a real X server with the real clock: how regular its steps are with
// the 1 ms timer live, and, from outside, what it costs the machine. Figures only; the exit status
// says whether anything could be measured, never whether a target was met.

#include "app/OscilloscopeForm.h"
#include "bench/Figures.h"
#include "bench/PaintCostReport.h"
#include "bench/ProcessProbe.h"
#include "bench/RecordedSweep.h"
#include "platform/runtime/Point.h"
#include "platform/system/Application.h"
#include "platform/system/EventPump.h"
#include "platform/system/SystemCalls.h"
#include "platform/testing/ControlState.h"
#include "platform/testing/TestSeams.h"
#include "platform/testing/UserActions.h"
#include "tests/testing/Launcher.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t PeriodsWanted { 200 };
constexpr double StepPeriodMs { 50 };
constexpr double MedianTargetMs { 50.5 };
constexpr double P99TargetMs { 52 };
// Long enough for the window manager to map and the toolkit to paint the window.
constexpr auto ShowTime { 500ms };
// Ends a sweep that does not reach its count, so that the run reports what it has.
constexpr std::uint64_t GiveUpNanoseconds { 60'000'000'000 };
constexpr int PointerQueries { 2000 };

std::uint64_t bootTimeNanoseconds()
{
    timespec now {};
    // Cannot fail for a clock the kernel has had since 2.6.39; the result is not examined.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000U
        + static_cast<std::uint64_t>(now.tv_nsec);
}

struct StepStart
{
    std::uint32_t tick { 0 };
    std::uint64_t nanoseconds { 0 };
    std::uint64_t pass { 0 };
};

// Passes the real clock through and tells each step's start from the pattern of readings: a step
// reads the clock three times with no pump between, while its wait pumps before every reading.
// Only the last three readings of a run are kept, since the wait reads the clock thousands of
// times a step.
class SweepRecorder final : public platform::TickSource, public platform::PumpObserver
{
public:
    explicit SweepRecorder(platform::CommandButton& end)
        : m_end { end }
    { }

    std::uint32_t millisecondsSinceStart() override
    {
        const std::uint64_t now = bootTimeNanoseconds();
        if (m_passesSinceReading == 1 && m_readings > 0)
            m_longestWaitPass = std::max(m_longestWaitPass, now - m_recent[2].nanoseconds);
        m_recent[0] = m_recent[1];
        m_recent[1] = m_recent[2];
        m_recent[2] = { static_cast<std::uint32_t>(now / 1'000'000U), now, m_passes };
        ++m_run;
        ++m_readings;
        m_passesSinceReading = 0;
        return m_recent[2].tick;
    }

    void beforePass() override
    {
        ++m_passes;
        ++m_passesSinceReading;
        if (m_run >= 3)
            m_starts.push_back(m_recent[0]);
        m_run = 0;
        if (!m_endPosted && (m_starts.size() > PeriodsWanted || gaveUp())) {
            // Handled in this same pass: the step under way finishes its wait, and no other
            // step begins.
            platform::testing::postClick(m_end);
            m_endPosted = true;
        }
    }

    const std::vector<StepStart>& starts() const { return m_starts; }
    double longestWaitPassMs() const { return static_cast<double>(m_longestWaitPass) / 1e6; }

private:
    bool gaveUp() const
    {
        return !m_starts.empty()
            && bootTimeNanoseconds() - m_starts.front().nanoseconds > GiveUpNanoseconds;
    }

    platform::CommandButton& m_end;
    StepStart m_recent[3] {};
    std::size_t m_run { 0 };
    std::uint64_t m_readings { 0 };
    std::uint64_t m_passes { 0 };
    std::uint64_t m_passesSinceReading { 0 };
    std::uint64_t m_longestWaitPass { 0 };
    std::vector<StepStart> m_starts;
    bool m_endPosted { false };
};

void pumpFor(Clock::duration span)
{
    const auto until = Clock::now() + span;
    while (Clock::now() < until) {
        platform::pumpEvents();
        std::this_thread::sleep_for(1ms);
    }
}

struct Periods
{
    std::vector<double> fromTicks;
    std::vector<double> fromClock;
    std::vector<double> passes;
};

Periods periodsOf(const std::vector<StepStart>& starts)
{
    Periods periods;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        periods.fromTicks.push_back(static_cast<double>(starts[i].tick - starts[i - 1].tick));
        periods.fromClock.push_back(
            static_cast<double>(starts[i].nanoseconds - starts[i - 1].nanoseconds) / 1e6);
        periods.passes.push_back(static_cast<double>(starts[i].pass - starts[i - 1].pass));
    }
    return periods;
}

void printPeriods(const char* what, const std::vector<double>& periods, const char* format)
{
    std::printf("  %-34s median ", what);
    std::printf(format, bench::median(periods));
    std::printf("   p99 ");
    std::printf(format, bench::percentile(periods, 0.99));
    std::printf("   max ");
    std::printf(format, bench::maximum(periods));
    std::printf(" ms\n");
}

void reportSweep(const SweepRecorder& recorder)
{
    const Periods periods = periodsOf(recorder.starts());
    std::printf("  %-34s %zu (against a %.0f ms period)\n", "periods measured",
        periods.fromClock.size(), StepPeriodMs);
    printPeriods("from the tick count (1 ms steps)", periods.fromTicks, "%6.0f");
    printPeriods("from the clock at t0 (ns steps)", periods.fromClock, "%6.3f");
    const double median = bench::median(periods.fromClock);
    const double p99 = bench::percentile(periods.fromClock, 0.99);
    std::printf("  %-34s median <= %.1f ms: %s;  p99 <= %.0f ms: %s\n", "targets", MedianTargetMs,
        bench::verdict(median <= MedianTargetMs), P99TargetMs, bench::verdict(p99 <= P99TargetMs));
    std::printf("  %-34s median %.0f   min %.0f\n", "pump passes per step",
        bench::median(periods.passes), bench::percentile(periods.passes, 0));
    std::printf("  %-34s %.3f ms\n", "longest pump pass in a wait", recorder.longestWaitPassMs());
}

// What every tick of the 1 ms timer pays to read the pointer, without the timer around it. The
// pointer lies still here, as in the idle figure.
void reportPointerQuery()
{
    std::vector<double> times;
    platform::Point point;
    for (int i = 0; i < PointerQueries; ++i) {
        const auto start = Clock::now();
        // Only the time of the call counts here; a failure would show as a short one.
        static_cast<void>(platform::GetCursorPos(point));
        times.push_back(bench::microseconds(Clock::now() - start));
    }
    std::printf("  %-34s median %.1f µs   p99 %.1f µs (%d calls)\n", "GetCursorPos, pointer still",
        bench::median(times), bench::percentile(times, 0.99), PointerQueries);
}

bool measureStepPeriod()
{
    platform::Application application;
    OscilloscopeForm form;
    form.show();
    pumpFor(ShowTime);
    std::printf("\nstep period, %zu steps of a sweep in this process (real clock, live 1 ms "
                "timer, plot %.0f x %.0f px)\n",
        PeriodsWanted, form.Signal.innerWidth(), form.Signal.innerHeight());
    SweepRecorder recorder { platform::testing::member(form.cmdBtn, 1) };
    bench::runRecordedSweep(form, recorder, recorder);
    if (recorder.starts().size() < 2) {
        std::printf("  not measured: the sweep made %zu steps\n", recorder.starts().size());
        return false;
    }
    reportSweep(recorder);
    reportPointerQuery();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(
            stderr, "korvane_run_bench: needs an X server; bench/run-bench.sh gives it one\n");
        return 1;
    }
    // The figures are about the program on X, the children included; an inherited choice of
    // another platform would void them.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Line by line, so that a run cut short still shows what it measured.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("korvane_run_bench: the real program on X server %s, real clock\n", display);
    bool measured { false };
    if (argc > 1)
        measured = bench::probeProcess(*harness::makeLauncher("native", argv[1]));
    else
        std::printf("\nprocess figures: not measured, no path to korvane given\n");
    // Its programs lie beside this one.
    measured = bench::reportPaintCost(std::filesystem::read_symlink("/proc/self/exe").parent_path())
        || measured;
    // After the process figures, so that no window of this process shares the server with them.
    measured = measureStepPeriod() || measured;
    return measured ? 0 : 1;
}
