// The program as it runs on a real X server with the real clock: how regular its steps are with
// the 1 ms timer live, and, from outside, what it costs the machine. Figures only; the exit status
// says whether anything could be measured, never whether a target was met.

#include "app/OscilloscopeForm.h"
#include "bench/Figures.h"
#include "bench/PaintCostReport.h"
#include "bench/ProcessProbe.h"
#include "bench/RecordedSweep.h"
#include "bench/SweepRecorder.h"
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
constexpr int PointerQueries { 2000 };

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

Periods periodsOf(const std::vector<bench::StepStart>& starts)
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

void reportSweep(const bench::SweepRecorder& recorder)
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
    bench::SweepRecorder recorder { platform::testing::member(form.cmdBtn, 1), PeriodsWanted };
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
