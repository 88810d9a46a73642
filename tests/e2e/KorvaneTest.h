#pragma once

#include "Picture.h"
#include "Process.h"
#include "Session.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A point of the window's client area.
struct ClientPoint
{
    int x { 0 };
    int y { 0 };
};

// A point well inside each control, where the layout puts it at 96 dpi.
inline constexpr ClientPoint StartButton { 580, 12 };
inline constexpr ClientPoint EndButton { 580, 40 };
inline constexpr ClientPoint XReadout { 580, 212 };
inline constexpr ClientPoint YReadout { 580, 276 };
inline constexpr ClientPoint ExitButton { 588, 404 };
inline constexpr ClientPoint Caption { 584, 140 };

inline constexpr int ClientWidth { 625 };
inline constexpr int ClientHeight { 470 };
// The picture box's inner area, inside its 2-pixel border.
inline constexpr ClientPoint PlotOrigin { 14, 6 };
inline constexpr int PlotWidth { 529 };
inline constexpr int PlotHeight { 454 };

// A press held for `pressSeconds`, then the release, at a point of the screen. Not xdotool's
// own click: it holds the button for microseconds, and under openbox about one such click in
// two never reaches the program; and in a chain it waits a tenth of a second after each click,
// two sweep steps.
std::vector<std::string> clickArgs(ScreenPoint at, const std::string& pressSeconds);

// Starts the real program on the shared display for each test and drives it as a person would.
class KorvaneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // How the program is started: the binary itself, unless a test wraps it.
    virtual std::vector<std::string> command() const { return { KORVANE_BINARY }; }

    ScreenPoint onScreen(ClientPoint point) const;
    void click(ClientPoint point);
    // Leaves the button in the same xdotool run, so that the program sees the pointer there for
    // as short a time as a person's click takes.
    void clickThenMoveTo(ClientPoint point, ScreenPoint away);
    void movePointer(ScreenPoint point);
    void pressKeys(const std::string& keys);

    // The plot's inner area as it is on the screen now.
    Picture capture();
    // Waits until two captures a while apart agree, and gives that picture.
    Picture settledCapture();
    // Whether a read-out box comes to show `expected` while the pointer is at `pointer`: the
    // box is clicked to take the keyboard, and select-all hands its text over as the PRIMARY
    // selection. A program held up by a loaded machine may show the old place for a moment.
    ::testing::AssertionResult readoutShows(ClientPoint box, ScreenPoint pointer, int expected);

    // The wait status, once the program has ended within the timeout.
    std::optional<int> exitStatus(Milliseconds timeout);
    bool running();
    long residentKilobytes() const;

    Session& session() const { return *m_session; }
    xcb_window_t window() const { return m_window; }
    const ScreenRect& clientArea() const { return m_client; }

private:
    void awaitFirstPaint();
    void keepEvidence() const;

    Session* m_session { nullptr };
    std::unique_ptr<Child> m_program;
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
