#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/types.h>
#include <system_error>
#include <thread>

namespace bench {

// CPU time that this process's threads have used, in nanoseconds.
inline std::uint64_t ownCpuNanoseconds()
{
    timespec used {};
    // Cannot fail for the calling process's own clock; the result is not examined.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<std::uint64_t>(used.tv_sec) * 1'000'000'000U
        + static_cast<std::uint64_t>(used.tv_nsec);
}

// CPU time that another process's threads have used, in nanoseconds, from the scheduler's own
// account, which counts to the nanosecond where the tick counts of /proc/PID/stat count to 10 ms.
inline std::optional<std::uint64_t> cpuNanosecondsOf(pid_t pid)
{
    std::error_code error;
    std::uint64_t total { 0 };
    bool found { false };
    const std::filesystem::path tasks { "/proc/" + std::to_string(pid) + "/task" };
    // A process that has gone, or a kernel without scheduler statistics, gives nothing.
    for (const auto& task : std::filesystem::directory_iterator { tasks, error }) {
        std::ifstream file { task.path() / "schedstat" };
        std::uint64_t onCpu { 0 };
        if (file >> onCpu) {
            total += onCpu;
            found = true;
        }
    }
    return found ? std::optional { total } : std::nullopt;
}

// The X server that the session the bench runs on started, if it did.
inline std::optional<pid_t> benchServerPid()
{
    const char* text = std::getenv("KORVANE_XSERVER_PID");
    if (!text || !*text)
        return std::nullopt;
    return static_cast<pid_t>(std::strtol(text, nullptr, 10));
}

// Steps are this far apart, so that the server takes each one on its own as it does in a sweep,
// where they are 50 ms apart, instead of many at once from a queue; the time between is idle.
inline constexpr std::chrono::microseconds StepSpacing { 2000 };

// Sleeps out the rest of the step that began at `start`; gives the time the step was busy.
inline std::chrono::steady_clock::duration idleUntilNextStep(
    std::chrono::steady_clock::time_point start)
{
    const auto busy = std::chrono::steady_clock::now() - start;
    std::this_thread::sleep_until(start + StepSpacing);
    return busy;
}

// What the machine has spent so far: this process's CPU, the bench's X server's, and the time.
struct CostSnapshot
{
    std::uint64_t own { 0 };
    std::optional<std::uint64_t> server;
    std::chrono::steady_clock::time_point wall;
};

inline CostSnapshot costSnapshot()
{
    const auto server = benchServerPid();
    return { ownCpuNanoseconds(), server ? cpuNanosecondsOf(*server) : std::nullopt,
        std::chrono::steady_clock::now() };
}

// One line that the run bench reads back: the cost of one step, in microseconds, between two
// snapshots; the server's is -1 when it could not be watched. `busy` is the time the steps took
// in this process, the spacing left out.
inline void printCostPerStep(int width, int height, int steps, const CostSnapshot& before,
    const CostSnapshot& after, std::chrono::steady_clock::duration busy)
{
    const double perStep = 1e3 * steps;
    const double server = before.server && after.server
        ? static_cast<double>(*after.server - *before.server) / perStep
        : -1;
    std::printf("per-step width=%d height=%d steps=%d client-us=%.2f server-us=%.2f "
                "busy-us=%.2f\n",
        width, height, steps, static_cast<double>(after.own - before.own) / perStep, server,
        std::chrono::duration<double, std::micro> { busy }.count() / steps);
}

} // namespace bench
