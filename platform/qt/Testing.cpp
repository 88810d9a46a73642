#include "platform/Testing.h"

#include "platform/qt/ControlImpl.h"

namespace platform::testing {

void postClick(CommandButton& button)
{
    QPushButton* widget = button.impl().widget;
    QMetaObject::invokeMethod(
        widget, [widget] { widget->click(); }, Qt::QueuedConnection);
}

void postTick(Timer& timer)
{
    Timer::Impl* impl = &timer.impl();
    QMetaObject::invokeMethod(
        &impl->timer, [impl] { impl->tick(); }, Qt::QueuedConnection);
}

void postClose(Window& window)
{
    QWidget* widget = window.impl().widget.get();
    QMetaObject::invokeMethod(
        widget, [widget] { widget->close(); }, Qt::QueuedConnection);
}

} // namespace platform::testing
