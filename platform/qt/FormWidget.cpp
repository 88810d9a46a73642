#include "platform/qt/FormWidget.h"

#include "x11/WindowProperties.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <xcb/xcb.h>

namespace platform::qt {

namespace {

// No window flag of the toolkit keeps a normal window off the taskbar, and a tool window would
// no longer end the program when closed. The state is asked for before every mapping, since the
// window manager drops it whenever the window is withdrawn; the toolkit keeps the states it
// finds there when it maps the window.
void skipTaskbar(QWidget& window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* native = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = native ? native->connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const x11::WindowProperties properties { connection };
    if (properties.atom("_NET_WM_STATE_SKIP_TASKBAR") == XCB_ATOM_NONE
        || properties.holds(id, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"))
        return;
    properties.appendAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR");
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
