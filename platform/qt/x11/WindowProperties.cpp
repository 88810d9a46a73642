/*
 * Reads and extends window properties by name over a connection it does not own. Names become
 * atoms through atom(), whose cache saves a round trip to the server for names already met, while
 * the property itself is asked for afresh each time. holds() builds on items(); text() makes the
 * same request as items() but accepts only 8-bit data.
 */
#include "platform/qt/x11/WindowProperties.h"

#include "platform/qt/x11/Reply.h"

#include <algorithm>

namespace x11 {

WindowProperties::WindowProperties(xcb_connection_t* connection)
    : m_connection { connection }
{ }

xcb_atom_t WindowProperties::atom(std::string_view name) const
{
    if (const auto known = m_atoms.find(name); known != m_atoms.end())
        return known->second;
    const auto reply = fetch(m_connection, xcb_intern_atom_reply,
        xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(name.size()), name.data()));
    const xcb_atom_t value { reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE } };
    // A failed request is not cached, so the next call for that name asks the server again.
    if (value != XCB_ATOM_NONE)
        m_atoms.emplace(std::string { name }, value);
    return value;
}

std::vector<std::uint32_t> WindowProperties::items(
    xcb_window_t window, std::string_view property) const
{
    const auto reply = fetch(m_connection, xcb_get_property_reply,
        xcb_get_property(m_connection, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0,
            LongestProperty));
    // The server answers for a missing property with format 0, so it reads as empty here, as does
    // a property in 8-bit format.
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes give 12 / 4 = 3 items.
    return { values, values + xcb_get_property_value_length(reply.get()) / 4 };
}

bool WindowProperties::holds(
    xcb_window_t window, std::string_view property, std::string_view value) const
{
    const xcb_atom_t wanted { atom(value) };
    const auto present = items(window, property);
    // A failed lookup gives XCB_ATOM_NONE, which is 0 and must not match a zero item in the list.
    return wanted != XCB_ATOM_NONE
        && std::find(present.begin(), present.end(), wanted) != present.end();
}

void WindowProperties::appendAtom(
    xcb_window_t window, std::string_view property, std::string_view value) const
{
    const xcb_atom_t added { atom(value) };
    // Unchecked, as a change the window manager reads later: a window gone meanwhile has no
    // property left to miss.
    xcb_change_property(
        m_connection, XCB_PROP_MODE_APPEND, window, atom(property), XCB_ATOM_ATOM, 32, 1, &added);
    // The request is only queued until now; without the flush it could wait in the client's
    // buffer.
    xcb_flush(m_connection);
}

std::string WindowProperties::text(xcb_window_t window, std::string_view property) const
{
    const auto reply = fetch(m_connection, xcb_get_property_reply,
        xcb_get_property(m_connection, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0,
            LongestProperty));
    if (!reply || reply->format != 8)
        return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return { bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) };
}

} // namespace x11
