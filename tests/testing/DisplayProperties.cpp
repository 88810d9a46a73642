/*
 * Name lookups wait for the server's answer, while a text change is only sent, so a caller learns
 * of a failed change by reading back.
 */
#include "tests/testing/DisplayProperties.h"

#include "platform/qt/x11/Reply.h"

namespace harness {

DisplayProperties::DisplayProperties(xcb_connection_t* connection)
    : m_connection { connection }
    , m_properties { connection }
{ }

std::string DisplayProperties::atomName(xcb_atom_t atom) const
{
    const auto reply
        = x11::fetch(m_connection, xcb_get_atom_name_reply, xcb_get_atom_name(m_connection, atom));
    if (!reply)
        return {};
    // The name in the reply has no terminating null, so its length must be passed along.
    return { xcb_get_atom_name_name(reply.get()),
        static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())) };
}

void DisplayProperties::replaceText(
    xcb_window_t window, std::string_view property, std::string_view text) const
{
    // Unchecked: the next read of the property shows whether it took.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(property),
        XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(text.size()), text.data());
    // Requests wait in xcb's buffer; unflushed, the change might not reach other programs.
    xcb_flush(m_connection);
}

} // namespace harness
