#include "platform/Application.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"
#include "platform/TextBox.h"
#include "platform/Window.h"
#include "platform/qt/TextBoxImpl.h"
#include "platform/qt/WindowImpl.h"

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
