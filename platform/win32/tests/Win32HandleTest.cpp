// The system's objects that the window holds, fonts, brushes, bitmaps, device contexts, pens,
// regions, windows and icons, go with what made them: none is left after a thousand sweeps, nor
// after a window that failed part way. And a window that fails at start says so in a box too.

#include "app/OscilloscopeForm.h"
#include "platform/testing/TestSeams.h"
#include "platform/testing/UserActions.h"
#include "platform/win32/Win32.h"
#include "tests/FormFixture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <winternl.h>

namespace korvane::testing {

namespace {

struct GuiObjects
{
    std::uint32_t gdi { 0 };
    std::uint32_t user { 0 };

    friend bool operator==(const GuiObjects&, const GuiObjects&) = default;
};

void PrintTo(const GuiObjects& objects, std::ostream* out)
{
    *out << "{ gdi " << objects.gdi << ", user " << objects.user << " }";
}

// An entry of the process's table of GDI handles, which the process environment block points
// to; Wine's table holds only the process's own objects.
struct GdiHandleEntry
{
    std::uint64_t object;
    std::uint32_t owner;
    std::uint16_t unique;
    std::uint8_t type;
    std::uint8_t flags;
    std::uint64_t user;
};
static_assert(sizeof(GdiHandleEntry) == 24);
constexpr std::size_t GdiHandleEntries { 0x10000 };
constexpr std::size_t GdiSharedHandleTableOffset { 0xf8 };

std::uint32_t gdiTableObjects()
{
    PROCESS_BASIC_INFORMATION basic {};
    if (NtQueryInformationProcess(
            GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic, nullptr)
        != 0)
        return 0;
    const auto* environment = reinterpret_cast<const unsigned char*>(basic.PebBaseAddress);
    const auto* table
        = *reinterpret_cast<const GdiHandleEntry* const*>(environment + GdiSharedHandleTableOffset);
    std::uint32_t count { 0 };
    for (std::size_t i = 0; table && i < GdiHandleEntries; ++i)
        count += table[i].type != 0 ? 1U : 0U;
    return count;
}

BOOL CALLBACK countWindow(HWND window, LPARAM counted)
{
    ++*reinterpret_cast<std::uint32_t*>(counted);
    // Its children, and theirs, are enumerated too.
    EnumChildWindows(window, countWindow, counted);
    return TRUE;
}

std::uint32_t threadWindows()
{
    std::uint32_t count { 0 };
    EnumThreadWindows(GetCurrentThreadId(), countWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

// The system's own counts; Wine 8 has none, and there the GDI handle table and the thread's
// windows, children included, stand for them.
GuiObjects guiObjects()
{
    const HANDLE process = GetCurrentProcess();
    SetLastError(ERROR_SUCCESS);
    const DWORD gdi = GetGuiResources(process, GR_GDIOBJECTS);
    if (gdi != 0 || GetLastError() != ERROR_CALL_NOT_IMPLEMENTED)
        return { gdi, GetGuiResources(process, GR_USEROBJECTS) };
    return { gdiTableObjects(), threadWindows() };
}

// Made once before anything is counted: what the system keeps for the rest of the process the
// first time a window of these classes is made is no leak.
void warmUp()
{
    platform::testing::answerMessageBoxes([](const std::string&) {});
    ::testing::internal::CaptureStderr();
    {
        const auto form = OscilloscopeForm::open();
        ASSERT_NE(form, nullptr);
    }
    platform::testing::refuseCreation(platform::Creation::Timer);
    static_cast<void>(OscilloscopeForm::open());
    platform::testing::refuseCreation(platform::Creation::Nothing);
    static_cast<void>(::testing::internal::GetCapturedStderr());
    platform::testing::answerMessageBoxes({});
}

class RefusedAtStart : public ::testing::TestWithParam<platform::Creation>
{ };

TEST_P(RefusedAtStart, LeavesNoObjectBehind)
{
    warmUp();
    const GuiObjects before { guiObjects() };
    ASSERT_NE(before.gdi, 0U);

    platform::testing::refuseCreation(GetParam());
    platform::testing::answerMessageBoxes([](const std::string&) {});
    ::testing::internal::CaptureStderr();
    const auto form = OscilloscopeForm::open();
    static_cast<void>(::testing::internal::GetCapturedStderr());
    platform::testing::answerMessageBoxes({});
    platform::testing::refuseCreation(platform::Creation::Nothing);

    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(guiObjects(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedAtStart,
    ::testing::Values(platform::Creation::Window, platform::Creation::Control,
        platform::Creation::Picture, platform::Creation::Timer),
    [](const auto& test) {
        switch (test.param) {
        case platform::Creation::Window:
            return std::string { "window" };
        case platform::Creation::Control:
            return std::string { "control" };
        case platform::Creation::Picture:
            return std::string { "picture" };
        default:
            return std::string { "timer" };
        }
    });

TEST(RefusedAtStart, IsSaidInABoxAsWellAsOnStandardError)
{
    EXPECT_EXIT(
        {
            platform::testing::refuseCreation(platform::Creation::Picture);
            platform::testing::answerMessageBoxes([](const std::string& text) {
                static_cast<void>(std::fprintf(stderr, "box: %s\n", text.c_str()));
            });
            const bool opened { OscilloscopeForm::open() != nullptr };
            static_cast<void>(std::fflush(stderr));
            std::_Exit(opened ? 0 : 1);
        },
        ::testing::ExitedWithCode(1),
        "^korvane: run-time error: Toolkit operation failed: the picture box's picture could "
        "not be made\nbox: Run-time error: Toolkit operation failed: the picture box's picture "
        "could not be made\n$");
}

using Win32Handles = FormFixture;

TEST_F(Win32Handles, AThousandStartsLeaveNoObjectBehind)
{
    const auto sweepOnce = [this] {
        clickStart();
        clickEndAt(firstPassOfStep(2, harness.script.passes() + 1));
        run();
    };
    sweepOnce();
    const GuiObjects before { guiObjects() };
    ASSERT_NE(before.gdi, 0U);
    for (int start = 0; start < 1000; ++start)
        sweepOnce();
    EXPECT_EQ(guiObjects(), before);
}

} // namespace

} // namespace korvane::testing
