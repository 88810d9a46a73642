/*
 * Lets a test act on the Qt controls as a user would, and read back what they hold or show.
 * Clicks, ticks, closes and keystrokes are queued, so they take effect only once the event loop
 * runs. Rectangles are handed out in physical pixels, scaled from Qt's logical ones by the device
 * pixel ratio. Paint figures come from a watcher that watchPaints hangs on the widget, so it has
 * to be called before the painting of interest.
 */
#include "platform/testing/UserActions.h"

#include "platform/qt/controls/CommandButtonImpl.h"
#include "platform/qt/controls/LabelImpl.h"
#include "platform/qt/controls/PictureBoxImpl.h"
#include "platform/qt/controls/TextBoxImpl.h"
#include "platform/qt/controls/TimerImpl.h"
#include "platform/qt/controls/WindowImpl.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace platform::testing {

void postClick(CommandButton& button)
{
    QPushButton* widget = button.impl().widget;
    // Queued, so this returns before the click happens. The widget is also the context object: if
    // it is destroyed first, Qt drops the pending call.
    QMetaObject::invokeMethod(
        widget, [widget] { widget->click(); }, Qt::QueuedConnection);
}

void postTick(Timer& timer)
{
    Timer::Impl* impl = &timer.impl();
    // Calls tick directly, without waiting for the interval. The context is the impl's timer
    // object, so a call still pending when that object goes is dropped.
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

// Each value is rounded on its own, halves away from zero. At a ratio of 1.5, x 3 becomes 5 (from
// 4.5) and width 101 becomes 152 (from 151.5).
PixelRect physical(const QWidget& widget, QRect logical)
{
    const qreal ratio = widget.devicePixelRatioF();
    const auto scaled
        = [ratio](int value) { return static_cast<std::int32_t>(std::lround(value * ratio)); };
    return { scaled(logical.x()), scaled(logical.y()), scaled(logical.width()),
        scaled(logical.height()) };
}

PixelRect placementOf(const QWidget* widget) { return physical(*widget, widget->geometry()); }

QColor toQColor(Colour colour) { return QColor { redOf(colour), greenOf(colour), blueOf(colour) }; }

} // namespace

PixelRect placement(const Window& window)
{
    const QWidget& widget = *window.impl().widget;
    // The origin is always 0,0: only the size of the client area is reported, not where the window
    // lies on the screen.
    return physical(widget, QRect { QPoint {}, widget.size() });
}

PixelRect placement(const PictureBox& control) { return placementOf(control.impl().widget); }
PixelRect placement(const TextBox& control) { return placementOf(control.impl().widget); }
PixelRect placement(const Label& control) { return placementOf(control.impl().widget); }
PixelRect placement(const CommandButton& control) { return placementOf(control.impl().widget); }

std::int32_t dotsPerInch(const Window& window)
{
    const QWidget& widget = *window.impl().widget;
    const QScreen* screen = widget.screen();
    // Without a screen, 96 dpi is assumed. The ratio turns logical into physical resolution: 96 at
    // a ratio of 1.5 gives 144.
    const double logical = screen ? screen->logicalDotsPerInchY() : 96.0;
    return static_cast<std::int32_t>(std::lround(logical * widget.devicePixelRatioF()));
}

void setPixel(PictureBox& picture, std::int32_t x, std::int32_t y, Colour colour)
{
    auto& widget = picture.impl().live();
    widget.image().setPixelColor(x, y, toQColor(colour));
    // Writing to the image alone tells the widget nothing, so the one changed pixel is reported to
    // it.
    widget.imageChanged(QRect { x, y, 1, 1 });
}

Colour shownPixel(const PictureBox& picture, std::int32_t x, std::int32_t y)
{
    const auto& widget = picture.impl().live();
    QWidget* window = widget.window();
    // What the screen holds, not a fresh rendering: a change that never reached the screen, or
    // reached it in the wrong place, shows as it is.
    const QRect inner { widget.mapTo(window, widget.contentsRect().topLeft()),
        widget.contentsRect().size() };
    // The grab takes logical coordinates relative to the window, while x and y index the grabbed
    // image, which holds physical pixels on a scaled screen.
    const QImage shown
        = window->screen()
              ->grabWindow(window->winId(), inner.x(), inner.y(), inner.width(), inner.height())
              .toImage();
    // What the screen could not give reads black, which no test draws.
    if (!shown.rect().contains(x, y))
        return rgb(0, 0, 0);
    const QRgb value = shown.pixel(x, y);
    return rgb(qRed(value), qGreen(value), qBlue(value));
}

void hideAndShow(Window& window)
{
    window.impl().widget->hide();
    window.impl().widget->show();
}

