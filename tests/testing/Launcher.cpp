/*
 * Makes the launcher for a named kind, wraps a command line in a shell that sets its stack limit,
 * and polls until a started program has a viewable window, leaving it to the launcher to tell
 * which window that is.
 */
#include "tests/testing/Launcher.h"

#include "tests/testing/NativeLauncher.h"
#include "tests/testing/WineLauncher.h"

#include <stdexcept>

namespace harness {

namespace {

constexpr Milliseconds PollInterval { 5 };

} // namespace

std::vector<std::string> underStackLimit(
    std::vector<std::string> argv, const std::optional<int>& kilobytes)
{
    // The shell takes the first word after its script as $0 and the rest as $@, so {prog, a} with
    // 8192 runs ulimit -s 8192 and then prog a. If the limit cannot be set, the && keeps the
    // command from running.
    if (kilobytes)
        argv.insert(argv.begin(),
            { "/bin/sh", "-c",
                "ulimit -s " + std::to_string(*kilobytes) + " && exec \"$0\" \"$@\"" });
    return argv;
}

xcb_window_t awaitWindow(
    const Launcher& launcher, const XDisplay& display, Child& program, Milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto window = launcher.findWindow(display, program);
            window && display.viewable(*window))
            return *window;
        // Looking at the program on each round reports an early end at once instead of after the
        // whole timeout.
        if (const auto status = program.waitFor(Milliseconds { 0 }))
            throw std::runtime_error { launcher.describe() + " " + describeStatus(*status)
                + " before it showed its window" };
        pause(PollInterval);
    }
    throw std::runtime_error { "no window of " + launcher.describe() + " within "
        + std::to_string(timeout.count()) + " ms" };
}

std::unique_ptr<Launcher> makeLauncher(
    const std::string& kind, const std::filesystem::path& program, const LauncherOptions& options)
{
    if (kind == "native")
        return std::make_unique<NativeLauncher>(program);
    if (kind == "wine")
        return std::make_unique<WineLauncher>(program, options.stateDirectory);
    return nullptr;
}

} // namespace harness
