#include "platform/controls/PictureBox.h"
#include "platform/controls/Window.h"
#include "platform/qt/controls/PictureBoxImpl.h"
#include "platform/qt/controls/WindowImpl.h"
#include "platform/qt/tests/EventLoop.h"
#include "platform/qt/x11/WindowProperties.h"
#include "platform/system/BitBlt.h"
#include "platform/system/EventPump.h"

#include <QFile>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

// What a sweep step puts on the screen, on whichever platform the test runs: only what changed is
// painted, and the screen ends up showing exactly the retained picture.
namespace {

using korvane::qttests::eventually;
using korvane::qttests::runEventsFor;

// The program's plot at 96 dpi: 529 x 454 pixels inside a 2-pixel border.
constexpr int OuterWidthTwips { (529 + 4) * 15 };
constexpr int OuterHeightTwips { (454 + 4) * 15 };
constexpr platform::Colour Background { platform::rgb(64, 64, 64) };
constexpr platform::Colour Green { platform::rgb(0, 255, 0) };
constexpr platform::Colour Red { platform::rgb(255, 0, 0) };
constexpr platform::Colour Olive { platform::rgb(128, 128, 0) };
constexpr int ScrollPixels { 4 };

// Bytes this process has written, to the X server's socket above all, as the kernel counts them.
double bytesWritten()
{
    QFile io { QStringLiteral("/proc/self/io") };
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toDouble();
    }
    return 0;
}

// How many of the screen's physical pixels the picture box puts on it: those that the toolkit
// paints into its copy of the window, and those sent to the X server as they are, 4 bytes each.
class ScreenTraffic final : public QObject
{
public:
    explicit ScreenTraffic(QWidget& picture)
        : m_bytesBefore { bytesWritten() }
    {
        picture.installEventFilter(this);
        for (QWidget* child : picture.findChildren<QWidget*>())
            child->installEventFilter(this);
    }

    double pixels() const { return m_painted + (bytesWritten() - m_bytesBefore) / 4; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const qreal ratio = static_cast<QWidget*>(watched)->devicePixelRatioF();
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                m_painted += rect.width() * ratio * rect.height() * ratio;
        }
        return false;
    }

private:
    double m_bytesBefore { 0 };
    double m_painted { 0 };
};

// Where the screen and the picture differ, within the columns [from, to), or a null point.
QPoint firstDifference(const QImage& shown, const QImage& picture, int from, int to)
{
    const int height = std::min(shown.height(), picture.height());
    for (int y = 0; y < height; ++y) {
        for (int x = from; x < std::min({ to, shown.width(), picture.width() }); ++x) {
            if ((shown.pixel(x, y) & 0xFFFFFF) != (picture.pixel(x, y) & 0xFFFFFF))
                return { x, y };
        }
    }
    return { -1, -1 };
}

bool onX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Whether the window manager holds the window: in the normal state. Until then the manager
// may still be framing it, unmapping it and mapping it again; the server then shows what lay
// beneath it until the program has handled the exposure and sent the picture again, which may
// be after a step has begun.
bool heldByTheWindowManager(QWidget& window)
{
    constexpr std::uint32_t NormalState { 1 };
    const auto id = static_cast<xcb_window_t>(window.winId());
    const x11::WindowProperties properties {
        qApp->nativeInterface<QNativeInterface::QX11Application>()->connection()
    };
    const auto state = properties.items(id, "WM_STATE");
    return !state.empty() && state.front() == NormalState;
}

// A picture box of the program's size in a window of its own, shown and painted.
class Plot final
{
public:
    Plot()
    {
        m_window.show();
        EXPECT_TRUE(korvane::qttests::exposedSoon(*m_window.impl().widget));
        m_signal.clear();
        for (int line = 0; line < 10; ++line) {
            const int row { height() - 1 - line * height() / 10 };
            const auto y = static_cast<float>(row);
            m_signal.drawLine(0, y, static_cast<float>(width()), y, Olive);
        }
        platform::pumpEvents();
        if (onX()) {
            EXPECT_TRUE(eventually([&] {
                return heldByTheWindowManager(*m_window.impl().widget)
                    && firstDifference(shown(), widget().image(), 0, width()).x() < 0;
            })) << "the window manager never settled on the window, or the picture never showed";
        }
    }

