/*
 * Measures a program from outside: the time to its first painted plot, its CPU share while idle
 * and while sweeping, and its resident memory. Windows are found, looked at and clicked through
 * the X display, while CPU and memory come from /proc. probeProcess first alternates start-ups
 * with a bare window, then runs one session that goes through idle, sweep and exit in that order.
 * Values that could not be read travel as empty optionals to the printing functions, which report
 * them as not measured.
 */
#include "bench/ProcessProbe.h"

#include "bench/Figures.h"
#include "tests/testing/Environment.h"
#include "tests/testing/FormGeometry.h"
#include "tests/testing/Launcher.h"
#include "tests/testing/XDisplay.h"
#include "tests/testing/Xdotool.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using harness::Control;

constexpr auto PollInterval { 2ms };
constexpr auto StartUpTimeout { 10s };
// Waited out before each CPU measurement, so that the work of starting up or of the click is over
// when the span begins.
constexpr auto Settle { 1s };
// CPU time is read in clock ticks, so the span sets the resolution: at 100 ticks per second, one
// tick in 5 s is 0.2 % of a core.
constexpr auto Span { 5s };
constexpr harness::Milliseconds ExitTimeout { 5000 };
constexpr int StartUpRuns { 15 };

constexpr double StartUpTargetMs { 250 };
constexpr double IdleCpuTargetPercent { 2.5 };
constexpr double RssTargetMiB { 40 };
constexpr double TicksPerSecond { 1000 };

// The program under measurement, with what it takes to find, look at and click its window.
struct Subject
{
    // Held by reference: the display, the launcher and the input must outlive the Subject, as they
    // do in probeProcess.
    const harness::XDisplay& display;
    const harness::Launcher& launcher;
    const harness::Xdotool& input;
    harness::FormGeometry geometry;
};

harness::ScreenPoint onScreen(const Subject& subject, xcb_window_t window, harness::ClientPoint at)
{
    // Asked for on every call, so a window that has moved since the last one is still met at the
    // right place.
    const harness::ScreenRect client { subject.display.clientArea(window) };
    return { client.x + at.x, client.y + at.y };
}

// Far apart, so that a window painted only in part does not pass for painted.
bool plotIsGrey(const Subject& subject, xcb_window_t window)
{
    const harness::ClientRect plot { subject.geometry.plot() };
    // The last point mirrors the first: the rightmost column is width - 1, so width - 11 is 10
    // pixels in from it, as 10 is from the left.
    for (const auto& [x, y] : { std::pair { 10, 10 }, std::pair { plot.width / 2, plot.height / 2 },
             std::pair { plot.width - 11, plot.height - 11 } }) {
        const auto at = onScreen(subject, window, subject.geometry.inPlot(x, y));
        if (subject.display.capture({ at.x, at.y, 1, 1 }).at(0, 0) != harness::DarkGrey)
            return false;
    }
    return true;
}

std::size_t tracePixels(const Subject& subject, xcb_window_t window)
{
    const harness::ClientRect plot { subject.geometry.plot() };
    const auto origin = onScreen(subject, window, { plot.left, plot.top });
    const harness::Picture picture { subject.display.capture(
        { origin.x, origin.y, plot.width, plot.height }) };
    std::size_t count { 0 };
    // Only exact matches with the two trace colours count; a blended pixel would not.
    for (const harness::Rgb pixel : picture.pixels())
        count += pixel == harness::Green || pixel == harness::Red ? 1 : 0;
    return count;
}

// A real click through the server, as a user's would come, so that the program's own event
// handling is part of what is measured. A window that has gone makes it fail.
bool click(const Subject& subject, xcb_window_t window, Control control)
{
    try {
        subject.input.click(onScreen(subject, window, subject.geometry.clickPoint(control)));
        return true;
    } catch (const std::exception& error) {
        std::printf("  click failed: %s\n", error.what());
        return false;
    }
}

