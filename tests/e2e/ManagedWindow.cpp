/*
 * Reads a window's state and sends requests to its manager over an X connection that belongs to
 * the object. Every query sends a request and blocks until its reply comes, so results are as
 * fresh as the call; only the root and the window id are kept. Property reads go through items(),
 * on which atomNames(), lists(), onTheScreen() and frame() build. requestStates() is the one call
 * that waits for no result, so a caller has to look again for its effect.
 */
#include "ManagedWindow.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace e2e {

namespace {

// The xcb library allocates replies with malloc and leaves them to the caller, hence free as the
// deleter. A null reply is held as an empty pointer.
template<typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template<typename Reply> Owned<Reply> owned(Reply* reply) { return { reply, &std::free }; }

constexpr std::uint32_t NormalState { 1 };
// _NET_WM_STATE's action, and the source that pagers and task bars give.
constexpr std::uint32_t AddState { 1 };
constexpr std::uint32_t FromAPager { 2 };

} // namespace

ManagedWindow::ManagedWindow(const Session& session, xcb_window_t window)
    : m_connection { xcb_connect(session.display().c_str(), nullptr) }
    , m_window { window }
{
    // xcb_connect returns a connection object even when it fails, so the error has to be asked
    // for. Throwing here still disconnects, since m_connection is already built.
    if (xcb_connection_has_error(m_connection.get()))
        throw std::runtime_error { "cannot connect to " + session.display() };
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data->root;
}

xcb_atom_t ManagedWindow::atom(const std::string& name) const
{
    // The 0 is only_if_exists: a name the server has not met yet is interned rather than answered
    // with none.
    const auto reply = owned(xcb_intern_atom_reply(m_connection.get(),
        xcb_intern_atom(
            m_connection.get(), 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    if (!reply)
        throw std::runtime_error { "cannot intern " + name };
    return reply->atom;
}

std::string ManagedWindow::nameOf(xcb_atom_t atom) const
{
    const auto reply = owned(xcb_get_atom_name_reply(
        m_connection.get(), xcb_get_atom_name(m_connection.get(), atom), nullptr));
    // An atom the server cannot name is shown as its decimal number, so a list keeps its length.
    if (!reply)
        return std::to_string(atom);
    // The name in the reply has no terminating null, so its length must be passed.
    return { xcb_get_atom_name_name(reply.get()),
        static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())) };
}

std::vector<std::uint32_t> ManagedWindow::items(const std::string& property) const
{
    const auto reply = owned(xcb_get_property_reply(m_connection.get(),
        xcb_get_property(
            m_connection.get(), 0, m_window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr));
    // A property that is not set comes back with format 0, so it reads as an empty list, like one
    // in 8-bit or 16-bit format. At most the first 256 items are read.
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 16 bytes make 4 items.
    return { values, values + xcb_get_property_value_length(reply.get()) / 4 };
}

std::vector<std::string> ManagedWindow::atomNames(const std::string& property) const
{
    std::vector<std::string> names;
    for (const auto item : items(property))
        names.push_back(nameOf(item));
    return names;
}

bool ManagedWindow::lists(const std::string& property, const std::string& value) const
{
    const auto names = atomNames(property);
    return std::find(names.begin(), names.end(), value) != names.end();
}

bool ManagedWindow::onTheScreen() const
{
    const auto attributes = owned(xcb_get_window_attributes_reply(
        m_connection.get(), xcb_get_window_attributes(m_connection.get(), m_window), nullptr));
    const auto state = items("WM_STATE");
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !state.empty()
        && state.front() == NormalState && !lists("_NET_WM_STATE", "_NET_WM_STATE_HIDDEN");
}

ScreenRect ManagedWindow::clientArea() const
{
    const auto geometry = owned(xcb_get_geometry_reply(
        m_connection.get(), xcb_get_geometry(m_connection.get(), m_window), nullptr));
    // The geometry's own position is relative to the parent, which may be the manager's frame, so
    // the window's origin is translated to the root instead.
    const auto place = owned(xcb_translate_coordinates_reply(m_connection.get(),
        xcb_translate_coordinates(m_connection.get(), m_window, m_root, 0, 0), nullptr));
    if (!geometry || !place)
        throw std::runtime_error { "the window has gone" };
    return { place->dst_x, place->dst_y, geometry->width, geometry->height };
}

ScreenRect ManagedWindow::frame() const
{
    // Left, right, top, bottom.
    const auto extents = items("_NET_FRAME_EXTENTS");
    if (extents.size() != 4)
        throw std::runtime_error { "the window manager gives no frame extents" };
    // With a client area of 800 by 600 at (100, 200) and extents 4, 4, 24, 4, the frame is 808 by
    // 628 at (96, 176).
    const ScreenRect client { clientArea() };
    const auto left = static_cast<int>(extents[0]);
    const auto top = static_cast<int>(extents[2]);
    return { client.x - left, client.y - top, client.width + left + static_cast<int>(extents[1]),
        client.height + top + static_cast<int>(extents[3]) };
}

ScreenRect ManagedWindow::screen() const
{
    // The size comes from the setup data received on connecting, so a later change of the screen's
    // size does not show here.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data;
    return { 0, 0, screen->width_in_pixels, screen->height_in_pixels };
}

void ManagedWindow::requestStates(const std::string& first, const std::string& second) const
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = m_window;
    message.type = atom("_NET_WM_STATE");
    message.data.data32[0] = AddState;
    message.data.data32[1] = atom(first);
    message.data.data32[2] = second.empty() ? xcb_atom_t { XCB_ATOM_NONE } : atom(second);
    message.data.data32[3] = FromAPager;
    // The message goes to the root with the substructure masks because the manager selects those
    // events there; it then decides whether to change the state.
    xcb_send_event(m_connection.get(), 0, m_root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&message));
    // No reply is awaited that would push the buffered event out, so it must be flushed.
    xcb_flush(m_connection.get());
}

} // namespace e2e
