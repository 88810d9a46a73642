// The sweep's rate when its X display lies at the far end of a slow link, as over `ssh -X`: the
// real program's form in a process of its own, its connection through a relay that holds every
// byte back for the same time each way, while the pointer moves through the server as a hand
// would move it. Each figure is printed beside the same sweep on a direct connection, measured in
// the same run. Figures only; the exit status says whether anything could be measured.
//
//   korvane_remote_bench             runs its own server and the comparison
//   korvane_remote_bench --sweep     one sweep on DISPLAY, printing its figures on one line

#include "app/OscilloscopeForm.h"
#include "bench/Figures.h"
#include "bench/RecordedSweep.h"
#include "bench/SweepRecorder.h"
#include "platform/system/Application.h"
#include "platform/system/EventPump.h"
#include "platform/testing/ControlState.h"
#include "tests/testing/DelayProxy.h"
#include "tests/testing/Scratch.h"
#include "tests/testing/XSession.h"
#include "tests/testing/Xdotool.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t PeriodsWanted { 100 };
constexpr double StepsDue { 20 };
constexpr double StepsTarget { 19.2 };
// Over the slowest link the window takes several round trips to come up; the sweep's figures
// are about what follows.
constexpr auto ShowTime { 2s };
constexpr harness::Milliseconds SweepTimeout { 120'000 };
const std::vector<int> DelaysEachWay { 0, 5, 20, 50 };

void pumpFor(Clock::duration span)
{
    const auto until = Clock::now() + span;
    while (Clock::now() < until) {
        platform::pumpEvents();
        std::this_thread::sleep_for(1ms);
    }
}

int sweepHere()
{
    platform::Application application;
    OscilloscopeForm form;
    form.show();
    pumpFor(ShowTime);
    bench::SweepRecorder recorder { platform::testing::member(form.cmdBtn, 1), PeriodsWanted };
    bench::runRecordedSweep(form, recorder, recorder);
    std::vector<double> periods;
    const auto& starts = recorder.starts();
    for (std::size_t i = 1; i < starts.size(); ++i)
        periods.push_back(
            static_cast<double>(starts[i].nanoseconds - starts[i - 1].nanoseconds) / 1e6);
    std::printf("%.3f %.3f %.3f %.3f %zu\n", recorder.stepsPerSecond(), bench::median(periods),
        bench::percentile(periods, 0.99), bench::maximum(periods), periods.size());
    return periods.empty() ? 1 : 0;
}

struct SweepFigures
{
    double stepsPerSecond { 0 };
    double medianMs { 0 };
    double p99Ms { 0 };
    double maxMs { 0 };
    std::size_t periods { 0 };
};

std::vector<std::string> withDisplay(std::vector<std::string> environment, const std::string& name)
{
    std::erase_if(
        environment, [](const std::string& entry) { return entry.starts_with("DISPLAY="); });
    environment.push_back("DISPLAY=" + name);
    return environment;
}

// Back and forth across the screen through XTest, so that the server reports raw motion as a
// hand's would make it, for as long as the sweep runs.
void movePointerWhile(const harness::Xdotool& input, harness::Child& sweep)
{
    bool right { false };
    while (sweep.running()) {
        input.movePointer(
            right ? harness::ScreenPoint { 900, 700 } : harness::ScreenPoint { 200, 150 });
        right = !right;
    }
}

std::optional<SweepFigures> sweepOn(
    const harness::XSession& session, const harness::Xdotool& input, const std::string& display)
{
    const auto output = harness::scratchPath("remote-sweep.out");
    const auto errors = harness::scratchPath("remote-sweep.err");
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    harness::Child sweep { { self.string(), "--sweep" },
        { withDisplay(session.environment(), display), output, errors, {}, -1 } };
    movePointerWhile(input, sweep);
    const auto status = sweep.waitFor(SweepTimeout);
    SweepFigures figures;
    std::istringstream line { harness::readFile(output) };
    line >> figures.stepsPerSecond >> figures.medianMs >> figures.p99Ms >> figures.maxMs
        >> figures.periods;
    if (!status || !harness::endedCleanly(*status) || !line) {
        std::printf(
            "  %-22s not measured: %s\n", display.c_str(), harness::readFile(errors).c_str());
        return std::nullopt;
    }
    return figures;
}

void printFigures(
    const std::string& what, const SweepFigures& figures, const std::optional<SweepFigures>& direct)
{
    std::printf("  %-24s %6.2f steps/s  period median %6.2f  p99 %6.2f  max %6.2f ms", what.c_str(),
        figures.stepsPerSecond, figures.medianMs, figures.p99Ms, figures.maxMs);
    if (direct && direct->stepsPerSecond > 0)
        std::printf("   %.3f x direct", figures.stepsPerSecond / direct->stepsPerSecond);
    std::printf("\n");
}

int compareLinks()
{
    harness::SessionSettings settings;
    settings.overTcp = true;
    if (const std::string missing { harness::XSession::missingTools(settings) };
        !missing.empty() || !harness::Xdotool::installed()) {
        std::printf("korvane_remote_bench: not measured, %s\n",
            missing.empty() ? "xdotool is not installed" : missing.c_str());
        return 1;
    }
    const harness::XSession session { settings };
    const harness::Xdotool input { session.environment() };
    std::printf("korvane_remote_bench: %zu steps of a sweep, pointer moving through XTest all the "
                "while; %.0f steps/s are due (target >= %.1f)\n",
        PeriodsWanted, StepsDue, StepsTarget);
    const auto direct = sweepOn(session, input, session.display().name());
    if (direct)
        printFigures("direct (local socket)", *direct, std::nullopt);
    bool measured { direct.has_value() };
    for (const int delay : DelaysEachWay) {
        const harness::DelayProxy relay { session.displayNumber(),
            harness::Milliseconds { delay } };
        session.allow(relay.displayNumber());
        const auto figures = sweepOn(session, input, relay.display());
        if (!figures)
            continue;
        measured = true;
        printFigures("link " + std::to_string(delay) + " ms each way", *figures, direct);
        std::printf("  %-24s target >= %.1f steps/s: %s\n", "", StepsTarget,
            bench::verdict(figures->stepsPerSecond >= StepsTarget));
    }
    return measured ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Line by line, so that a run cut short still shows what it measured.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc > 1 && std::string { argv[1] } == "--sweep") {
        // The figures are about the program on X.
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return sweepHere();
    }
    try {
        return compareLinks();
    } catch (const std::exception& error) {
        std::printf("korvane_remote_bench: not measured, %s\n", error.what());
        return 1;
    }
}
