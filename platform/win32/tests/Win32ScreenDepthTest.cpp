// The screen's colour depth, checked when the program starts: a palette screen of 256 colours
// or fewer is refused in a message box and on standard error, with status 1, as the Linux build
// refuses it; every other depth starts. The depth is the seams' here, since a test's screen has
// the one it has.

#include "platform/system/Application.h"
#include "platform/testing/TestSeams.h"
#include "platform/testing/UserActions.h"
#include "platform/win32/Win32.h"
#include "platform/win32/system/ScreenDepth.h"
#include "platform/win32/system/StartRefusal.h"

#include <gtest/gtest.h>
#include <string>

namespace korvane::testing {

namespace {

using platform::win32::ScreenDepth;

class ScreenDepthSeam : public ::testing::Test
{
protected:
    void TearDown() override
    {
        platform::testing::takeScreenBitsPerPixel(0);
        platform::testing::answerMessageBoxes({});
    }
};

TEST_F(ScreenDepthSeam, IsTheScreensOwnWhereNoTestGivesIt)
{
    const HDC screen { GetDC(nullptr) };
    ASSERT_NE(screen, nullptr);
    const int bits { GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES) };
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(ScreenDepth::bitsPerPixel(), bits);
    EXPECT_GE(bits, ScreenDepth::Shallowest);
}

TEST_F(ScreenDepthSeam, APaletteScreenIsRefusedInABoxAndOnStandardError)
{
    const struct
    {
        int bits;
        const char* has;
    } cases[] { { 1, "1 bits a pixel (2 colours)" }, { 4, "4 bits a pixel (16 colours)" },
        { 8, "8 bits a pixel (256 colours)" }, { 14, "14 bits a pixel (16384 colours)" } };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.bits);
        platform::testing::takeScreenBitsPerPixel(each.bits);
        std::string boxText;
        platform::testing::answerMessageBoxes([&](const std::string& text) { boxText = text; });
        ::testing::internal::CaptureStderr();
        const std::string problem { ScreenDepth::problem() };
        ASSERT_FALSE(problem.empty());
        platform::win32::explainRefusal(problem);
        const std::string standardError { ::testing::internal::GetCapturedStderr() };

        const std::string expected { std::string { "Korvane needs a screen of high colour or "
                                                   "true colour, 15 bits a pixel or more; this "
                                                   "screen has " }
            + each.has + ", on which its traces would not show in their colours." };
        EXPECT_EQ(boxText, expected);
        EXPECT_EQ(standardError, "korvane: " + expected + "\n");
    }
}

TEST_F(ScreenDepthSeam, HighAndTrueColourScreensAreNoProblem)
{
    for (const int bits : { 15, 16, 24, 32 }) {
        SCOPED_TRACE(bits);
        platform::testing::takeScreenBitsPerPixel(bits);
        EXPECT_EQ(ScreenDepth::problem(), std::string {});
    }
}

// The program's own start: the message, then status 1, before any window is made.
TEST_F(ScreenDepthSeam, AnEightBitScreenEndsTheStartWithStatusOne)
{
    EXPECT_EXIT(
        {
            platform::testing::takeScreenBitsPerPixel(8);
            platform::testing::answerMessageBoxes([](const std::string&) {});
            const platform::Application application;
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(1), "^korvane: Korvane needs a screen of high colour");
}

} // namespace

} // namespace korvane::testing
