#include "platform/Backend.h"

#include "platform/qt/system/ToolkitApplication.h"
#include "platform/runtime/RuntimeError.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <new>

namespace platform::backend {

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
    // A connection of its own, so that its raw motion events never mix with the toolkit's.
    qt::X11Pointer* pointer = qt::ToolkitApplication::x11Pointer();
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

std::uint32_t millisecondsSinceStart()
{
    // Boot time counts on through suspend, as a count of milliseconds since system start should.
    timespec now {};
    // Cannot fail for a clock the kernel has had since 2.6.39; the result is not examined.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000U
        + static_cast<std::uint64_t>(now.tv_nsec) / 1000000U);
}

bool readPointer(Point& point) { return queryX11Pointer(point) || queryToolkitPointer(point); }

void runPendingEvents()
{
    // The toolkit's main-loop integration hands queued events over only when more have been
    // queued since its last hand-over, so a handler running inside a hand-over would not see
    // those still waiting behind it. Sending them here first runs every pending event at every
    // depth of nesting.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void showRuntimeError(const RuntimeError& error) noexcept
{
    std::fprintf(stderr, "korvane: run-time error: %s\n", error.what());
    if (!qApp)
        return;
    try {
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Korvane"),
            QStringLiteral("Run-time error: %1").arg(QString::fromUtf8(error.what())));
    } catch (const std::bad_alloc&) {
        // No memory for the text or the box: the line above has said it.
    }
}

void showStartError(const RuntimeError& error) noexcept
{
    // One line, as every other start that cannot work ends: no window of the program is shown
    // yet for a box to stand for. A line that cannot be written leaves only the status to say it.
    static_cast<void>(std::fprintf(stderr, "korvane: run-time error: %s\n", error.what()));
}

} // namespace platform::backend
