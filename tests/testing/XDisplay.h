#pragma once

#include "tests/testing/DisplayProperties.h"
#include "tests/testing/Picture.h"
#include "tests/testing/Screen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace harness {

// One connection to an X display, for finding, measuring and looking at windows as a desktop
// would: through the server, never through the program.
class XDisplay final
{
public:
    // Throws when the display cannot be reached.
    explicit XDisplay(const std::string& name);

    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    const std::string& name() const { return m_name; }
    xcb_connection_t* connection() const { return m_connection.get(); }
    xcb_window_t root() const { return m_root; }
    const DisplayProperties& properties() const { return m_properties; }

    // The resolution that a toolkit takes the screen to have: its Xft.dpi resource, else 96.
    int dpi() const;

    // Every window down to `levels` below the root; a window manager puts a client one or two
    // levels down.
    std::vector<xcb_window_t> windows(int levels) const;
    bool viewable(xcb_window_t window) const;
    // The pointer's buttons that the server holds down, as the key-and-button mask gives them.
    std::uint16_t buttonsDown() const;
    // Where the window's client area lies on the screen; throws when the window has gone.
    ScreenRect clientArea(xcb_window_t window) const;
    FrameExtents frameExtents(xcb_window_t window) const;

    // What the screen shows there, as a person sees it: the pointer is not in it.
    Picture capture(const ScreenRect& rect) const;

    // What a task bar or `wmctrl -c` does: asks the window manager to close the window, and it
    // sends the window its delete message.
    void askWindowManagerToClose(xcb_window_t window) const;
    // What xkill does: the server closes the connection of the client that made the window.
    void killClientOf(xcb_window_t window) const;

private:
    struct Disconnect
    {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };

    std::string m_name;
    std::unique_ptr<xcb_connection_t, Disconnect> m_connection;
    xcb_window_t m_root { XCB_NONE };
    DisplayProperties m_properties;
};

} // namespace harness
