// The window's work for Wine's X11 driver alone, done only where Wine runs the program: the
// watch for a lost X window, and the frame's size given again after a move. Wine is found from
// ntdll.dll once; where a test takes the system for Windows, the same window does neither, as
// it does on Windows.

#include "platform/controls/Window.h"
#include "platform/system/EventPump.h"
#include "platform/testing/TestSeams.h"
#include "platform/win32/controls/WindowImpl.h"
#include "platform/win32/system/WineHost.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace korvane::testing {

namespace {

using platform::win32::WineHost;

// The name under which Wine's X11 driver keeps a window's X window.
constexpr wchar_t HostWindowProperty[] { L"__wine_x11_whole_window" };

class WineSeam final
{
public:
    explicit WineSeam(std::optional<bool> underWine)
    {
        platform::testing::takeUnderWine(underWine);
    }
    ~WineSeam() { platform::testing::takeUnderWine(std::nullopt); }
    WineSeam(const WineSeam&) = delete;
    WineSeam& operator=(const WineSeam&) = delete;
};

// A window of the form's size, shown as the program shows it.
class ShownWindow final
{
public:
    ShownWindow() { window.show(); }
    HWND handle() const { return window.impl().handle; }

    platform::Window window { "Korvane", 9375, 7050 };
};

// Runs the pump until the condition holds or the time is up, waking for each message.
template<typename Condition> bool pumpUntil(Condition condition, DWORD milliseconds)
{
    const ULONGLONG end { GetTickCount64() + milliseconds };
    while (!condition()) {
        const ULONGLONG now { GetTickCount64() };
        if (now >= end)
            return false;
        // Its answer is only what woke it; the pass below handles whatever came.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        platform::pumpEvents();
    }
    return true;
}

// Counts the frame changes in place that the system passes to a window on this thread.
class FrameChanges final
{
public:
    explicit FrameChanges(HWND window)
        : m_hook { SetWindowsHookExW(
            WH_CALLWNDPROC, &FrameChanges::onCall, nullptr, GetCurrentThreadId()) }
    {
        watched() = window;
        seen() = 0;
    }
    ~FrameChanges()
    {
        // Fails only for a hook already gone, which leaves nothing to do.
        UnhookWindowsHookEx(m_hook);
        watched() = nullptr;
    }
    FrameChanges(const FrameChanges&) = delete;
    FrameChanges& operator=(const FrameChanges&) = delete;

    bool hooked() const { return m_hook != nullptr; }
    int count() const { return seen(); }

private:
    static HWND& watched()
    {
        static HWND window { nullptr };
        return window;
    }
    static int& seen()
    {
        static int changes { 0 };
        return changes;
    }
    static LRESULT CALLBACK onCall(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && call->hwnd == watched() && call->message == WM_WINDOWPOSCHANGED
            && (reinterpret_cast<const WINDOWPOS*>(call->lParam)->flags & SWP_FRAMECHANGED) != 0)
            ++seen();
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK m_hook { nullptr };
};

// Another program's move, as Wine passes on the X window manager's.
void moveFromOutside(HWND window)
{
    ASSERT_TRUE(
        SetWindowPos(window, nullptr, 60, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
}

TEST(WineHost, IsFoundFromNtdllAndTheSeamsAnswerTakesItsPlace)
{
    // Wine's own part of the registry, which no Windows has: an answer apart from ntdll's.
    HKEY wineKey { nullptr };
    const bool wineRegistry {
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Wine", 0, KEY_READ, &wineKey) == ERROR_SUCCESS
    };
    if (wineKey)
        RegCloseKey(wineKey);
    EXPECT_EQ(WineHost::present(), wineRegistry);
    {
        const WineSeam windows { false };
        EXPECT_FALSE(WineHost::present());
    }
    {
        const WineSeam wine { true };
        EXPECT_TRUE(WineHost::present());
    }
    EXPECT_EQ(WineHost::present(), wineRegistry);
}

TEST(WineWork, UnderWineAMoveFromOutsideGivesTheFrameItsSizeAgainAMomentLater)
{
    const WineSeam wine { true };
    const ShownWindow shown;
    const FrameChanges changes { shown.handle() };
    ASSERT_TRUE(changes.hooked());
    moveFromOutside(shown.handle());
    EXPECT_TRUE(pumpUntil([&] { return changes.count() > 0; }, 5000));
}

TEST(WineWork, OnWindowsAMoveFromOutsideIsLeftAtThat)
{
    const WineSeam windows { false };
    const ShownWindow shown;
    const FrameChanges changes { shown.handle() };
    ASSERT_TRUE(changes.hooked());
    moveFromOutside(shown.handle());
    // Four times the moment that Wine's path waits.
    pumpUntil([] { return false; }, 600);
    EXPECT_EQ(changes.count(), 0);
}

// The X window's loss, as Wine's driver leaves it: the property gone, the window still shown.
void loseHostWindow(HWND window)
{
    ASSERT_TRUE(pumpUntil([&] { return GetPropW(window, HostWindowProperty) != nullptr; }, 5000))
        << "Wine's X11 driver gave the window no X window";
    // Long enough for a watch to have seen the X window, as it sees it while the program runs.
    pumpUntil([] { return false; }, 300);
    ASSERT_NE(RemovePropW(window, HostWindowProperty), nullptr);
}

TEST(WineWork, UnderWineTheLossOfTheXWindowEndsTheProgramWithStatusOne)
{
    EXPECT_EXIT(
        {
            const ShownWindow shown;
            loseHostWindow(shown.handle());
            pumpUntil([] { return false; }, 5000);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(1), "^korvane: the window was destroyed by another program\n");
}

TEST(WineWork, OnWindowsTheWindowDoesNotLookForAnXWindow)
{
    const WineSeam windows { false };
    const ShownWindow shown;
    loseHostWindow(shown.handle());
    // Five of the watch's intervals: under Wine the program would have ended in the first.
    pumpUntil([] { return false; }, 500);
    EXPECT_TRUE(IsWindowVisible(shown.handle()));
}

} // namespace

} // namespace korvane::testing
