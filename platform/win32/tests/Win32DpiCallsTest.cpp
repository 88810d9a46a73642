// The calls newer than Windows 7 that the program needs, looked up when it starts: found in this
// system's user32.dll and kernel32.dll, and, in modules that lack them as an older Windows' do,
// named in the message box that the user gets instead of a loader error.

#include "platform/testing/UserActions.h"
#include "platform/win32/system/DpiCalls.h"
#include "platform/win32/system/StartRefusal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvane::testing {

namespace {

using platform::win32::DpiCalls;

// The order counts, since missing() is compared with it name by name.
// SetProcessDpiAwarenessContext is left out: the start-up goes on without it.
const std::vector<std::string> DpiNeeded { "GetDpiForSystem", "GetDpiForWindow",
    "GetSystemMetricsForDpi", "AdjustWindowRectExForDpi" };
const std::vector<std::string> AllNeeded { "GetDpiForSystem", "GetDpiForWindow",
    "GetSystemMetricsForDpi", "AdjustWindowRectExForDpi", "GetCurrentThreadStackLimits" };

HMODULE user32() { return GetModuleHandleW(L"user32.dll"); }
HMODULE kernel32() { return GetModuleHandleW(L"kernel32.dll"); }

TEST(DpiCalls, AreAllFoundInThisSystemsUser32)
{
    const DpiCalls& calls { DpiCalls::system() };
    EXPECT_TRUE(calls.missing().empty());
    EXPECT_NE(calls.setProcessDpiAwarenessContext, nullptr);
    // Equal answers show that the looked-up pointer leads to the right function, which a check for
    // null would not.
    EXPECT_EQ(calls.dpiForSystem(), GetDpiForSystem());
    ULONG_PTR lowest { 0 };
    ULONG_PTR highest { 0 };
    calls.currentThreadStackLimits(&lowest, &highest);
    ULONG_PTR importedLowest { 0 };
    ULONG_PTR importedHighest { 0 };
    GetCurrentThreadStackLimits(&importedLowest, &importedHighest);
    // A lowest address of 0 is what stackBytesLeft() takes for an unknown stack.
    EXPECT_NE(lowest, 0U);
    EXPECT_EQ(lowest, importedLowest);
    EXPECT_EQ(highest, importedHighest);
}

TEST(DpiCalls, MissingFromModulesWithoutThemAreNamedInTheirOrder)
{
    // Each module stands in for one that lacks the calls: Windows 8 has the stack's call alone,
    // Windows 7 neither.
    const struct
    {
        // kernel32.dll in this place is a loaded module without the four DPI calls, while the
        // stack's call is still found in its own; the last row does the reverse.
        HMODULE user32;
        HMODULE kernel32;
        std::vector<std::string> missing;
    } cases[] {
        { kernel32(), kernel32(), DpiNeeded },
        { nullptr, nullptr, AllNeeded },
        { user32(), user32(), { "GetCurrentThreadStackLimits" } },
    };
    for (const auto& each : cases) {
        const DpiCalls calls { each.user32, each.kernel32 };
        EXPECT_EQ(calls.missing(), each.missing);
        // missing() does not report this pointer, so it is checked apart, in the rows where
        // user32.dll is not the real one.
        if (each.user32 != user32()) {
            EXPECT_EQ(calls.setProcessDpiAwarenessContext, nullptr);
        }
    }
}

TEST(DpiCalls, WhenMissingTheUserIsToldWhichWindowsIsNeededInABoxAndOnStandardError)
{
    const std::string needs { "Korvane needs Windows 10, version 1607 or later. It sizes its "
                              "window for each screen's resolution, and measures its stack, "
                              "with calls that this Windows does not have: " };
    const struct
    {
        HMODULE user32;
        HMODULE kernel32;
        // The end of the message: the missing names grouped by module, with a semicolon between
        // the groups. A module that lacks nothing is not mentioned.
        std::string named;
    } cases[] {
        { nullptr, nullptr,
            "GetDpiForSystem, GetDpiForWindow, GetSystemMetricsForDpi, AdjustWindowRectExForDpi "
            "(user32.dll); GetCurrentThreadStackLimits (kernel32.dll)." },
        { kernel32(), kernel32(),
            "GetDpiForSystem, GetDpiForWindow, GetSystemMetricsForDpi, AdjustWindowRectExForDpi "
            "(user32.dll)." },
        { user32(), nullptr, "GetCurrentThreadStackLimits (kernel32.dll)." },
    };
    for (const auto& each : cases) {
        // New for each case, so that a box that never appears leaves it empty and cannot pass on
        // the last case's text.
        std::string boxText;
        // Set before explainRefusal(), whose message box holds this thread until it is answered.
        // The answerer hands over the text and then posts OK.
        platform::testing::answerMessageBoxes([&](const std::string& text) { boxText = text; });
        ::testing::internal::CaptureStderr();
        const std::string problem { DpiCalls { each.user32, each.kernel32 }.problem() };
        ASSERT_FALSE(problem.empty());
        platform::win32::explainRefusal(problem);
        const std::string standardError { ::testing::internal::GetCapturedStderr() };
        // An empty function takes the hook off while boxText, which the lambda refers to, still
        // exists.
        platform::testing::answerMessageBoxes({});

        EXPECT_EQ(boxText, needs + each.named);
        // The line has a prefix and a line end that the box does not show; the message between
        // them is the same.
        EXPECT_EQ(standardError, "korvane: " + needs + each.named + "\n");
    }
}

TEST(DpiCalls, WhenAllAreThereThereIsNoProblem)
{
    // The empty text is what lets checkSystemCalls() go on with the start.
    EXPECT_EQ(DpiCalls::system().problem(), std::string {});
}

} // namespace

} // namespace korvane::testing
