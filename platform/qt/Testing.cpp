/*
 * Lets tests act on controls and measure them. The post functions queue their action on the
 * target's own event queue, so they return before it runs and it happens in a later pass of the
 * event loop. The placement functions turn the toolkit's logical geometry into physical pixels.
 */
#include "platform/Testing.h"

#include "platform/qt/ControlImpl.h"
#include "platform/qt/PictureBoxImpl.h"

#include <cmath>

namespace platform::testing {

void postClick(CommandButton& button)
{
    QPushButton* widget = button.impl().widget;
    QMetaObject::invokeMethod(
        widget, [widget] { widget->click(); }, Qt::QueuedConnection);
}

void postTick(Timer& timer)
{
    // The timer is a member of impl and serves as the call's context, so destroying impl also
    // drops a tick still queued.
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

namespace {

PixelRect physical(const QWidget& widget, QRect logical)
{
    // Each number is rounded separately, halves away from zero: at ratio 1.25, 10 becomes 12.5 and
    // then 13.
    const qreal ratio = widget.devicePixelRatioF();
    const auto scaled
        = [ratio](int value) { return static_cast<std::int32_t>(std::lround(value * ratio)); };
    return { scaled(logical.x()), scaled(logical.y()), scaled(logical.width()),
        scaled(logical.height()) };
}

PixelRect placementOf(const QWidget* widget) { return physical(*widget, widget->geometry()); }

} // namespace

PixelRect placement(const Window& window)
{
    const QWidget& widget = *window.impl().widget;
    // Starts at 0,0 because the controls' geometry is relative to the window's client area, not
    // the screen.
    return physical(widget, QRect { QPoint {}, widget.size() });
}

PixelRect placement(const PictureBox& control) { return placementOf(control.impl().widget); }
PixelRect placement(const TextBox& control) { return placementOf(control.impl().widget); }
PixelRect placement(const Label& control) { return placementOf(control.impl().widget); }
PixelRect placement(const CommandButton& control) { return placementOf(control.impl().widget); }

double devicePixelRatio(const Window& window) { return window.impl().widget->devicePixelRatioF(); }

} // namespace platform::testing
