#include "platform/qt/controls/X11TopLevel.h"

#include "platform/qt/x11/Reply.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <array>

namespace platform::qt {

namespace {

// From the window manager conventions: WM_STATE's first item, the size hints' layout, and
// _NET_WM_STATE's request.
constexpr std::uint32_t IconicState { 3 };
constexpr std::size_t SizeHintsItems { 18 };
constexpr std::size_t MinimumWidthItem { 5 };
constexpr std::size_t MinimumHeightItem { 6 };
constexpr std::size_t GravityItem { 17 };
constexpr std::uint32_t MinimumSizeFlag { 1U << 4 };
constexpr std::uint32_t GravityFlag { 1U << 9 };
constexpr std::uint32_t RemoveState { 0 };
constexpr std::uint32_t FromAnApplication { 1 };
// Requests for the window's own size in a row that the manager answers with another one.
constexpr int MostSizeRequests { 3 };

// The states that would give the window another size than its own, in the pairs that one
// request takes off.
constexpr std::array<std::array<std::string_view, 2>, 2> SizingStates { {
    { "_NET_WM_STATE_FULLSCREEN", {} },
    { "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ" },
} };

} // namespace

std::unique_ptr<X11TopLevel> X11TopLevel::attach(QWidget& window, std::function<void()> destroyed)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* native = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = native ? native->connection() : nullptr;
    if (!connection)
        return nullptr;
    return std::make_unique<X11TopLevel>(window, connection, std::move(destroyed));
}

X11TopLevel::X11TopLevel(
    QWidget& window, xcb_connection_t* connection, std::function<void()> destroyed)
    : m_window { window }
    , m_connection { connection }
    , m_destroyed { std::move(destroyed) }
    , m_properties { connection }
{
    qApp->installNativeEventFilter(this);
}

X11TopLevel::~X11TopLevel()
{
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

xcb_window_t X11TopLevel::id() const { return static_cast<xcb_window_t>(m_window.internalWinId()); }

xcb_window_t X11TopLevel::root() const
{
    // The root of the window's own screen, which need not be the display's first.
    const auto geometry
        = x11::fetch(m_connection, xcb_get_geometry_reply, xcb_get_geometry(m_connection, id()));
    return geometry ? geometry->root : xcb_window_t { XCB_WINDOW_NONE };
}

bool X11TopLevel::atomIs(xcb_atom_t atom, std::string_view name) const
{
    return atom != XCB_ATOM_NONE && atom == m_properties.atom(name);
}

void X11TopLevel::replaceItems(
    std::string_view property, xcb_atom_t type, const std::vector<std::uint32_t>& items) const
{
    // Unchecked: a window gone meanwhile shows as its destruction, which ends the program.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id(), m_properties.atom(property),
        type, 32, static_cast<std::uint32_t>(items.size()), items.data());
    xcb_flush(m_connection);
}

void X11TopLevel::beforeMapping() const
{
    if (id() != XCB_WINDOW_NONE)
        keepOffTaskbar();
}

void X11TopLevel::keepOffTaskbar() const
{
    // No window flag of the toolkit keeps a normal window off the taskbar, and a tool window
    // would no longer end the program when closed.
    if (m_properties.atom("_NET_WM_STATE_SKIP_TASKBAR") == XCB_ATOM_NONE
        || m_properties.holds(id(), "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"))
        return;
    m_properties.appendAtom(id(), "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR");
}

bool X11TopLevel::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || id() == XCB_WINDOW_NONE)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7F) {
    case XCB_DESTROY_NOTIFY:
        // The toolkit lets go of a window of its own before destroying it, so a window that is
        // still ours was destroyed by another client.
        if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == id())
            m_destroyed();
        break;
    case XCB_PROPERTY_NOTIFY:
        propertyChanged(*reinterpret_cast<const xcb_property_notify_event_t*>(event));
        break;
    case XCB_CONFIGURE_NOTIFY:
        keepSize(*reinterpret_cast<const xcb_configure_notify_event_t*>(event));
        break;
    default:
        break;
    }
    return false;
}

