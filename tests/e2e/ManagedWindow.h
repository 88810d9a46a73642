#pragma once

#include "Session.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace e2e {

// The program's window as its window manager holds it, seen through a connection of the test's
// own: what the manager offers, whether the window is on the screen, and where its frame lies.
class ManagedWindow final
{
public:
    // Throws when the display cannot be reached.
    ManagedWindow(const Session& session, xcb_window_t window);

    // The items of a property in 32-bit format, and of a list of atoms by name.
    std::vector<std::uint32_t> items(const std::string& property) const;
    std::vector<std::string> atomNames(const std::string& property) const;
    bool lists(const std::string& property, const std::string& value) const;

    // Mapped, viewable, in the normal state and not hidden, as a person would find it.
    bool onTheScreen() const;
    ScreenRect clientArea() const;
    // The client area grown by the frame's extents: the title bar and its buttons.
    ScreenRect frame() const;
    ScreenRect screen() const;

    // Asks the manager to add one or two states to the window, as a pager's button would.
    void requestStates(const std::string& first, const std::string& second = {}) const;

private:
    xcb_atom_t atom(const std::string& name) const;
    std::string nameOf(xcb_atom_t atom) const;

    struct Disconnect
    {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };

    std::unique_ptr<xcb_connection_t, Disconnect> m_connection;
    xcb_window_t m_root { XCB_NONE };
    xcb_window_t m_window { XCB_NONE };
};

} // namespace e2e
