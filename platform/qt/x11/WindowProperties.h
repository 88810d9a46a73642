#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>
#include <xcb/xcb.h>

namespace x11 {

// The properties of windows on one connection, as the X server holds them at the moment of
// asking. Atoms are interned on first use and kept for the connection's life. A property that
// is missing, or a window that has gone, reads as empty.
class WindowProperties final
{
public:
    // In 32-bit items, long enough for every property read: an icon of three sizes is about
    // 3,500 items.
    static constexpr std::uint32_t LongestProperty { 1 << 16 };

    explicit WindowProperties(xcb_connection_t* connection);

    xcb_atom_t atom(std::string_view name) const;

    // The items of a property in 32-bit format: cardinals, atoms, window ids.
    std::vector<std::uint32_t> items(xcb_window_t window, std::string_view property) const;
    // Whether a list of atoms, such as the window's states, holds this one.
    bool holds(xcb_window_t window, std::string_view property, std::string_view value) const;
    // The bytes of a property in 8-bit format, such as a name.
    std::string text(xcb_window_t window, std::string_view property) const;

    void appendAtom(xcb_window_t window, std::string_view property, std::string_view value) const;

private:
    xcb_connection_t* m_connection { nullptr };
    mutable std::map<std::string, xcb_atom_t, std::less<>> m_atoms;
};

} // namespace x11
