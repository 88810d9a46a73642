#include "platform/qt/X11TopLevel.h"

#include "platform/qt/x11/Reply.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <array>
#include <chrono>
#include <cstring>

namespace platform::qt {

namespace {

// From the window manager conventions: WM_STATE's first item, and the size hints' layout.
constexpr std::uint32_t WithdrawnState { 0 };
constexpr std::uint32_t IconicState { 3 };
constexpr std::size_t SizeHintsItems { 18 };
constexpr std::size_t GravityItem { 17 };
constexpr std::uint32_t GravityFlag { 1U << 9 };
constexpr std::chrono::milliseconds WithdrawPatience { 1000 };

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

void X11TopLevel::keepOffTaskbar() const
{
    // No window flag of the toolkit keeps a normal window off the taskbar, and a tool window
    // would no longer end the program when closed.
    if (id() == XCB_WINDOW_NONE || m_properties.atom("_NET_WM_STATE_SKIP_TASKBAR") == XCB_ATOM_NONE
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
    else if (atomIs(event.atom, "_NET_WM_ALLOWED_ACTIONS"))
        refuseMinimise();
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

void X11TopLevel::refuseMinimise()
{
    // Some window managers offer to minimise whatever the Motif hints say, and drop the offer
    // only for kinds of window that are never minimised, a toolbar among them; they read the kind
    // only when they take a window on. Where the manager makes the offer, the window is handed
    // back and taken on again as a toolbar, with the normal kind after it for managers that know
    // no toolbars. Managers that honour the hints never see the toolbar kind, which some of them
    // would leave without a frame or without the focus.
    if (m_withdrawing
        || !m_properties.holds(id(), "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MINIMIZE")
        || m_properties.holds(id(), "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_TOOLBAR"))
        return;
    replaceItems("_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM,
        { m_properties.atom("_NET_WM_WINDOW_TYPE_TOOLBAR"),
            m_properties.atom("_NET_WM_WINDOW_TYPE_NORMAL") });
    m_withdrawing = true;
    withdraw();
    // Should the manager never let go, the window is not left unmapped.
    QTimer::singleShot(WithdrawPatience, &m_window, [this] {
        if (m_withdrawing)
            mapAgain();
        m_withdrawing = false;
    });
}

void X11TopLevel::followState(bool deleted)
{
    const auto state = m_properties.items(id(), "WM_STATE");
    const std::uint32_t now { deleted || state.empty() ? WithdrawnState : state.front() };
    if (now == WithdrawnState) {
        if (m_withdrawing)
            mapAgain();
        m_withdrawing = false;
    } else if (now == IconicState) {
        // A manager may minimise the window all the same, when another client asks it to.
        // Mapping the window again is how a client takes it back.
        mapAgain();
    }
}

void X11TopLevel::withdraw() const
{
    const auto geometry
        = x11::fetch(m_connection, xcb_get_geometry_reply, xcb_get_geometry(m_connection, id()));
    if (!geometry)
        return;
    xcb_unmap_window(m_connection, id());
    // The conventions ask for a synthetic unmap as well, sent to the root, so that the manager
    // knows the window is withdrawn and not minimised by its client.
    xcb_unmap_notify_event_t unmap {};
    unmap.response_type = XCB_UNMAP_NOTIFY;
    unmap.event = geometry->root;
    unmap.window = id();
    std::array<char, 32> wire {};
    std::memcpy(wire.data(), &unmap, sizeof unmap);
    xcb_send_event(m_connection, 0, geometry->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, wire.data());
    xcb_flush(m_connection);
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
