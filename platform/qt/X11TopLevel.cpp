#include "platform/qt/X11TopLevel.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform::qt {

namespace {

constexpr std::array<const char*, 8> AtomNames { "WM_STATE", "_NET_WM_STATE",
    "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MINIMIZE",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_NORMAL" };

// From the window manager conventions: WM_STATE's first item, and the size hints' layout.
constexpr std::uint32_t WithdrawnState { 0 };
constexpr std::uint32_t IconicState { 3 };
constexpr std::size_t SizeHintsItems { 18 };
constexpr std::size_t GravityItem { 17 };
constexpr std::uint32_t GravityFlag { 1U << 9 };
constexpr std::chrono::milliseconds WithdrawPatience { 1000 };

template<typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template<typename Reply> Owned<Reply> owned(Reply* reply) { return { reply, &std::free }; }

} // namespace

std::unique_ptr<X11TopLevel> X11TopLevel::attach(QWidget& window, std::function<void()> destroyed)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return nullptr;
    return std::make_unique<X11TopLevel>(window, connection, std::move(destroyed));
}

X11TopLevel::X11TopLevel(
    QWidget& window, xcb_connection_t* connection, std::function<void()> destroyed)
    : m_window { window }
    , m_connection { connection }
    , m_destroyed { std::move(destroyed) }
{
    std::array<xcb_intern_atom_cookie_t, AtomCount> cookies {};
    for (std::size_t i = 0; i < AtomCount; ++i)
        cookies[i] = xcb_intern_atom(
            m_connection, 0, static_cast<std::uint16_t>(std::strlen(AtomNames[i])), AtomNames[i]);
    for (std::size_t i = 0; i < AtomCount; ++i) {
        const auto reply = owned(xcb_intern_atom_reply(m_connection, cookies[i], nullptr));
        m_atoms[i] = reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
    }
    qApp->installNativeEventFilter(this);
}

X11TopLevel::~X11TopLevel()
{
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

xcb_window_t X11TopLevel::id() const { return static_cast<xcb_window_t>(m_window.internalWinId()); }

std::vector<std::uint32_t> X11TopLevel::items(xcb_atom_t property) const
{
    const auto reply = owned(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, id(), property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return { values, values + xcb_get_property_value_length(reply.get()) / 4 };
}

bool X11TopLevel::lists(xcb_atom_t property, xcb_atom_t value) const
{
    const auto values = items(property);
    return value != XCB_ATOM_NONE && std::find(values.begin(), values.end(), value) != values.end();
}

void X11TopLevel::keepOffTaskbar() const
{
    // No window flag of the toolkit keeps a normal window off the taskbar, and a tool window
    // would no longer end the program when closed.
    const xcb_atom_t skip { m_atoms[SkipTaskbar] };
    if (id() == XCB_WINDOW_NONE || skip == XCB_ATOM_NONE || lists(m_atoms[NetWmState], skip))
        return;
    xcb_change_property(
        m_connection, XCB_PROP_MODE_APPEND, id(), m_atoms[NetWmState], XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(m_connection);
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
    else if (event.atom == m_atoms[AllowedActions])
        refuseMinimise();
    else if (event.atom == m_atoms[WmState])
        followState(event.state == XCB_PROPERTY_DELETE);
}

void X11TopLevel::keepFrameCorner() const
{
    // The toolkit asks for static gravity, which ties the client area, not the frame, to the
    // window's position. A window manager that starts after the window was shown then builds the
    // frame around the window where it stands, and for a window at the screen's corner the title
    // bar and its close button end up off the screen. With north-west gravity the frame's corner
    // takes the window's place instead. The toolkit writes the hints again at every showing.
    auto hints = items(XCB_ATOM_WM_NORMAL_HINTS);
    if (hints.size() < SizeHintsItems
        || ((hints[0] & GravityFlag) != 0 && hints[GravityItem] == XCB_GRAVITY_NORTH_WEST))
        return;
    hints[0] |= GravityFlag;
    hints[GravityItem] = XCB_GRAVITY_NORTH_WEST;
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id(), XCB_ATOM_WM_NORMAL_HINTS,
        XCB_ATOM_WM_SIZE_HINTS, 32, static_cast<std::uint32_t>(hints.size()), hints.data());
    xcb_flush(m_connection);
}

void X11TopLevel::refuseMinimise()
{
    // Some window managers offer to minimise whatever the Motif hints say, and drop the offer
    // only for kinds of window that are never minimised, a toolbar among them; they read the kind
    // only when they take a window on. Where the manager makes the offer, the window is handed
    // back and taken on again as a toolbar, with the normal kind after it for managers that know
    // no toolbars. Managers that honour the hints never see the toolbar kind, which some of them
    // would leave without a frame or without the focus.
    if (m_withdrawing || !lists(m_atoms[AllowedActions], m_atoms[MinimiseAction])
        || lists(m_atoms[WindowType], m_atoms[ToolbarType]))
        return;
    const std::array<xcb_atom_t, 2> kinds { m_atoms[ToolbarType], m_atoms[NormalType] };
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id(), m_atoms[WindowType],
        XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(kinds.size()), kinds.data());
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
    const auto state = items(m_atoms[WmState]);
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
    const auto geometry = owned(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, id()), nullptr));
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
