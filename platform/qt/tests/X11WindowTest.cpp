#include "platform/Point.h"
#include "platform/SystemCalls.h"
#include "platform/Window.h"
#include "platform/qt/WindowImpl.h"
#include "platform/qt/x11/WindowProperties.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Environment.h"

#include <QApplication>
#include <QtTest>
#include <exception>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* connection()
{
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

bool offTheTaskbar(QWidget& window)
{
    const x11::WindowProperties properties { connection() };
    return properties.holds(
        static_cast<xcb_window_t>(window.winId()), "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR");
}

// A tool of the display's, run to its end; whether it did what was asked is its status.
bool run(const std::vector<std::string>& argv)
{
    constexpr harness::Milliseconds Patience { 20000 };
    try {
        return harness::runTool(argv, harness::inheritedEnvironmentWith({}), Patience).status == 0;
    } catch (const std::exception& error) {
        // A tool that hangs or cannot start fails the check that needed it.
        qWarning("%s", error.what());
        return false;
    }
}

constexpr int WidthTwips { 300 * 15 };
constexpr int HeightTwips { 200 * 15 };

} // namespace

class X11WindowTest final : public QObject
{
    Q_OBJECT

private slots:
    void staysOffTheTaskbarEachTimeItIsShown();
    void pointerPositionIsMeasuredFromThePrimaryScreensCorner();
};

void X11WindowTest::staysOffTheTaskbarEachTimeItIsShown()
{
    platform::Window window { "Taskbar", WidthTwips, HeightTwips };
    QWidget& widget = *window.impl().widget;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(offTheTaskbar(widget));

    widget.hide();
    // The window manager takes the state away once the window is withdrawn.
    QTRY_VERIFY(!offTheTaskbar(widget));
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(offTheTaskbar(widget));
}

void X11WindowTest::pointerPositionIsMeasuredFromThePrimaryScreensCorner()
{
    // Two monitors side by side on the one screen, the primary one on the right.
    QVERIFY(run({ "xrandr", "--setmonitor", "left", "640/169x1024/270+0+0", "none" }));
    QVERIFY(run({ "xrandr", "--setmonitor", "*right", "640/169x1024/270+640+0", "none" }));
    QTRY_COMPARE(QGuiApplication::primaryScreen()->geometry().topLeft(), (QPoint { 640, 0 }));

    for (const auto& [at, expected] :
        { std::pair { QPoint { 100, 300 }, platform::Point { -540, 300 } },
            std::pair { QPoint { 700, 20 }, platform::Point { 60, 20 } } }) {
        QVERIFY(run({ "xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()) }));
        platform::Point point;
        // The position is asked for again at the latest 50 ms after a move the server does not
        // report, as a warp is.
        QTRY_COMPARE_WITH_TIMEOUT((platform::GetCursorPos(point), point), expected, 2000);
    }

    QVERIFY(run({ "xrandr", "--delmonitor", "left" }));
    QVERIFY(run({ "xrandr", "--delmonitor", "right" }));
}

QTEST_MAIN(X11WindowTest)
#include "X11WindowTest.moc"
