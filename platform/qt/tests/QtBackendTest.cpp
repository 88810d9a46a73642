#include "platform/Application.h"
#include "platform/CommandButton.h"
#include "platform/Label.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"
#include "platform/TextBox.h"
#include "platform/Window.h"
#include "platform/qt/CommandButtonImpl.h"
#include "platform/qt/LabelImpl.h"
#include "platform/qt/TextBoxImpl.h"
#include "platform/qt/WindowImpl.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QtTest>
#include <ctime>

// What only this backend does; what every backend does is in the contract tests.
class QtBackendTest final : public QObject
{
    Q_OBJECT

private slots:
    void settingTheTextOfATextBoxThatIsGoneRaisesAToolkitError();
    void tickCountIsBootTimeInMilliseconds();
    void windowSizeFollowsTwipsAtTheScreensResolution();
    void oneFontServesTheWindowAndEveryControl_data();
    void oneFontServesTheWindowAndEveryControl();
    void withoutADisplayTheProgramSaysSoAndEndsWithStatus1();
};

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

void QtBackendTest::tickCountIsBootTimeInMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const auto expected = static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
    const auto reading = static_cast<std::uint32_t>(platform::GetTickCount());
    QVERIFY(reading - expected < 1000U);
}

void QtBackendTest::windowSizeFollowsTwipsAtTheScreensResolution()
{
    platform::Window window { "sized", 9375, 7050 };
    const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    QCOMPARE(window.impl().widget->size(),
        (QSize { qRound(9375 * dpi / 1440), qRound(7050 * dpi / 1440) }));
}

namespace {

// Whether the label's picture has ink, anything other than the window's face, on its last
// column or its last row: where a caption too large for its label is cut.
bool inkOnTheLastRowOrColumn(QLabel& label)
{
    const QImage picture = label.grab().toImage();
    const QRgb face { label.palette().color(QPalette::Window).rgb() };
    const int right { picture.width() - 1 };
    const int bottom { picture.height() - 1 };
    for (int y = 0; y <= bottom; ++y)
        if (picture.pixel(right, y) != face)
            return true;
    for (int x = 0; x <= right; ++x)
        if (picture.pixel(x, bottom) != face)
            return true;
    return false;
}

} // namespace

void QtBackendTest::oneFontServesTheWindowAndEveryControl_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<int>("heightTwips");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<qreal>("largestPoints");
    // The layout's own caption and label; the size the layout was drawn for.
    QTest::newRow("layout") << "Gun position relative to screen" << 735 << 975 << true << 8.0;
    // Too narrow for a word at that size: the whole window's font is made smaller.
    QTest::newRow("narrow") << "Gun position relative to screen" << 540 << 975 << true << 7.5;
    // No size would do: the font goes no smaller than can still be read.
    QTest::newRow("hopeless") << "Incomprehensibilities" << 300 << 300 << false << 6.0;
}

void QtBackendTest::oneFontServesTheWindowAndEveryControl()
{
    QFETCH(QString, caption);
    QFETCH(int, widthTwips);
    QFETCH(int, heightTwips);
    QFETCH(bool, whole);
    QFETCH(qreal, largestPoints);
    platform::Window window { "fonts", 4000, 3000 };
    platform::CommandButton button { window, { { 100, 100, 900, 400 }, 0 }, "Exit" };
    platform::TextBox box { window, { { 100, 600, 900, 400 }, 1 } };
    platform::Label label { window, { { 1200, 100, widthTwips, heightTwips }, 2 },
        caption.toStdString() };
    window.show();
    QWidget& form = *window.impl().widget;

    const QFont font { form.font() };
    QCOMPARE(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    QVERIFY(font.pointSizeF() <= largestPoints);
    QVERIFY(font.pointSizeF() >= 6.0);
    for (QWidget* control : std::initializer_list<QWidget*> {
             button.impl().widget, box.impl().widget, label.impl().widget })
        QCOMPARE(control->font(), font);
    QCOMPARE(inkOnTheLastRowOrColumn(*label.impl().widget), !whole);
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
    QVERIFY(program.readAllStandardError().contains("DISPLAY is not set"));
}

QTEST_MAIN(QtBackendTest)
#include "QtBackendTest.moc"
