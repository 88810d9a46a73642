#pragma once

#include "tests/testing/ChildProcess.h"
#include "tests/testing/Screen.h"

#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace harness {

// The pointer and the keyboard, worked through xdotool as a person at the display would work
// them: every event reaches the program through the X server and the window manager.
class Xdotool final
{
public:
    explicit Xdotool(std::vector<std::string> environment);

    static bool installed();

    // A press held for `pressSeconds`, then the release. Not xdotool's own click: it holds the
    // button for microseconds, and under openbox about one such click in two never reaches the
    // program; and in a chain it waits a tenth of a second after each click.
    static std::vector<std::string> clickArgs(ScreenPoint at, const std::string& pressSeconds);

    // Runs xdotool as a user would from a shell; a run that fails throws with what it said.
    void run(const std::vector<std::string>& args) const;

    void click(ScreenPoint at) const;
    // Leaves the button in the same run, so that the program sees the pointer there for as short
    // a time as a person's click takes.
    void clickThenMove(ScreenPoint at, ScreenPoint away) const;
    void movePointer(ScreenPoint to) const;
    // Keys by their X names, such as "Tab" or "alt+F4", with a short gap between them.
    void pressKeys(const std::vector<std::string>& keys) const;
    // Raises the window and gives it the keyboard, as a click on its frame would.
    void activate(xcb_window_t window) const;

private:
    std::vector<std::string> m_environment;
};

} // namespace harness