std::unique_ptr<harness::Child> startProgram(const Subject& subject)
{
    // Its messages would only break up the figures; whether it ran is seen from outside.
    return subject.launcher.start(
        { {}, harness::cleanEnvironment(subject.display.name()), {}, {} });
}

// utime + stime of a process, over all its threads, or of one thread, in seconds.
std::optional<double> cpuSeconds(const std::string& statPath)
{
    std::ifstream file { statPath };
    std::string line;
    if (!std::getline(file, line))
        return std::nullopt;
    // The name stands in parentheses and may itself hold spaces or a ')', so the fields are
    // counted from the last one in the line.
    const auto nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    // After the name come the fields from the third, the state, on; utime and stime are the
    // 14th and 15th.
    std::istringstream fields { line.substr(nameEnd + 1) };
    std::string skipped;
    // Skips fields 3 to 13, eleven in all, which leaves the stream at utime.
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    unsigned long long userTicks { 0 };
    unsigned long long systemTicks { 0 };
    fields >> userTicks >> systemTicks;
    if (!fields)
        return std::nullopt;
    // Ticks become seconds by the system's own rate: 250 ticks at 100 per second are 2.5 s.
    return static_cast<double>(userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::optional<double> cpuSeconds(pid_t pid)
{
    return cpuSeconds("/proc/" + std::to_string(pid) + "/stat");
}

struct ThreadTime
{
    std::string name;
    double seconds { 0 };
};

std::map<std::string, ThreadTime> threadTimes(pid_t pid)
{
    // Keyed by thread id, because several threads may bear the same name.
    std::map<std::string, ThreadTime> threads;
    std::error_code error;
    const std::filesystem::path tasks { "/proc/" + std::to_string(pid) + "/task" };
    // A process that has gone has no threads to list; the caller sees an empty map.
    for (const auto& task : std::filesystem::directory_iterator { tasks, error }) {
        std::ifstream comm { task.path() / "comm" };
        ThreadTime thread;
        std::getline(comm, thread.name);
        // A thread whose stat cannot be read counts as 0. In the later snapshot that makes its
        // difference zero or less, and threadShares drops it.
        thread.seconds = cpuSeconds((task.path() / "stat").string()).value_or(0);
        threads[task.path().filename().string()] = thread;
    }
    return threads;
}

std::optional<double> residentMiB(pid_t pid)
{
    std::ifstream file { "/proc/" + std::to_string(pid) + "/status" };
    for (std::string line; std::getline(file, line);) {
        // The figure follows the six characters of the label, in kB; strtod skips the blanks
        // before it and stops at the unit. 40960 kB gives 40 MiB.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024;
    }
    return std::nullopt;
}

struct Shares
{
    std::optional<double> program;
    std::optional<double> server;
    // The program's threads that used any CPU, by name, in percent of one core.
    std::vector<std::pair<std::string, double>> threads;
};

// For example, 0.1 s of CPU in 5 s of wall time is 2 %. A process with several busy threads can
// pass 100 %.
std::optional<double> share(std::optional<double> before, std::optional<double> after, double wall)
{
    if (!before || !after || wall <= 0)
        return std::nullopt;
    return (*after - *before) / wall * 100;
}

std::vector<std::pair<std::string, double>> threadShares(
    const std::map<std::string, ThreadTime>& before, const std::map<std::string, ThreadTime>& after,
    double wall)
{
    std::vector<std::pair<std::string, double>> shares;
    // Goes by the later snapshot: a thread that began during the span counts from 0, and one that
    // ended during it is absent, so the threads may add up to less than the program's own share.
    for (const auto& [id, thread] : after) {
        const auto earlier = before.find(id);
        const double used
            = thread.seconds - (earlier == before.end() ? 0 : earlier->second.seconds);
        if (used > 0)
            shares.emplace_back(thread.name, used / wall * 100);
    }
    return shares;
}

// Percent of one core over the span, for the program and, when its id is known, the X server.
Shares cpuShares(pid_t program, std::optional<pid_t> server)
{
    const auto start = Clock::now();
    const auto programBefore = cpuSeconds(program);
    const auto threadsBefore = threadTimes(program);
    const auto serverBefore = server ? cpuSeconds(*server) : std::nullopt;
    std::this_thread::sleep_for(Span);
    const auto programAfter = cpuSeconds(program);
    const auto threadsAfter = threadTimes(program);
    const auto serverAfter = server ? cpuSeconds(*server) : std::nullopt;
    // The measured time is the divisor, not Span, since the sleep can overrun and the reads take
    // time too.
    const double wall = std::chrono::duration<double> { Clock::now() - start }.count();
    return { share(programBefore, programAfter, wall), share(serverBefore, serverAfter, wall),
        threadShares(threadsBefore, threadsAfter, wall) };
}

// Given by korvane-xsession when the bench runs on a server of its own.
std::optional<pid_t> serverPid()
{
    const char* text = std::getenv("KORVANE_XSERVER_PID");
    if (!text || !*text)
        return std::nullopt;
    return static_cast<pid_t>(std::strtol(text, nullptr, 10));
}

// Times count from the spawn. The window id is kept so that measureSession can go on to click in
// the same window.
struct StartUp
{
    double mappedMs { 0 };
    double paintedMs { 0 };
    xcb_window_t window { XCB_WINDOW_NONE };
};

// The time of a poll is taken when it begins, so that what it finds is dated no earlier than it
// could have been seen.
std::optional<StartUp> waitUntilPainted(
    const Subject& subject, harness::Child& program, Clock::time_point spawned)
{
    StartUp startUp;
    bool mapped { false };
    // A pass can go through up to three stages: window found, window viewable, plot grey. The plot
    // is looked at only once the window is viewable, and a program that exits ends the wait early
    // with nothing.
    while (Clock::now() - spawned < StartUpTimeout && program.running()) {
        const auto polled = Clock::now();
        if (startUp.window == XCB_WINDOW_NONE)
            startUp.window
                = subject.launcher.findWindow(subject.display, program).value_or(XCB_WINDOW_NONE);
        if (startUp.window != XCB_WINDOW_NONE && !mapped
            && subject.display.viewable(startUp.window)) {
            mapped = true;
            startUp.mappedMs = milliseconds(polled - spawned);
        }
        if (mapped && plotIsGrey(subject, startUp.window)) {
            startUp.paintedMs = milliseconds(polled - spawned);
            return startUp;
        }
        std::this_thread::sleep_for(PollInterval);
    }
    return std::nullopt;
}

void printRuns(const char* what, const std::vector<double>& runs)
{
    std::printf("  %-28s median %7.1f ms   (runs:", what, median(runs));
    for (const double run : runs)
        std::printf(" %.1f", run);
    std::printf(")\n");
}

std::optional<StartUp> startOnce(const Subject& subject)
{
    // Taken before the launch, so that the cost of spawning is part of the figure.
    const auto spawned = Clock::now();
    const auto program = startProgram(subject);
    // The Child is destroyed on return, so only the times are of use to the caller; measureSession
    // does its own start because it needs the program to live on.
    return waitUntilPainted(subject, *program, spawned);
}

// The program and the bare window in turn, so that both meet the machine alike.
bool measureStartUp(const Subject& subject, const Subject& bare)
{
    std::printf(
        "\nstart-up, spawn to first painted plot (%d runs each after one warm-up, in turn with a "
        "bare\nwindow of the toolkit of the same size, all grey; polled every %lld ms)\n",
        StartUpRuns, static_cast<long long>(PollInterval.count()));
    std::vector<double> mapped;
    std::vector<double> painted;
    std::vector<double> barePainted;
    // Runs one pass more than StartUpRuns: 16 passes give 15 figures, as pass 0 is the warm-up and
    // is dropped.
    for (int run = 0; run <= StartUpRuns; ++run) {
        const auto startUp = startOnce(subject);
        // A failed start of the program gives up the whole measurement, warm-up included, whereas
        // a failed bare window is merely left out of its list.
        if (!startUp) {
            std::printf("  not measured: no painted window within %lld s\n",
                static_cast<long long>(StartUpTimeout.count()));
            return false;
        }
        const auto floor = startOnce(bare);
        if (run == 0)
            continue;
        mapped.push_back(startUp->mappedMs);
        painted.push_back(startUp->paintedMs);
        if (floor)
            barePainted.push_back(floor->paintedMs);
    }
    printRuns("window mapped", mapped);
    printRuns("plot painted 0x404040", painted);
    std::printf("  %-28s target <= %.0f ms: %s\n", "", StartUpTargetMs,
        verdict(median(painted) <= StartUpTargetMs));
    if (barePainted.empty()) {
        std::printf("  %-28s not measured\n", "floor: bare window painted");
        // Still true: the result tells whether the program was measured, not whether the floor was
        // or a target was met.
        return true;
    }
    printRuns("floor: bare window painted", barePainted);
    std::printf(
        "  %-28s korvane %.2f x the floor (medians)\n", "", median(painted) / median(barePainted));
    return true;
}

void printCpu(const char* what, const Shares& shares, std::optional<double> target)
{
    if (!shares.program) {
        std::printf("  %-28s not measured\n", what);
        return;
    }
    std::printf("  %-28s %6.2f %% of one core", what, *shares.program);
    if (target)
        std::printf("   target <= %.1f %%: %s", *target, verdict(*shares.program <= *target));
    std::printf("\n");
    for (const auto& [name, percent] : shares.threads)
        std::printf("  %-28s %6.2f %% of one core\n", ("  thread " + name).c_str(), percent);
    if (shares.server)
        std::printf("  %-28s %6.2f %% of one core\n", "  X server meanwhile", *shares.server);
}

void printResident(const char* what, std::optional<double> mebibytes)
{
    if (!mebibytes) {
        std::printf("  %-28s not measured\n", what);
        return;
    }
    std::printf("  %-28s %6.1f MiB   target <= %.0f MiB: %s\n", what, *mebibytes, RssTargetMiB,
        verdict(*mebibytes <= RssTargetMiB));
}

// The floor's idle figures, on the same server just before the program's: a timerfd loop of
// 1 ms that queries the pointer, beside this program.
std::optional<Shares> measureIdleFloor(const Subject& subject)
{
    // Looked for beside the running bench executable, so the working directory does not matter.
    const auto floor
        = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "korvane_idle_floor";
    try {
        harness::Child loop { { floor.string() },
            { harness::cleanEnvironment(subject.display.name()), {}, {}, {} } };
        std::this_thread::sleep_for(Settle);
        const Shares shares = cpuShares(loop.pid(), serverPid());
        // Checked after the span, because a loop that ended part-way, for want of an X server for
        // instance, would give figures too low to serve as a floor.
        if (!loop.running())
            return std::nullopt;
        loop.stop(ExitTimeout);
        return shares;
    } catch (const std::exception& error) {
        std::printf("  the idle floor could not run: %s\n", error.what());
        return std::nullopt;
    }
}

void printFloorRatio(const char* what, std::optional<double> program, std::optional<double> floor)
{
    // A floor too cheap to use up one clock tick reads as 0 and cannot be divided by.
    if (!program || !floor || *floor <= 0) {
        std::printf("  %-28s not measured\n", what);
        return;
    }
    std::printf("  %-28s %6.2f %% of one core   korvane %5.2f x the floor\n", what, *floor,
        *program / *floor);
}

void measureIdle(harness::Child& program, const std::optional<Shares>& floor)
{
    std::printf("\nidle (window shown, 1 ms sampler timer live, pointer still; %lld s)\n",
        static_cast<long long>(Span.count()));
    const Shares idle = cpuShares(program.pid(), serverPid());
    printCpu("CPU, korvane", idle, IdleCpuTargetPercent);
    printFloorRatio(
        "floor: timerfd + QueryPointer", idle.program, floor ? floor->program : std::nullopt);
    printFloorRatio("  X server meanwhile", idle.server, floor ? floor->server : std::nullopt);
    // A share of 2.5 % is 25000 µs of CPU in each second, which over 1000 ticks is 25 µs per tick.
    if (idle.program)
        std::printf("  %-28s %6.1f µs of CPU per tick\n", "  at 1000 ticks/s that is",
            *idle.program / 100 * 1e6 / TicksPerSecond);
    printResident("RSS (VmRSS)", residentMiB(program.pid()));
}

void measureSweeping(const Subject& subject, harness::Child& program, xcb_window_t window)
{
    // A failed click does not stop the measurement; the heading reports it, together with the
    // count of trace pixels, which shows whether a sweep was really drawing.
    const bool clicked = click(subject, window, Control::Start);
    std::this_thread::sleep_for(Settle);
    std::printf("\nsweeping (%lld s after Start; click %s, %zu trace pixels on screen)\n",
        static_cast<long long>(Span.count()), clicked ? "sent" : "FAILED",
        tracePixels(subject, window));
    printCpu("CPU, korvane", cpuShares(program.pid(), serverPid()), std::nullopt);
    std::printf("  %-28s (the spin wait holds a core by design)\n", "");
    printResident("RSS (VmRSS)", residentMiB(program.pid()));
}

bool measureSession(const Subject& subject)
{
    // Measured before the program starts, so that the X server's share during the floor does not
    // include serving the program.
    const std::optional<Shares> floor = measureIdleFloor(subject);
    const auto spawned = Clock::now();
    const auto program = startProgram(subject);
    const auto startUp = waitUntilPainted(subject, *program, spawned);
    if (!startUp) {
        std::printf("\nidle and sweeping: not measured, no painted window\n");
        return false;
    }
    std::this_thread::sleep_for(Settle);
    // Idle has to come before sweeping: measureSweeping clicks Start and leaves the sweep running,
    // and it is ended only by the End click below.
    measureIdle(*program, floor);
    measureSweeping(subject, *program, startUp->window);
    const bool clicked = click(subject, startUp->window, Control::End)
        && click(subject, startUp->window, Control::Exit);
    // Waited for even when a click failed, so that case can take the full ExitTimeout; ended then
    // stays false whatever the status.
    const auto status = program->waitFor(ExitTimeout);
    const bool ended { clicked && status && harness::endedCleanly(*status) };
    std::printf("  %-28s %s\n", "End, then Exit",
        ended ? "ended the program with status 0" : "did NOT end the program; it was killed");
    return true;
}

} // namespace

bool probeProcess(const harness::Launcher& launcher)
{
    const char* name = std::getenv("DISPLAY");
    try {
        const harness::XDisplay display { name ? name : "" };
        const harness::Xdotool input { harness::cleanEnvironment(display.name()) };
        const Subject subject { display, launcher, input, harness::FormGeometry { display.dpi() } };
        // Kept in a variable of its own because bare refers to it until both measurements are
        // done.
        const auto bareLauncher = harness::makeLauncher("native",
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "korvane_bare_window");
        // Shares the program's geometry, so plotIsGrey samples the same points in both windows.
        const Subject bare { display, *bareLauncher, input, subject.geometry };
        const bool startUp = measureStartUp(subject, bare);
        // Runs even if the start-up measurement failed; either one is enough for the probe to
        // count as having measured something.
        const bool session = measureSession(subject);
        return startUp || session;
    } catch (const std::exception& error) {
        std::printf("\nprocess figures: not measured, %s\n", error.what());
        return false;
    }
}

} // namespace bench
