#include "platform/CommandButton.h"
#include "platform/Label.h"
#include "platform/PictureBox.h"
#include "platform/Point.h"
#include "platform/SystemCalls.h"
#include "platform/TextBox.h"
#include "platform/Window.h"
#include "platform/qt/CommandButtonImpl.h"
#include "platform/qt/LabelImpl.h"
#include "platform/qt/PictureBoxImpl.h"
#include "platform/qt/TextBoxImpl.h"
#include "platform/qt/WindowImpl.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>
#include <cstdlib>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* connection()
{
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char* name)
{
    auto* reply = xcb_intern_atom_reply(connection(),
        xcb_intern_atom(connection(), 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
    std::free(reply);
    return value;
}

// A property of 32-bit items as the server holds it now.
std::vector<std::uint32_t> windowProperty(QWidget& window, const char* name)
{
    auto* reply = xcb_get_property_reply(connection(),
        xcb_get_property(connection(), 0, static_cast<xcb_window_t>(window.winId()), atom(name),
            XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr);
    std::vector<std::uint32_t> items;
    if (reply && reply->format == 32) {
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        items.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return items;
}

bool lists(QWidget& window, const char* property, const char* value)
{
    const auto values = windowProperty(window, property);
    return std::find(values.begin(), values.end(), atom(value)) != values.end();
}

bool stateHas(QWidget& window, const char* state) { return lists(window, "_NET_WM_STATE", state); }

constexpr int WidthTwips { 300 * 15 };
constexpr int HeightTwips { 200 * 15 };

} // namespace

class X11WindowTest final : public QObject
{
    Q_OBJECT

private slots:
    void staysOffTheTaskbarEachTimeItIsShown();
    void sizeIsFixedAndNeitherMinimiseNorMaximiseIsOffered();
    void focusStartsOnTheFirstControlInOrderAndTabRunsTheOrder();
    void enterAndEscapePressNoButton();
    void pointerPositionIsMeasuredFromThePrimaryScreensCorner();
};

void X11WindowTest::staysOffTheTaskbarEachTimeItIsShown()
{
    platform::Window window { "Taskbar", WidthTwips, HeightTwips };
    QWidget& widget = *window.impl().widget;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(stateHas(widget, "_NET_WM_STATE_SKIP_TASKBAR"));
    // A manager that would minimise a normal window is shown a toolbar first.
    QVERIFY(lists(widget, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"));
    QVERIFY(!lists(widget, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_UTILITY"));

    widget.hide();
    // The window manager takes the state away once the window is withdrawn.
    QTRY_VERIFY(!stateHas(widget, "_NET_WM_STATE_SKIP_TASKBAR"));
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(stateHas(widget, "_NET_WM_STATE_SKIP_TASKBAR"));
}

void X11WindowTest::sizeIsFixedAndNeitherMinimiseNorMaximiseIsOffered()
{
    platform::Window window { "Fixed", WidthTwips, HeightTwips };
    QWidget& widget = *window.impl().widget;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    // WM_SIZE_HINTS: flags, then x, y, width, height, then the minimum and maximum sizes.
    const auto hints = windowProperty(widget, "WM_NORMAL_HINTS");
    QVERIFY(hints.size() >= 9);
    constexpr std::uint32_t minimumAndMaximum { 16 | 32 };
    QCOMPARE(hints[0] & minimumAndMaximum, minimumAndMaximum);
    QCOMPARE((std::vector { hints[5], hints[6], hints[7], hints[8] }),
        (std::vector<std::uint32_t> { 300, 200, 300, 200 }));

    // Motif hints: flags, functions, decorations.
    const auto motif = windowProperty(widget, "_MOTIF_WM_HINTS");
    QVERIFY(motif.size() >= 3);
    constexpr std::uint32_t allFunctions { 1 };
    constexpr std::uint32_t minimiseAndMaximiseFunctions { 8 | 16 };
    constexpr std::uint32_t closeFunction { 32 };
    constexpr std::uint32_t minimiseAndMaximiseButtons { 32 | 64 };
    QCOMPARE(motif[1] & (allFunctions | minimiseAndMaximiseFunctions), 0U);
    QCOMPARE(motif[1] & closeFunction, closeFunction);
    QCOMPARE(motif[2] & minimiseAndMaximiseButtons, 0U);
}

void X11WindowTest::focusStartsOnTheFirstControlInOrderAndTabRunsTheOrder()
{
    platform::Window window { "Focus", WidthTwips, HeightTwips };
    // Created in another order than the keyboard's, as the program's own window is.
    platform::CommandButton third { window, { { 2000, 100, 900, 400 }, 3 }, "Third" };
    platform::TextBox second { window, { { 2000, 600, 900, 400 }, 2 } };
    platform::Label never { window, { { 2000, 1100, 900, 400 }, 1 }, "A caption" };
    platform::CommandButton fourth { window, { { 2000, 1600, 900, 400 }, 4 }, "Fourth" };
    platform::PictureBox first { window, { { 100, 100, 1500, 1500 }, 0 },
        platform::rgb(64, 64, 64) };
    QWidget& widget = *window.impl().widget;
    window.show();
    // A window manager may keep the keyboard with the window a test before had.
    widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&widget));

    const std::vector<QWidget*> order { &first.impl().live(), second.impl().widget,
        third.impl().widget, fourth.impl().widget, &first.impl().live() };
    QTRY_COMPARE(QApplication::focusWidget(), order.front());
    for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[i]);
    }
}

void X11WindowTest::enterAndEscapePressNoButton()
{
    platform::Window window { "Keys", WidthTwips, HeightTwips };
    platform::PictureBox picture { window, { { 100, 100, 1500, 1500 }, 0 },
        platform::rgb(64, 64, 64) };
    platform::CommandButton button { window, { { 2000, 100, 900, 400 }, 1 }, "Button" };
    int clicks { 0 };
    button.onClick([&] { ++clicks; });
    QWidget& widget = *window.impl().widget;
    window.show();
    // A window manager may keep the keyboard with the window a test before had.
    widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&widget));

    for (QWidget* focused : { static_cast<QWidget*>(&picture.impl().live()),
             static_cast<QWidget*>(button.impl().widget) }) {
        focused->setFocus();
        for (const auto key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape })
            QTest::keyClick(focused, key);
        QCOMPARE(clicks, 0);
        QVERIFY(widget.isVisible());
    }
    QTest::keyClick(button.impl().widget, Qt::Key_Space);
    QCOMPARE(clicks, 1);
}

