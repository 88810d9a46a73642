/*
 * Each question goes to the X server as a request over the one connection, and its answer holds
 * only for that moment: a window found by one call may be gone by the next. A missing reply
 * therefore counts as an ordinary result in the window search, the visibility test and the button
 * query, while measuring a window or capturing the screen throws. The first screen's root window
 * is where searches start and what positions are measured from. Closing and killing wait for no
 * answer; they only flush their request.
 */
#include "tests/testing/XDisplay.h"

#include "platform/qt/x11/Reply.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace harness {

namespace {

constexpr int ToolkitDefaultDpi { 96 };

// xcb_connect returns an object even when it fails, so the error has to be asked for, and the
// failed object still has to be disconnected; nothing owns it yet when this throws.
xcb_connection_t* connect(const std::string& name)
{
    xcb_connection_t* connection { xcb_connect(name.c_str(), nullptr) };
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        throw std::runtime_error { "cannot connect to the X server on " + name };
    }
    return connection;
}

} // namespace

// The members are initialised in the order the class declares them: the root and the properties
// both need the open connection.
XDisplay::XDisplay(const std::string& name)
    : m_name { name }
    , m_connection { connect(name) }
    , m_root { xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data->root }
    , m_properties { m_connection.get() }
{ }

int XDisplay::dpi() const
{
    std::istringstream resources { m_properties.text(m_root, "RESOURCE_MANAGER") };
    // For the line "Xft.dpi:\t144" the number is read from the tab on, which atoi skips, giving
    // 144. The first matching line wins.
    constexpr std::string_view Key { "Xft.dpi:" };
    for (std::string line; std::getline(resources, line);)
        if (line.starts_with(Key))
            return std::atoi(line.c_str() + Key.size());
    return ToolkitDefaultDpi;
}

std::vector<xcb_window_t> XDisplay::windows(int levels) const
{
    std::vector<xcb_window_t> found;
    std::vector<xcb_window_t> level { m_root };
    // Goes breadth first: one level gives the root's children, two add their children, and the
    // root itself is not in the result.
    for (int depth = 0; depth < levels && !level.empty(); ++depth) {
        std::vector<xcb_window_t> next;
        for (const xcb_window_t parent : level) {
            const auto tree = x11::fetch(m_connection.get(), xcb_query_tree_reply,
                xcb_query_tree(m_connection.get(), parent));
            // A window destroyed since its parent was asked has no children to give, but its id
            // stays in the result.
            if (!tree)
                continue;
            const xcb_window_t* first { xcb_query_tree_children(tree.get()) };
            next.insert(next.end(), first, first + xcb_query_tree_children_length(tree.get()));
        }
        found.insert(found.end(), next.begin(), next.end());
        level = std::move(next);
    }
    return found;
}

bool XDisplay::viewable(xcb_window_t window) const
{
    const auto attributes = x11::fetch(m_connection.get(), xcb_get_window_attributes_reply,
        xcb_get_window_attributes(m_connection.get(), window));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::uint16_t XDisplay::buttonsDown() const
{
    const auto pointer = x11::fetch(
        m_connection.get(), xcb_query_pointer_reply, xcb_query_pointer(m_connection.get(), m_root));
    // The mask also carries modifier keys: Shift with button 1 is 0x0101, of which 0x0100 is kept.
    constexpr std::uint16_t Buttons { XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3
        | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5 };
    return pointer ? static_cast<std::uint16_t>(pointer->mask & Buttons) : 0;
}

ScreenRect XDisplay::clientArea(xcb_window_t window) const
{
    const auto geometry = x11::fetch(
        m_connection.get(), xcb_get_geometry_reply, xcb_get_geometry(m_connection.get(), window));
    // The geometry's own position is relative to the parent, often a manager's frame, so the
    // window's corner is translated to the root instead.
    const auto origin = x11::fetch(m_connection.get(), xcb_translate_coordinates_reply,
        xcb_translate_coordinates(m_connection.get(), window, m_root, 0, 0));
    if (!geometry || !origin)
        throw std::runtime_error { "window " + std::to_string(window) + " has gone" };
    return { origin->dst_x, origin->dst_y, geometry->width, geometry->height };
}

FrameExtents XDisplay::frameExtents(xcb_window_t window) const
{
    const auto sides = m_properties.items(window, "_NET_FRAME_EXTENTS");
    if (sides.size() != 4)
        return {};
    const auto side = [&sides](std::size_t i) { return static_cast<int>(sides[i]); };
    return { side(0), side(1), side(2), side(3) };
}

Picture XDisplay::capture(const ScreenRect& rect) const
{
    const auto reply = x11::fetch(m_connection.get(), xcb_get_image_reply,
        xcb_get_image(m_connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, m_root,
            static_cast<std::int16_t>(rect.x), static_cast<std::int16_t>(rect.y),
            static_cast<std::uint16_t>(rect.width), static_cast<std::uint16_t>(rect.height), ~0U));
    // Four bytes a pixel leave no padding between rows, so 10 by 2 pixels must come as 80 bytes;
    // the loop below relies on that length.
    const auto count = static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height);
    if (!reply || reply->depth != 24
        || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) != count * 4
        || xcb_get_setup(m_connection.get())->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        throw std::runtime_error { "the screen did not come back as 32-bit BGRX pixels" };
    const std::uint8_t* bytes = xcb_get_image_data(reply.get());
    std::vector<Rgb> pixels(count);
    // Bytes 30 20 10 00 (hex), blue first, become 0x102030.
    for (std::size_t i = 0; i < count; ++i)
        pixels[i]
            = Rgb { bytes[4 * i + 2] } << 16 | Rgb { bytes[4 * i + 1] } << 8 | Rgb { bytes[4 * i] };
    return Picture { rect.width, rect.height, std::move(pixels) };
}

void XDisplay::askWindowManagerToClose(xcb_window_t window) const
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_properties.atom("_NET_CLOSE_WINDOW");
    message.data.data32[0] = XCB_CURRENT_TIME;
    // 2: from a pager or a task bar, the source that wmctrl gives too.
    message.data.data32[1] = 2;
    // Unchecked: whether the window manager acted shows in what the window does next.
    xcb_send_event(m_connection.get(), 0, m_root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&message));
    // Without the flush the request could stay in xcb's buffer.
    xcb_flush(m_connection.get());
}

void XDisplay::killClientOf(xcb_window_t window) const
{
    // Unchecked: whether the client lost its connection shows in what the program does next.
    xcb_kill_client(m_connection.get(), window);
    xcb_flush(m_connection.get());
}

} // namespace harness
