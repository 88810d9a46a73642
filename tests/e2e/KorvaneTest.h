#pragma once

#include "PlotReading.h"
#include "Selection.h"
#include "tests/testing/ChildProcess.h"
#include "tests/testing/FormGeometry.h"
#include "tests/testing/XSession.h"
#include "tests/testing/Xdotool.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using harness::ClientPoint;
using harness::Control;
using harness::Milliseconds;
using harness::pause;
using harness::ScreenPoint;
using harness::ScreenRect;

// Polls until `condition` holds, for at most `patience`.
bool eventually(const std::function<bool()>& condition, Milliseconds patience);

// The screen that most tests run on, and the plot's inner area there.
inline constexpr int SessionDpi { 96 };
inline constexpr harness::ClientRect Plot { harness::FormGeometry { SessionDpi }.plot() };
inline constexpr int PlotWidth { Plot.width };
inline constexpr int PlotHeight { Plot.height };

// How long a program may take to work through a storm of clicks before it answers again: under
// Wine about 4 s as a rule, more than 10 s seen once in a full run. It also bounds the wait for
// the storm's last release, which the window manager's grab may hold back (awaitButtonsUp()).
inline constexpr Milliseconds StormBacklog { 40000 };
// How often, and how long apart, a window manager's key is pressed before what it does must
// have come.
inline constexpr int CloseKeyPresses { 3 };
inline constexpr Milliseconds CloseKeyAgain { 3000 };

// Starts the real program on a shared display for each test and drives it as a person would.
class KorvaneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The resolution of the screen the program is started on.
    virtual int dpi() const { return SessionDpi; }
    // The display the program runs on: the run's shared one at that resolution, unless a test
    // brings its own.
    virtual harness::XSession* chooseSession();
    // The environment the program starts in: the session's, unless a test reaches the display
    // another way.
    virtual std::vector<std::string> programEnvironment() const { return m_session->environment(); }
    // What follows the program's name on its command line.
    virtual std::vector<std::string> arguments() const { return {}; }
    // The stack limit it is started under, in KB; empty for the suite's own.
    virtual std::optional<int> stackKilobytes() const { return std::nullopt; }

    const harness::FormGeometry& geometry() const { return m_geometry; }
    ScreenPoint onScreen(ClientPoint point) const;
    ScreenPoint onScreen(Control control) const;
    // A point of the plot's inner area, on the screen.
    ScreenPoint onPlot(int x, int y) const;

    // Each click begins once the server holds no button down (awaitButtonsUp()).
    void click(Control control);
    void clickThenMoveTo(Control control, ScreenPoint away);
    void movePointer(ScreenPoint point);
    void pressKeys(const std::vector<std::string>& keys);
    // Alt+F4, pressed again when the window is still shown a while on, up to CloseKeyPresses
    // times, as a person presses it. Under load, openbox and mutter now and then let the key
    // through to the window as plain presses of Alt and F4, with no close request (seen from
    // inside the program), although the window has the X focus and is the active one: their
    // grab of the key is not in place yet. The program cannot close on the key itself, so a
    // later press reaches only the manager again, and a program that drops the manager's close
    // request still runs on after every one.
    void pressTheManagersCloseKey();

    // The plot's inner area as it is on the screen now.
    Picture capture();
    // Waits until two captures a while apart agree, and gives that picture. With `finished`, a
    // picture that stands still but fails it counts as settled only once the patience is out:
    // a program working through queued clicks may show the same picture for a while.
    Picture settledCapture(const std::function<bool(const Picture&)>& finished = {});
    Rgb plotPixel(int x, int y) const;
    // Whether a sweep comes to show: its lowest graticule line lies on the plot's bottom row.
    bool sweepShows();
    // Whether `condition` comes to hold of the plot as it is on the screen, and that picture.
    std::optional<Picture> plotComesTo(const std::function<bool(const Picture&)>& condition);
    // Whether a read-out box comes to show `expected` while the pointer is at `pointer`: the
    // box is clicked to take the keyboard, and its text is copied as a person would copy it. A
    // program held up by a loaded machine may show the old place for a moment.
    ::testing::AssertionResult readoutShows(Control box, ScreenPoint pointer, int expected);
    // The same, for a program that may first have a backlog of input to work through.
    ::testing::AssertionResult readoutShows(
        Control box, ScreenPoint pointer, int expected, Milliseconds patience);
    // Whether the read-out that has the keyboard comes to show `expected` within `patience`,
    // copied as above; says how long it took.
    ::testing::AssertionResult focusedReadoutShows(int expected, Milliseconds patience);

    // The wait status, once the program has ended within the timeout.
    std::optional<int> exitStatus(Milliseconds timeout);
    bool running();
    pid_t programPid() const { return m_program->pid(); }
    long residentKilobytes() const;
    // What the program has written to its standard error so far.
    std::string standardError() const;

    const harness::XSession& session() const { return *m_session; }
    const harness::XDisplay& display() const { return m_session->display(); }
    const harness::Xdotool& input() const { return *m_input; }
    xcb_window_t window() const { return m_window; }
    // Whether the X input focus lies on the window or on one of its controls.
    bool hasTheFocus() const;
    // Whether, besides, the manager takes it for the active window, so that its keys act on it.
    bool hasTheKeyboard() const;
    const ScreenRect& clientArea() const { return m_client; }

private:
    void awaitTheManagersHold();
    void awaitTheKeyboard();
    void awaitButtonsUp() const;
    void awaitFirstPaint();
    void keepEvidence() const;
    std::optional<std::string> copiedReadout(Milliseconds selectPatience);

    harness::XSession* m_session { nullptr };
    harness::FormGeometry m_geometry { SessionDpi };
    std::unique_ptr<harness::Xdotool> m_input;
    std::unique_ptr<Selection> m_selection;
    std::unique_ptr<harness::Child> m_program;
    std::filesystem::path m_stderrPath;
    xcb_window_t m_window { XCB_NONE };
    ScreenRect m_client;
    Picture m_lastCapture;
};

// Names each case of a table after its `name` member.
struct CaseName
{
    template<typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& tested) const
    {
        return tested.param.name;
    }
};

} // namespace e2e
