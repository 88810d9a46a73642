/*
 * Tests what is particular to the Qt backend: errors from a lost widget, the tick count's clock,
 * the conversion from twips, the choice of one font for a whole window, and the exit without a
 * display. Most tests build real windows and look through impl() at the Qt widgets beneath. The
 * last one starts the program itself as a separate process, since it needs an environment of its
 * own.
 */
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "platform/controls/Window.h"
#include "platform/qt/controls/CommandButtonImpl.h"
#include "platform/qt/controls/LabelImpl.h"
#include "platform/qt/controls/TextBoxImpl.h"
#include "platform/qt/controls/WindowImpl.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/system/Application.h"
#include "platform/system/SystemCalls.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <ctime>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

// What only this backend does; what every backend does is in the contract tests.
namespace {

TEST(QtBackend, SettingTheTextOfATextBoxThatIsGoneRaisesAToolkitError)
{
    platform::Window window { "text", 100 * 15, 100 * 15 };
    platform::TextBox box { window, { { 0, 0, 900, 400 }, 0 } };
    // Destroys the Qt widget while the control that refers to it lives on, so setText has to
    // notice the loss and raise an error.
    delete box.impl().widget;
    try {
        box.setText("7");
        FAIL() << "no error was raised";
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.kind(), platform::ErrorKind::ToolkitOperation);
    }
}

TEST(QtBackend, TickCountIsBootTimeInMilliseconds)
{
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Seconds and nanoseconds become milliseconds: 5 s and 250000000 ns give 5250. The cast keeps
    // the low 32 bits, which wrap after about 49.7 days.
    const auto expected = static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
    const auto reading = static_cast<std::uint32_t>(platform::GetTickCount());
    // Unsigned subtraction stays right across the wrap: a reading of 4 after 4294967290 is 10 ms
    // later. A reading earlier than the expected value would give a huge difference and fail.
    EXPECT_LT(reading - expected, 1000U);
}

TEST(QtBackend, WindowSizeFollowsTwipsAtTheScreensResolution)
{
    platform::Window window { "sized", 9375, 7050 };
    const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    // An inch has 1440 twips, so at 96 dpi 9375 x 7050 twips come to 625 x 470 pixels.
    EXPECT_EQ(window.impl().widget->size(),
        (QSize { qRound(9375 * dpi / 1440), qRound(7050 * dpi / 1440) }));
}

// Whether the label's picture has ink, anything other than the window's face, on its last
// column or its last row: where a caption too large for its label is cut.
bool inkOnTheLastRowOrColumn(QLabel& label)
{
    const QImage picture = label.grab().toImage();
    // Compared exactly, so even a faint antialiased pixel counts as ink.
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

// One label to fit. whole tells whether the caption should show uncut, and largestPoints is an
// upper limit for the font, not its exact size.
struct FontCase
{
    const char* name;
    const char* caption;
    int widthTwips;
    int heightTwips;
    bool whole;
    double largestPoints;
};

class OneFont : public ::testing::TestWithParam<FontCase>
{ };

TEST_P(OneFont, ServesTheWindowAndEveryControl)
{
    const auto [name, caption, widthTwips, heightTwips, whole, largestPoints] = GetParam();
    platform::Window window { "fonts", 4000, 3000 };
    platform::CommandButton button { window, { { 100, 100, 900, 400 }, 0 }, "Exit" };
    platform::TextBox box { window, { { 100, 600, 900, 400 }, 1 } };
    platform::Label label { window, { { 1200, 100, widthTwips, heightTwips }, 2 }, caption };
    window.show();
    QWidget& form = *window.impl().widget;

    const QFont font { form.font() };
    // Only the family must be the system's, since the size may have been reduced to fit the
    // caption.
    EXPECT_EQ(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_LE(font.pointSizeF(), largestPoints);
    // Together with the limit above, this pins the "hopeless" case to exactly 6 points.
    EXPECT_GE(font.pointSizeF(), 6.0);
    // A font reduced for the label's sake must reach the button and the text box too, not the
    // label alone.
    for (QWidget* control : std::initializer_list<QWidget*> {
             button.impl().widget, box.impl().widget, label.impl().widget })
        EXPECT_EQ(control->font(), font);
    // Checked both ways: a caption that fits leaves the last row and column clear, and one that
    // cannot fit must reach them.
    EXPECT_EQ(inkOnTheLastRowOrColumn(*label.impl().widget), !whole);
}

INSTANTIATE_TEST_SUITE_P(Table, OneFont,
    ::testing::Values(
        // The layout's own caption and label; the size the layout was drawn for.
        FontCase { "layout", "Gun position relative to screen", 735, 975, true, 8.0 },
        // Too narrow for a word at that size: the whole window's font is made smaller.
        FontCase { "narrow", "Gun position relative to screen", 540, 975, true, 7.5 },
        // No size would do: the font goes no smaller than can still be read.
        FontCase { "hopeless", "Incomprehensibilities", 300, 300, false, 6.0 }),
    [](const ::testing::TestParamInfo<FontCase>& row) { return std::string { row.param.name }; });

TEST(QtBackend, WithoutADisplayTheProgramSaysSoAndEndsWithStatus1)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // Left in place, this could select a Qt platform that needs no display, and the program would
    // start after all.
    environment.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(environment);
    program.start(KORVANE_BINARY, {});
    // Fatal on a timeout, as the exit status and code below mean something only once the program
    // has ended.
    ASSERT_TRUE(program.waitForFinished(30000));
    // Tells an orderly exit from a crash, which the exit code alone would not.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("DISPLAY is not set"));
}

} // namespace
