#include "platform/Seams.h"
#include "platform/SystemCalls.h"
#include "platform/qt/X11Pointer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace platform {

namespace {

// The X server answers in physical pixels; QCursor::pos() would give device-independent ones,
// which differ from the screen's pixels when it is scaled.
bool queryX11Pointer(Point& point)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    // The system's side of the pointer seam: one connection of its own for the process's life,
    // so that its raw motion events never mix with the toolkit's.
    static const std::unique_ptr<qt::X11Pointer> pointer { qt::X11Pointer::open() };
    return pointer && pointer->read(point);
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
