#include "platform/qt/tests/EventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace korvane::qttests {

namespace {

// As the event loop would run them, objects deleted later included: outside a loop the toolkit
// deletes them only when asked.
void runEventsOnce()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

bool eventually(const std::function<bool()>& condition, int milliseconds)
{
    const QDeadlineTimer deadline { milliseconds };
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        runEventsOnce();
        QThread::msleep(10);
    }
    return true;
}

void runEventsFor(int milliseconds)
{
    const QDeadlineTimer deadline { milliseconds };
    do
        runEventsOnce();
    while (!deadline.hasExpired());
}

bool exposedSoon(QWidget& widget)
{
    return eventually(
        [&widget] { return widget.windowHandle() && widget.windowHandle()->isExposed(); });
}

} // namespace korvane::qttests
