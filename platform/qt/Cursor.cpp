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

// Screen coordinates start at the primary screen's top-left corner, so that a pointer on a screen
// to its left or above it reads negative. The toolkit keeps a screen's corner in the desktop's
// own pixels also when it scales the screen.
QPoint primaryOrigin()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().topLeft() : QPoint {};
}

// The X server answers in physical pixels from the corner of the whole desktop; QCursor::pos()
// would give device-independent ones, which differ from the screen's pixels when it is scaled.
bool queryX11Pointer(Point& point)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    // The system's side of the pointer seam: one connection of its own for the process's life,
    // so that its raw motion events never mix with the toolkit's.
    static const std::unique_ptr<qt::X11Pointer> pointer { qt::X11Pointer::open() };
    Point desktop;
    if (!pointer || !pointer->read(desktop))
        return false;
    const QPoint origin = primaryOrigin();
    point.x = desktop.x - origin.x();
    point.y = desktop.y - origin.y();
    return true;
}

bool queryToolkitPointer(Point& point)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QPointF physical
        = QPointF { QCursor::pos() - primaryOrigin() } * screen->devicePixelRatio();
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