void X11TopLevel::propertyChanged(const xcb_property_notify_event_t& event)
{
    if (event.window != id())
        return;
    if (event.atom == XCB_ATOM_WM_NORMAL_HINTS)
        keepFrameCorner();
    else if (atomIs(event.atom, "_NET_WM_STATE"))
        refuseStates();
    else if (atomIs(event.atom, "WM_STATE"))
        followState(event.state == XCB_PROPERTY_DELETE);
}

void X11TopLevel::keepFrameCorner() const
{
    // The toolkit asks for static gravity, which ties the client area, not the frame, to the
    // window's position. A window manager that starts after the window was shown then builds the
    // frame around the window where it stands, and for a window at the screen's corner the title
    // bar and its close button end up off the screen. With north-west gravity the frame's corner
    // takes the window's place instead. The toolkit writes the hints again at every showing.
    auto hints = m_properties.items(id(), "WM_NORMAL_HINTS");
    if (hints.size() < SizeHintsItems
        || ((hints[0] & GravityFlag) != 0 && hints[GravityItem] == XCB_GRAVITY_NORTH_WEST))
        return;
    hints[0] |= GravityFlag;
    hints[GravityItem] = XCB_GRAVITY_NORTH_WEST;
    replaceItems("WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS, hints);
}

bool X11TopLevel::holdsEither(const std::array<std::string_view, 2>& states) const
{
    return m_properties.holds(id(), "_NET_WM_STATE", states[0])
        || (!states[1].empty() && m_properties.holds(id(), "_NET_WM_STATE", states[1]));
}

bool X11TopLevel::inSizingState() const
{
    return std::any_of(SizingStates.begin(), SizingStates.end(),
        [this](const auto& states) { return holdsEither(states); });
}

void X11TopLevel::refuseStates() const
{
    // The window has one size. A manager may make it fullscreen or maximised all the same, from
    // its keys, its menu or another client's request; the window takes such a state off again.
    for (const auto& pair : SizingStates) {
        if (!holdsEither(pair))
            continue;
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id();
        message.type = m_properties.atom("_NET_WM_STATE");
        message.data.data32[0] = RemoveState;
        message.data.data32[1] = m_properties.atom(pair[0]);
        message.data.data32[2]
            = pair[1].empty() ? xcb_atom_t { XCB_ATOM_NONE } : m_properties.atom(pair[1]);
        message.data.data32[3] = FromAnApplication;
        // Unchecked: the manager's answer shows as the window's states.
        xcb_send_event(m_connection, 0, root(),
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
            reinterpret_cast<const char*>(&message));
    }
    xcb_flush(m_connection);
}

void X11TopLevel::keepSize(const xcb_configure_notify_event_t& event)
{
    // A manager may give the window another size than the one its hints fix, when another
    // client asks for one; the window asks for its own size back. The hints hold it in the
    // screen's pixels. In a fullscreen or maximised state that the window has asked to be taken
    // off, the manager gives the window its size and place back itself once it has done so, and
    // a request now would become the place to go back to. A manager that insists on its size
    // time after time, such as a tiling one, is left to it: the two would go on for ever.
    if (event.window != id())
        return;
    const auto hints = m_properties.items(id(), "WM_NORMAL_HINTS");
    if (hints.size() < SizeHintsItems || (hints[0] & MinimumSizeFlag) == 0)
        return;
    const std::array<std::uint32_t, 2> size { hints[MinimumWidthItem], hints[MinimumHeightItem] };
    if (event.width == size[0] && event.height == size[1]) {
        m_sizeRequests = 0;
        return;
    }
    if (inSizingState() || m_sizeRequests >= MostSizeRequests)
        return;
    ++m_sizeRequests;
    // Unchecked: a window gone meanwhile shows as its destruction.
    xcb_configure_window(
        m_connection, id(), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size.data());
    xcb_flush(m_connection);
}

void X11TopLevel::followState(bool deleted) const
{
    // A manager may minimise the window all the same, when another client asks it to. Mapping
    // the window again is how a client takes it back.
    const auto state = m_properties.items(id(), "WM_STATE");
    if (!deleted && !state.empty() && state.front() == IconicState)
        mapAgain();
}

void X11TopLevel::mapAgain() const
{
    if (!m_window.isVisible())
        return;
    keepOffTaskbar();
    xcb_map_window(m_connection, id());
    xcb_flush(m_connection);
}

} // namespace platform::qt
