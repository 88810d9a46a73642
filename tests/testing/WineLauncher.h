#pragma once

#include "tests/testing/Launcher.h"
#include "tests/testing/WinePrefix.h"

#include <map>
#include <memory>

namespace harness {

// The Windows build, korvane.exe, run by Wine on the session's display. Wine takes the screen's
// resolution from its prefix rather than from the display, so each resolution has a prefix of
// its own, kept in the state directory between runs; each is made, and its server started, when
// a program first asks for that resolution, and its server is stopped when the launcher goes.
//
// The window is told apart by its title and by the class that Wine names after the program file,
// and it must belong to the launched process or to one that it started: the loader may hand the
// program on to a process of its own.
class WineLauncher final : public Launcher
{
public:
    // An empty state directory: the run's scratch directory, so the prefixes go with the run.
    WineLauncher(std::filesystem::path program, std::filesystem::path stateDirectory);

    std::unique_ptr<Child> start(const Launch& launch) const override;
    std::optional<xcb_window_t> findWindow(
        const XDisplay& display, const Child& program) const override;
    std::string describe() const override;
    Build build() const override { return Build::WindowsUnderWine; }

private:
    WinePrefix& prefixFor(int dpi) const;

    std::filesystem::path m_program;
    std::filesystem::path m_stateDirectory;
    // Started on demand by start(), which is what a launcher offers; kept for the run.
    mutable std::map<int, std::unique_ptr<WinePrefix>> m_prefixes;
};

} // namespace harness
