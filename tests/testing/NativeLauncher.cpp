/*
 * Spawns the program file directly, under a stack limit if one is asked for, and finds its window
 * by the process id and title set on it.
 */
#include "tests/testing/NativeLauncher.h"

#include "app/FormLayout.h"

namespace harness {

namespace {

// A window manager puts the client window one or two levels below the root.
constexpr int ClientDepth { 3 };

} // namespace

NativeLauncher::NativeLauncher(std::filesystem::path program)
    : m_program { std::move(program) }
{ }

std::unique_ptr<Child> NativeLauncher::start(const Launch& launch) const
{
    std::vector<std::string> argv { m_program.string() };
    argv.insert(argv.end(), launch.arguments.begin(), launch.arguments.end());
    // The shell that sets a stack limit replaces itself with the program, so the child's process
    // id stays the one that findWindow compares with _NET_WM_PID.
    return std::make_unique<Child>(underStackLimit(argv, launch.stackKilobytes),
        SpawnOptions { launch.environment, {}, launch.stderrPath, launch.workingDirectory, -1,
            false, launch.closedStreams, launch.brokenStandardError });
}

std::optional<xcb_window_t> NativeLauncher::findWindow(
    const XDisplay& display, const Child& program) const
{
    const auto& properties = display.properties();
    for (const xcb_window_t window : display.windows(ClientDepth)) {
        const auto owner = properties.items(window, "_NET_WM_PID");
        // The size is checked before front() is read, so a window that yields no process id is
        // passed over.
        if (owner.size() == 1 && owner.front() == static_cast<std::uint32_t>(program.pid())
            && properties.text(window, "WM_NAME") == layout::Title)
            return window;
    }
    return std::nullopt;
}

} // namespace harness
