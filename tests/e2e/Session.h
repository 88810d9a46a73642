#pragma once

#include "Picture.h"
#include "Process.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace e2e {

struct ScreenPoint
{
    int x { 0 };
    int y { 0 };
};

struct ScreenRect
{
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };
};

// The window managers a session can run; the run's shared session has openbox.
enum class WindowManager
{
    None,
    Openbox,
    Icewm,
    Xfwm4,
};

struct SessionSettings
{
    // Told to the server and, through the Xft.dpi resource, to the toolkit.
    int dpi { 96 };
    WindowManager windowManager { WindowManager::Openbox };
};

// One virtual X server with a window manager on it, shared by all the tests of a run: starting
// them takes longer than most tests do. A test may start one of its own with other settings.
class Session final
{
public:
    // Starts the session on first use. Null when Xvfb or xdotool is not installed; the reason
    // is then in unavailableReason(). Any other failure to start throws.
    static Session* get();
    static const std::string& unavailableReason();
    static void end();

    // What this machine lacks for such a session, empty when nothing.
    static std::string missingTools(const SessionSettings& settings);

    explicit Session(const SessionSettings& settings = {});
    ~Session();

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::string& display() const { return m_display; }
    const std::vector<std::string>& environment() const { return m_environment; }

    // Runs xdotool as a user would from a shell; a run that fails throws with what it said.
    void xdotool(const std::vector<std::string>& args) const;
    // The visible top-level window with this exact title that the process owns.
    xcb_window_t findWindow(pid_t pid, const std::string& title) const;
    // The client area's place on the screen, as xwininfo tells it.
    ScreenRect clientArea(xcb_window_t window) const;
    Picture capture(const ScreenRect& rect) const;
    // The text of the PRIMARY selection once `action` has made another client take it over.
    std::string primarySelectionAfter(const std::function<void()>& action) const;
    // What a task bar or `wmctrl -c` does: asks the window manager to close the window, and it
    // sends the window its delete message.
    void askWindowManagerToClose(xcb_window_t window) const;

    // Starts a window manager on a session that has none yet, as a desktop does when its
    // manager comes up after a program.
    void startWindowManager(WindowManager manager);

private:
    void startServer(int dpi);
    void setResolution(int dpi) const;
    std::string startSessionBus();
    xcb_atom_t atom(const std::string& name) const;
    xcb_window_t selectionOwner() const;
    xcb_selection_notify_event_t awaitSelectionNotify() const;

    std::string m_display;
    std::vector<std::string> m_environment;
    std::unique_ptr<Child> m_server;
    std::unique_ptr<Child> m_sessionBus;
    std::unique_ptr<Child> m_windowManager;
    struct Disconnect
    {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };

    std::unique_ptr<xcb_connection_t, Disconnect> m_connection;
    xcb_window_t m_root { XCB_NONE };
    xcb_window_t m_helper { XCB_NONE };
};

} // namespace e2e
