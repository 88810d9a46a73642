#include "platform/qt/FormWidget.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace platform::qt {

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    auto* reply = xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
    std::free(reply);
    return atom;
}

bool hasAtom(
    xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t atom)
{
    auto* reply = xcb_get_property_reply(connection,
        xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (!reply)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const auto count
        = static_cast<std::size_t>(xcb_get_property_value_length(reply)) / sizeof(xcb_atom_t);
    const bool found = std::find(atoms, atoms + count, atom) != atoms + count;
    std::free(reply);
    return found;
}

// No window flag of the toolkit keeps a normal window off the taskbar, and a tool window would
// no longer end the program when closed. The state is asked for before every mapping, since the
// window manager drops it whenever the window is withdrawn; the toolkit keeps the states it
// finds there when it maps the window.
void skipTaskbar(QWidget& window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE || hasAtom(connection, id, state, skip))
        return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(connection);
}

} // namespace

FormWidget::FormWidget(QSize clientSize, std::function<bool()> mayClose)
    : QWidget { nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint }
    , m_mayClose { std::move(mayClose) }
{
    setFixedSize(clientSize);
}

void FormWidget::showEvent(QShowEvent* event)
{
    skipTaskbar(*this);
    QWidget::showEvent(event);
}

void FormWidget::closeEvent(QCloseEvent* event)
{
    if (m_mayClose())
        event->accept();
    else
        event->ignore();
}

} // namespace platform::qt
