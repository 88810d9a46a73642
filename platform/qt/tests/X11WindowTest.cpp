#include "platform/controls/Window.h"
#include "platform/qt/controls/WindowImpl.h"
#include "platform/qt/tests/EventLoop.h"
#include "platform/qt/x11/WindowProperties.h"
#include "platform/runtime/Point.h"
#include "platform/system/SystemCalls.h"
#include "tests/testing/ChildProcess.h"
#include "tests/testing/Environment.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <exception>
#include <gtest/gtest.h>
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
        std::fprintf(stderr, "%s\n", error.what());
        return false;
    }
}

constexpr int WidthTwips { 300 * 15 };
constexpr int HeightTwips { 200 * 15 };

} // namespace

using korvane::qttests::eventually;
using korvane::qttests::exposedSoon;

TEST(X11Window, StaysOffTheTaskbarEachTimeItIsShown)
{
    platform::Window window { "Taskbar", WidthTwips, HeightTwips };
    QWidget& widget = *window.impl().widget;
    window.show();
    ASSERT_TRUE(exposedSoon(widget));
    EXPECT_TRUE(eventually([&] { return offTheTaskbar(widget); }));

    widget.hide();
    // The window manager takes the state away once the window is withdrawn.
    EXPECT_TRUE(eventually([&] { return !offTheTaskbar(widget); }));
    widget.show();
    ASSERT_TRUE(exposedSoon(widget));
    EXPECT_TRUE(eventually([&] { return offTheTaskbar(widget); }));
}

TEST(X11Window, PointerPositionIsMeasuredFromThePrimaryScreensCorner)
{
    // Two monitors side by side on the one screen, the primary one on the right.
    ASSERT_TRUE(run({ "xrandr", "--setmonitor", "left", "640/169x1024/270+0+0", "none" }));
    ASSERT_TRUE(run({ "xrandr", "--setmonitor", "*right", "640/169x1024/270+640+0", "none" }));
    ASSERT_TRUE(eventually([] {
        return QGuiApplication::primaryScreen()->geometry().topLeft() == QPoint { 640, 0 };
    }));

    for (const auto& move : { std::pair { QPoint { 100, 300 }, platform::Point { -540, 300 } },
             std::pair { QPoint { 700, 20 }, platform::Point { 60, 20 } } }) {
        // Named apart: the analyser's compiler does not yet let a lambda capture a binding.
        const QPoint at { move.first };
        const platform::Point expected { move.second };
        ASSERT_TRUE(
            run({ "xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()) }));
        platform::Point point;
        // The position is asked for again at the latest 50 ms after a move the server does not
        // report, as a warp is.
        EXPECT_TRUE(eventually(
            [&] {
                // A failed read leaves the point as it was, which the comparison then finds.
                static_cast<void>(platform::GetCursorPos(point));
                return point == expected;
            },
            2000))
            << point.x << "," << point.y;
    }

    EXPECT_TRUE(run({ "xrandr", "--delmonitor", "left" }));
    EXPECT_TRUE(run({ "xrandr", "--delmonitor", "right" }));
}
