#pragma once

#include "tests/testing/ChildProcess.h"
#include "tests/testing/XDisplay.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace harness {

struct Launch
{
    // What follows the program's name on its command line.
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    // Empty paths: its output is dropped, and it runs in the caller's working directory.
    std::filesystem::path stderrPath;
    std::filesystem::path workingDirectory;
    // Standard streams (0, 1, 2) that it starts without, as after `2>&-` in a shell.
    std::vector<int> closedStreams {};
    // The stack limit that the program starts under, as `ulimit -s` sets it; empty for the
    // caller's own.
    std::optional<int> stackKilobytes {};
    // The screen's resolution. Qt reads it from the display; Wine takes it from its prefix, so the
    // Windows build is started in a prefix made for it.
    int dpi { 96 };
    // Standard error a pipe whose reader has gone, as in `korvane 2>&1 | true` once true ends.
    bool brokenStandardError { false };
};

// Which build a launcher starts, for the few checks whose expectations differ between them.
enum class Build
{
    Linux,
    WindowsUnderWine,
};

struct LauncherOptions
{
    // Where a launcher keeps what outlasts a run, such as Wine's prefixes, which take seconds to
    // make; empty: the run's scratch directory.
    std::filesystem::path stateDirectory;
};

// How one build of the program is started and how its window is told apart from every other on
// the display. Everything that drives the real program starts it through one of these, so that
// another build runs the same checks by another launcher alone.
class Launcher
{
public:
    virtual ~Launcher() = default;

    virtual std::unique_ptr<Child> start(const Launch& launch) const = 0;
    // The program's main window if it exists yet, shown or not.
    virtual std::optional<xcb_window_t> findWindow(
        const XDisplay& display, const Child& program) const = 0;
    // What is started, for messages.
    virtual std::string describe() const = 0;
    virtual Build build() const = 0;
};

// The command line run under the stack limit, if one is given: a shell sets it and becomes the
// command, which keeps the shell's process.
std::vector<std::string> underStackLimit(
    std::vector<std::string> argv, const std::optional<int>& kilobytes);

// Waits until the program's main window is shown, and gives it. Throws when the program ends or
// shows nothing within the timeout.
xcb_window_t awaitWindow(
    const Launcher& launcher, const XDisplay& display, Child& program, Milliseconds timeout);

// The launcher of a kind, as a command line names it; null for a kind that is not known.
// "native" runs the program file itself, "wine" runs a Windows program file under Wine.
std::unique_ptr<Launcher> makeLauncher(const std::string& kind,
    const std::filesystem::path& program, const LauncherOptions& options = {});

} // namespace harness