void select(TextBox& box, std::int32_t start, std::int32_t end)
{
    QLineEdit& widget = *box.impl().widget;
    // An empty selection would leave the caret where it was.
    if (start == end)
        widget.setCursorPosition(start);
    else
        widget.setSelection(start, end - start);
}

void postTyping(TextBox& box, const std::string& text)
{
    // One key press for each UTF-16 unit, with no release. The key code is unknown, so the text
    // alone says what is typed. Sent straight to the widget, the events need no keyboard focus,
    // and Qt deletes them once delivered.
    for (const QChar character : QString::fromStdString(text))
        QCoreApplication::postEvent(box.impl().widget,
            new QKeyEvent { QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character });
}

TextSelection selection(const TextBox& box)
{
    const QLineEdit& widget = *box.impl().widget;
    // Without a selection Qt reports a start of -1, so the caret's position is given as both ends.
    if (!widget.hasSelectedText())
        return { widget.cursorPosition(), widget.cursorPosition() };
    return { widget.selectionStart(), widget.selectionEnd() };
}

namespace {

// Counts the paint events of one widget and gathers the area they cover. It is a child of that
// widget and is destroyed with it.
class PaintWatch final : public QObject
{
public:
    explicit PaintWatch(QWidget& watched)
        : QObject { &watched }
    {
        // The class has no Q_OBJECT macro, so findChild cannot tell it from other QObjects by
        // type. The name is what identifies it, and watchOf must look for the same one.
        setObjectName(QStringLiteral("korvane-paint-watch"));
        watched.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            // Grows to the rectangle around all paints so far: 10 x 10 at 0,0 and again at 90,0
            // give 100 x 10, the gap included.
            area |= static_cast<QPaintEvent*>(event)->rect();
        }
        // False passes the event on, so the widget still paints itself.
        return false;
    }

    std::int32_t count { 0 };
    QRect area;
};

PaintWatch* watchOf(const QWidget* widget)
{
    return widget->findChild<PaintWatch*>(
        QStringLiteral("korvane-paint-watch"), Qt::FindDirectChildrenOnly);
}

void watch(QWidget& widget)
{
    // Removing an earlier watch restarts the count and the area from nothing, and keeps a widget
    // from having two watches of the same name.
    delete watchOf(&widget);
    new PaintWatch { widget };
}

} // namespace

void watchPaints(TextBox& box) { watch(*box.impl().widget); }
void watchPaints(PictureBox& picture) { watch(picture.impl().live()); }

std::int32_t paints(const TextBox& box)
{
    const PaintWatch* watch = watchOf(box.impl().widget);
    return watch ? watch->count : 0;
}

PixelRect paintedArea(const PictureBox& picture)
{
    const auto& widget = picture.impl().live();
    const PaintWatch* watch = watchOf(&widget);
    if (!watch || watch->area.isEmpty())
        return {};
    // Paint rectangles count from the widget's corner, the result from inside its border. With a
    // 2-pixel border, 12,7 becomes 10,5, and at a ratio of 2 then 20,10.
    const QRect inner = watch->area.translated(-widget.contentsRect().topLeft());
    return physical(widget, inner);
}

void movePointer(Point position)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint {};
    // The position is in physical pixels from the primary screen's corner, while Qt wants logical
    // ones. Only the position is divided by the ratio, as the screen's origin is already logical:
    // 300 at a ratio of 2 lands 150 from it.
    QCursor::setPos(origin
        + QPoint { static_cast<int>(std::lround(position.x / ratio)),
            static_cast<int>(std::lround(position.y / ratio)) });
}

namespace {

// Answers each message box as it opens: a box runs an event loop of its own, in which this
// timer fires.
class MessageBoxAnswerer final
{
public:
    void start(std::function<void(const std::string&)> seen)
    {
        m_seen = std::move(seen);
        // An empty function turns the answering off. Otherwise a new timer replaces the old one,
        // so repeated calls never leave two running.
        if (!m_seen) {
            m_timer.reset();
            return;
        }
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { answer(); });
        m_timer->start(1);
    }

private:
    void answer()
    {
        // Null when no modal widget is open or when it is not a message box; other dialogs are
        // left alone and the timer tries again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The text is handed over before the box is accepted, while it is still open.
        m_seen(box->text().toStdString());
        box->accept();
    }

    std::function<void(const std::string&)> m_seen;
    std::unique_ptr<QTimer> m_timer;
};

} // namespace

void answerMessageBoxes(std::function<void(const std::string& text)> seen)
{
    // Static, so that the timer goes on running after this call returns and a later call can
    // replace or stop it.
    static MessageBoxAnswerer answerer;
    answerer.start(std::move(seen));
}

} // namespace platform::testing
