#include "platform/Handler.h"
#include "platform/PictureBox.h"
#include "platform/Program.h"
#include "platform/RuntimeError.h"
#include "platform/Seams.h"
#include "platform/SystemCalls.h"
#include "platform/Window.h"
#include "platform/qt/ControlImpl.h"
#include "platform/qt/PictureBoxImpl.h"
#include "platform/qt/WindowImpl.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

constexpr int Width { 16 };
constexpr int Height { 12 };

// A picture box with an inner area of Width x Height at 96 dpi, each pixel a colour of its own.
struct PatternedPlot
{
    PatternedPlot()
    {
        QImage& image = signal.impl().live().image();
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x)
                image.setPixel(x, y, qRgb(x * 10, y * 10, 99));
        }
        original = image.copy();
    }

    const QImage& image() const { return signal.impl().live().image(); }

    platform::Window window { "plot", (Width + 4) * 15, (Height + 4) * 15 };
    platform::PictureBox signal { window, { { 0, 0, (Width + 4) * 15, (Height + 4) * 15 }, 0 },
        platform::rgb(64, 64, 64) };
    QImage original;
};

// Redirects standard error to a file for the object's life.
class CapturedStandardError final
{
public:
    CapturedStandardError()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = dup(fileno(stderr));
        dup2(m_file.handle(), fileno(stderr));
    }
    ~CapturedStandardError() { release(); }

    QString text()
    {
        release();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void release()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, fileno(stderr));
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved { -1 };
};

} // namespace

class QtBackendTest final : public QObject
{
    Q_OBJECT

private slots:
    void bitBltMovesTheBlockAsIfReadWhole_data();
    void bitBltMovesTheBlockAsIfReadWhole();
    void bitBltRefusesAnythingButSourceCopy();
    void pictureIsRetainedAndPainted();
    void pumpRunsPendingEventsAndReturnsWithoutWaiting();
    void pumpInsideAHandlerRunsEventsQueuedBehindIt();
    void handlerErrorsAreReportedAndTheProgramGoesOn();
    void settingTheTextOfATextBoxThatIsGoneRaisesAToolkitError();
    void tickCountIsBootTimeInMillisecondsReadAsSigned();
    void cursorPositionIsInPhysicalPixels();
    void windowSizeFollowsTwipsAtTheScreensResolution();
    void withoutADisplayTheProgramSaysSoAndEndsWithStatus1();
};

void QtBackendTest::bitBltMovesTheBlockAsIfReadWhole_data()
{
    QTest::addColumn<QRect>("block");
    QTest::addColumn<QPoint>("from");

    QTest::newRow("left over itself") << QRect { 0, 0, 12, 12 } << QPoint { 4, 0 };
    QTest::newRow("right over itself") << QRect { 4, 0, 12, 12 } << QPoint { 0, 0 };
    QTest::newRow("up over itself") << QRect { 0, 0, 16, 9 } << QPoint { 0, 3 };
    QTest::newRow("down over itself") << QRect { 0, 3, 16, 9 } << QPoint { 0, 0 };
    QTest::newRow("diagonal") << QRect { 2, 2, 10, 8 } << QPoint { 5, 4 };
    QTest::newRow("clipped at the destination") << QRect { -3, -2, 8, 8 } << QPoint { 6, 3 };
    QTest::newRow("clipped at the source") << QRect { 0, 0, 16, 12 } << QPoint { 10, 9 };
    QTest::newRow("source outside") << QRect { 0, 0, 4, 4 } << QPoint { -20, 0 };
    QTest::newRow("empty") << QRect { 0, 0, 0, 5 } << QPoint { 4, 0 };
    QTest::newRow("negative width") << QRect { 0, 0, -4, 5 } << QPoint { 4, 0 };
}