void X11WindowTest::pointerPositionIsMeasuredFromThePrimaryScreensCorner()
{
    // Two monitors side by side on the one screen, the primary one on the right.
    const auto run = [](const QString& program, const QStringList& arguments) {
        return QProcess::execute(program, arguments) == 0;
    };
    QVERIFY(run("xrandr", { "--setmonitor", "left", "640/169x1024/270+0+0", "none" }));
    QVERIFY(run("xrandr", { "--setmonitor", "*right", "640/169x1024/270+640+0", "none" }));
    QTRY_COMPARE(QGuiApplication::primaryScreen()->geometry().topLeft(), (QPoint { 640, 0 }));

    for (const auto& [at, expected] :
        { std::pair { QPoint { 100, 300 }, platform::Point { -540, 300 } },
            std::pair { QPoint { 700, 20 }, platform::Point { 60, 20 } } }) {
        QVERIFY(run("xdotool", { "mousemove", QString::number(at.x()), QString::number(at.y()) }));
        platform::Point point;
        // The position is asked for again at the latest 50 ms after a move the server does not
        // report, as a warp is.
        QTRY_COMPARE_WITH_TIMEOUT((platform::GetCursorPos(point), point), expected, 2000);
    }

    QVERIFY(run("xrandr", { "--delmonitor", "left" }));
    QVERIFY(run("xrandr", { "--delmonitor", "right" }));
}

QTEST_MAIN(X11WindowTest)
#include "X11WindowTest.moc"