    int width() const { return static_cast<int>(m_signal.innerWidth()); }
    int height() const { return static_cast<int>(m_signal.innerHeight()); }
    platform::PictureBox& signal() { return m_signal; }
    platform::qt::PictureBoxWidget& widget() { return *m_signal.impl().widget; }

    // One step as the sweep makes it: the scroll, a pass of the pump, the two segments at the
    // right edge, another pass.
    void step(int k)
    {
        auto* dc = m_signal.deviceContext();
        EXPECT_EQ(platform::BitBlt(dc, 0, 0, width() - ScrollPixels, height(), dc, ScrollPixels, 0,
                      platform::SourceCopy),
            1);
        platform::pumpEvents();
        const auto newest = static_cast<float>(width() - 5 - ScrollPixels);
        m_signal.setLineWidth(2);
        m_signal.drawLine(newest - 4, rowAt(k), newest, rowAt(k + 1), Green);
        m_signal.drawLine(newest - 4, rowAt(k + 7), newest, rowAt(k + 8), Red);
        platform::pumpEvents();
    }

    // The plot's inner area as the screen holds it now.
    QImage shown()
    {
        QWidget& picture = widget();
        QWidget* window = picture.window();
        const QPoint inner = picture.mapTo(window, picture.contentsRect().topLeft());
        const QSize size = picture.contentsRect().size();
        return window->screen()
            ->grabWindow(window->winId(), inner.x(), inner.y(), size.width(), size.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

private:
    // Rows that swing over most of the plot, a sixth of it from one step to the next at most.
    float rowAt(int k) const
    {
        const int row { height() / 2 + (height() * 2 / 5) * ((k * 5) % 13 - 6) / 6 };
        return static_cast<float>(row);
    }

    platform::Window m_window { "picture", OuterWidthTwips, OuterHeightTwips };
    platform::PictureBox m_signal { m_window, { { 0, 0, OuterWidthTwips, OuterHeightTwips }, 0 },
        Background };
};

// Another client's window over a part of the screen, as a menu or a dialog would lie there.
class Cover final
{
public:
    explicit Cover(QRect place)
        : m_connection { qApp->nativeInterface<QNativeInterface::QX11Application>()->connection() }
        , m_window { xcb_generate_id(m_connection) }
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const std::uint32_t values[] { screen->white_pixel, 1 };
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root,
            static_cast<std::int16_t>(place.x()), static_cast<std::int16_t>(place.y()),
            static_cast<std::uint16_t>(place.width()), static_cast<std::uint16_t>(place.height()),
            0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
            XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, m_window);
        settle();
    }

    ~Cover() { xcb_destroy_window(m_connection, m_window); }

    Cover(const Cover&) = delete;
    Cover& operator=(const Cover&) = delete;

    void remove()
    {
        xcb_unmap_window(m_connection, m_window);
        settle();
    }

private:
    // Once the server has answered, it has done what was asked before; what it tells the
    // program in turn is handled by the passes of the pump that follow.
    void settle()
    {
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        runEventsFor(50);
    }

    xcb_connection_t* m_connection { nullptr };
    xcb_window_t m_window { XCB_WINDOW_NONE };
};

TEST(PictureBoxPaint, AStepPutsOnlyTheColumnsItChangedOnTheScreen)
{
    Plot plot;
    // Until the server says that nothing covers the plot, moves are sent as pixels; on a loaded
    // machine that word may come after the first steps.
    if (onX()) {
        ASSERT_TRUE(eventually([&] { return plot.widget().movesOnTheServer(); }));
    }
    plot.step(0);
    const ScreenTraffic painted { plot.widget() };
    constexpr int Steps { 20 };
    for (int k = 1; k <= Steps; ++k)
        plot.step(k);
    // The new columns at the right edge and the two segments' boxes, or on X the boxes alone:
    // well under a tenth of the plot, where painting the whole plot after each change paints it
    // twice a step. A move is no traffic of pixels, and on X one request.
    const double perStep = painted.pixels() / Steps;
    const double plotArea = static_cast<double>(plot.width()) * plot.height();
    EXPECT_GT(perStep, 0) << "nothing was painted";
    EXPECT_LT(perStep, plotArea / 10) << perStep << " pixels a step, of " << plotArea;
}