void QtBackendTest::bitBltMovesTheBlockAsIfReadWhole()
{
    QFETCH(QRect, block);
    QFETCH(QPoint, from);
    PatternedPlot plot;
    auto* dc = plot.signal.deviceContext();

    const auto result = platform::BitBlt(dc, block.x(), block.y(), block.width(), block.height(),
        dc, from.x(), from.y(), platform::SRCCOPY);

    QCOMPARE(result, 1);
    const QRect bounds = plot.original.rect();
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const QPoint source { x - block.x() + from.x(), y - block.y() + from.y() };
            const bool copied = block.contains(x, y) && bounds.contains(source);
            const QRgb expected = copied ? plot.original.pixel(source) : plot.original.pixel(x, y);
            QVERIFY2(plot.image().pixel(x, y) == expected,
                qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

void QtBackendTest::bitBltRefusesAnythingButSourceCopy()
{
    PatternedPlot plot;
    auto* dc = plot.signal.deviceContext();
    constexpr std::uint32_t sourceInvert { 0x00660046 };
    QCOMPARE(platform::BitBlt(dc, 0, 0, 8, 8, dc, 4, 0, sourceInvert), 0);
    QCOMPARE(platform::BitBlt(nullptr, 0, 0, 8, 8, dc, 4, 0, platform::SRCCOPY), 0);
    QCOMPARE(plot.image(), plot.original);
}

void QtBackendTest::pictureIsRetainedAndPainted()
{
    platform::Window window { "plot", 200 * 15, 100 * 15 };
    platform::PictureBox signal { window, { { 0, 0, 200 * 15, 100 * 15 }, 0 },
        platform::rgb(64, 64, 64) };
    window.show();
    QCOMPARE(signal.innerWidth(), 196.0F);
    QCOMPARE(signal.innerHeight(), 96.0F);
    signal.drawLine(10, 20, 100, 20, platform::rgb(255, 0, 0));
    platform::pumpEvents();

    window.impl().widget->hide();
    window.impl().widget->show();
    platform::pumpEvents();
    // The sunken border is 2 pixels wide: inner (x, y) is at widget (x + 2, y + 2).
    const QImage shown = signal.impl().live().grab().toImage();
    QCOMPARE(shown.pixel(2 + 50, 2 + 20), qRgb(255, 0, 0));
    QCOMPARE(shown.pixel(2 + 50, 2 + 40), qRgb(64, 64, 64));
}

void QtBackendTest::pumpRunsPendingEventsAndReturnsWithoutWaiting()
{
    bool queuedRan { false };
    bool laterRan { false };
    QTimer::singleShot(0, [&] { queuedRan = true; });
    QTimer::singleShot(60000, [&] { laterRan = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    platform::pumpEvents();
    QVERIFY(queuedRan);
    QVERIFY(!laterRan);
    // Well under the minute the later timer wants: the pump did not wait for it.
    QVERIFY(elapsed.elapsed() < 10000);
}

void QtBackendTest::pumpInsideAHandlerRunsEventsQueuedBehindIt()
{
    QObject context;
    QStringList order;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            order << "first";
            platform::pumpEvents();
            order << "first done";
        },
        Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &context, [&] { order << "second"; }, Qt::QueuedConnection);
    platform::pumpEvents();
    QCOMPARE(order, (QStringList { "first", "second", "first done" }));
}

void QtBackendTest::handlerErrorsAreReportedAndTheProgramGoesOn()
{
    QString boxText;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxText = box->text();
            box->accept();
        }
    });
    CapturedStandardError standardError;
    bool after { false };
    platform::callHandler([] { platform::raiseOverflow(); });
    after = true;
    QVERIFY(after);
    QCOMPARE(boxText, QStringLiteral("Run-time error: Overflow"));
    QVERIFY(standardError.text().contains("korvane: run-time error: Overflow"));
}

void QtBackendTest::settingTheTextOfATextBoxThatIsGoneRaisesAToolkitError()
{
    platform::Window window { "text", 100 * 15, 100 * 15 };
    platform::TextBox box { window, { { 0, 0, 900, 400 }, 0 } };
    delete box.impl().widget;
    try {
        box.setText("7");
        QFAIL("no error was raised");
    } catch (const platform::RuntimeError& error) {
        QCOMPARE(error.kind(), platform::ErrorKind::ToolkitOperation);
    }
}

void QtBackendTest::tickCountIsBootTimeInMillisecondsReadAsSigned()
{
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const auto expected = static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
    const auto reading = static_cast<std::uint32_t>(platform::GetTickCount());
    QVERIFY(reading - expected < 1000U);

    struct Fixed final : platform::TickSource
    {
        std::uint32_t millisecondsSinceStart() override { return 0x80000005U; }
    } fixed;
    platform::setTickSource(&fixed);
    const std::int32_t wrapped = platform::GetTickCount();
    platform::setTickSource(nullptr);
    QCOMPARE(wrapped, -2147483647 - 1 + 5);
}

void QtBackendTest::cursorPositionIsInPhysicalPixels()
{
    QCursor::setPos(321, 123);
    platform::Point point { -1, -1 };
    QCOMPARE(platform::GetCursorPos(point), 1);
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    QCOMPARE(point.x, qRound(321 * ratio));
    QCOMPARE(point.y, qRound(123 * ratio));
}

void QtBackendTest::windowSizeFollowsTwipsAtTheScreensResolution()
{
    platform::Window window { "sized", 9375, 7050 };
    const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    QCOMPARE(window.impl().widget->size(),
        (QSize { qRound(9375 * dpi / 1440), qRound(7050 * dpi / 1440) }));
}

void QtBackendTest::withoutADisplayTheProgramSaysSoAndEndsWithStatus1()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(environment);
    program.start(KORVANE_BINARY, {});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(program.readAllStandardError().contains("cannot open display"));
}

QTEST_MAIN(QtBackendTest)
#include "QtBackendTest.moc"
