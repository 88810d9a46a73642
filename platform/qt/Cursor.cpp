#include "platform/Seams.h"
#include "platform/SystemCalls.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>
#include <xcb/xcb.h>

namespace platform {

namespace {

// The X server answers in physical pixels; QCursor::pos() would give device-independent ones,
// which differ from the screen's pixels when it is scaled.
bool queryX11Pointer(Point& point)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    auto* reply
        = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (!reply)
        return false;
    point.x = reply->root_x;
    point.y = reply->root_y;
    std::free(reply);
    return true;
}

bool queryToolkitPointer(Point& point)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QPointF physical = QPointF { QCursor::pos() } * screen->devicePixelRatio();
    point.x = static_cast<std::int32_t>(std::lround(physical.x()));
    point.y = static_cast<std::int32_t>(std::lround(physical.y()));
    return true;
}

} // namespace

std::int32_t GetCursorPos(Point& point)
{
    if (auto* source = pointerSource()) {
        point = source->position();
        return 1;
    }
    return queryX11Pointer(point) || queryToolkitPointer(point) ? 1 : 0;
}

} // namespace platform
