#pragma once

#include "platform/qt/x11/WindowProperties.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include <xcb/xcb.h>

namespace harness {

// The properties of windows on a display as a test reads and sets them: what the backend itself
// asks (x11::WindowProperties), and what only tests do, reading an atom's name and setting a
// text. A property that is missing, or a window that has gone, reads as empty.
class DisplayProperties final
{
public:
    explicit DisplayProperties(xcb_connection_t* connection);

    xcb_atom_t atom(std::string_view name) const { return m_properties.atom(name); }
    std::vector<std::uint32_t> items(xcb_window_t window, std::string_view property) const
    {
        return m_properties.items(window, property);
    }
    bool holds(xcb_window_t window, std::string_view property, std::string_view value) const
    {
        return m_properties.holds(window, property, value);
    }

    std::string text(xcb_window_t window, std::string_view property) const
    {
        return m_properties.text(window, property);
    }

    std::string atomName(xcb_atom_t atom) const;
    void replaceText(xcb_window_t window, std::string_view property, std::string_view text) const;

private:
    xcb_connection_t* m_connection { nullptr };
    x11::WindowProperties m_properties;
};

} // namespace harness