TEST(PictureBoxPaint, TheScreenShowsThePictureAfterEveryStep)
{
    Plot plot;
    for (int k = 0; k < 30; ++k) {
        plot.step(k);
        const QPoint differs
            = firstDifference(plot.shown(), plot.widget().image(), 0, plot.width());
        ASSERT_LT(differs.x(), 0) << "step " << k << ", pixel " << differs.x() << ","
                                  << differs.y();
    }
}

// The segments and the next scroll without a pass of the pump between them, as when a step's
// wait ends before it has pumped: the segments had not reached the screen when the block moved.
TEST(PictureBoxPaint, WhatWasDrawnJustBeforeAScrollShowsWhereItMoved)
{
    Plot plot;
    for (int k = 0; k < 3; ++k)
        plot.step(k);
    auto& signal = plot.signal();
    const auto right = static_cast<float>(plot.width() - 8);
    signal.drawLine(right, 10, right - 30, 200, Red);
    auto* dc = signal.deviceContext();
    EXPECT_EQ(platform::BitBlt(dc, 0, 0, plot.width() - ScrollPixels, plot.height(), dc,
                  ScrollPixels, 0, platform::SourceCopy),
        1);
    platform::pumpEvents();
    const QPoint differs = firstDifference(plot.shown(), plot.widget().image(), 0, plot.width());
    EXPECT_LT(differs.x(), 0) << "pixel " << differs.x() << "," << differs.y();
}

// Drawn from a handler that the event loop runs, not the pump, and seen as any other client sees
// the screen, which does not make the program send what it holds back.
TEST(PictureBoxPaint, WhatIsDrawnOutsideAPumpShowsWhenTheEventLoopWaits)
{
    if (!onX())
        GTEST_SKIP() << "another client sees this one's window only on an X server";
    Plot plot;
    runEventsFor(1);
    platform::qt::PictureBoxWidget& picture = plot.widget();
    QTimer::singleShot(0, &picture, [&plot] { plot.signal().drawLine(10, 20, 100, 20, Red); });
    runEventsFor(20);
    QWidget* window = picture.window();
    const QPoint inner = picture.mapTo(window, picture.contentsRect().topLeft());
    const qreal ratio = picture.devicePixelRatioF();
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    const auto x = static_cast<std::int16_t>(std::lround(inner.x() * ratio) + 50);
    const auto y = static_cast<std::int16_t>(std::lround(inner.y() * ratio) + 20);
    auto* reply = xcb_get_image_reply(other,
        xcb_get_image(other, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(window->winId()),
            x, y, 1, 1, ~0U),
        nullptr);
    std::uint32_t seen { 0 };
    if (reply && xcb_get_image_data_length(reply) >= 4)
        std::memcpy(&seen, xcb_get_image_data(reply), sizeof seen);
    std::free(reply);
    xcb_disconnect(other);
    EXPECT_EQ(seen & 0xFFFFFFU, 0xFF0000U);
}

// A copy within the window whose source lies under another window cannot take the pixels from
// the screen; and where the covering window goes away, the server asks for what it hid.
TEST(PictureBoxPaint, WhatACoveringWindowHidesComesRightOnTheScreen)
{
    if (!onX())
        GTEST_SKIP() << "only an X server lets another client's window cover this one";
    Plot plot;
    platform::qt::PictureBoxWidget& picture = plot.widget();
    const qreal ratio = picture.devicePixelRatioF();
    const QPoint corner = picture.mapToGlobal(picture.contentsRect().topLeft()) * ratio;
    // The right fifth of the plot, from which every step moves pixels into view: the traces
    // are drawn under it, and half the steps move them out into the open.
    const int coveredFrom = plot.width() * 4 / 5;
    Cover cover { QRect {
        corner.x() + coveredFrom, corner.y(), plot.width() - coveredFrom, plot.height() } };
    const int steps = (plot.width() - coveredFrom) / ScrollPixels * 2;
    for (int k = 0; k < steps; ++k)
        plot.step(k);
    EXPECT_TRUE(eventually([&] {
        return firstDifference(plot.shown(), picture.image(), 0, coveredFrom).x() < 0;
    })) << "the part in view is not the picture";

    cover.remove();
    EXPECT_TRUE(eventually([&] {
        return firstDifference(plot.shown(), picture.image(), 0, plot.width()).x() < 0;
    })) << "the part that was covered is not the picture";
}

} // namespace
