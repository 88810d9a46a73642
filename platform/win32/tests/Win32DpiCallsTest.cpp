// The calls for each screen's resolution, looked up when the program starts: found in this
// system's user32.dll, and, in a module that lacks them as an older Windows' does, named in the
// message box that the user gets instead of a loader error.

#include "platform/testing/UserActions.h"
#include "platform/win32/system/DpiCalls.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvane::testing {

namespace {

using platform::win32::DpiCalls;

const std::vector<std::string> AllNeeded { "GetDpiForSystem", "GetDpiForWindow",
    "GetSystemMetricsForDpi", "AdjustWindowRectExForDpi" };

TEST(DpiCalls, AreAllFoundInThisSystemsUser32)
{
    const DpiCalls& calls { DpiCalls::system() };
    EXPECT_TRUE(calls.missing().empty());
    EXPECT_NE(calls.setProcessDpiAwarenessContext, nullptr);
    EXPECT_EQ(calls.dpiForSystem(), GetDpiForSystem());
}

TEST(DpiCalls, MissingFromAModuleWithoutThemAreNamedInTheirOrder)
{
    for (const HMODULE module : { GetModuleHandleW(L"kernel32.dll"), HMODULE { nullptr } }) {
        const DpiCalls calls { module };
        EXPECT_EQ(calls.missing(), AllNeeded);
        EXPECT_EQ(calls.setProcessDpiAwarenessContext, nullptr);
    }
}

TEST(DpiCalls, WhenMissingTheUserIsToldWhichWindowsIsNeededInABoxAndOnStandardError)
{
    std::string boxText;
    platform::testing::answerMessageBoxes([&](const std::string& text) { boxText = text; });
    ::testing::internal::CaptureStderr();
    const bool usable { DpiCalls { GetModuleHandleW(L"kernel32.dll") }.checkOrExplain() };
    const std::string standardError { ::testing::internal::GetCapturedStderr() };
    platform::testing::answerMessageBoxes({});

    EXPECT_FALSE(usable);
    const std::string expected { "Korvane needs Windows 10, version 1607 or later. It sizes its "
                                 "window for each screen's resolution with calls that this "
                                 "Windows does not have: GetDpiForSystem, GetDpiForWindow, "
                                 "GetSystemMetricsForDpi, AdjustWindowRectExForDpi (user32.dll)." };
    EXPECT_EQ(boxText, expected);
    EXPECT_EQ(standardError, "korvane: " + expected + "\n");
}

TEST(DpiCalls, WhenAllAreThereNothingIsShown)
{
    bool shown { false };
    platform::testing::answerMessageBoxes([&](const std::string&) { shown = true; });
    const bool usable { DpiCalls::system().checkOrExplain() };
    platform::testing::answerMessageBoxes({});
    EXPECT_TRUE(usable);
    EXPECT_FALSE(shown);
}

} // namespace

} // namespace korvane::testing
