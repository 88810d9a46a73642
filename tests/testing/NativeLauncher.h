#pragma once

#include "tests/testing/Launcher.h"

namespace harness {

// The program file run as it is. Its window is the top-level one with the form's title whose
// _NET_WM_PID is the launched process: the toolkit also makes a hidden leader window, named
// after the program file, and another program may have a window with the same title.
class NativeLauncher final : public Launcher
{
public:
    explicit NativeLauncher(std::filesystem::path program);

    std::unique_ptr<Child> start(const Launch& launch) const override;
    std::optional<xcb_window_t> findWindow(
        const XDisplay& display, const Child& program) const override;
    std::string describe() const override { return m_program.string(); }
    Build build() const override { return Build::Linux; }

private:
    std::filesystem::path m_program;
};

} // namespace harness
