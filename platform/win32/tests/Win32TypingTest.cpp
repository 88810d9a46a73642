// A burst typed into a read-out costs the edit control one change, as the tick's replacement of
// it does, rather than one for each character: under Wine each change costs the program several
// server calls, and a fast typist's burst queued up behind them.

#include "platform/testing/ControlState.h"
#include "platform/win32/controls/TextBoxImpl.h"
#include "tests/FormFixture.h"

#include <string>

namespace korvane::testing {

namespace {

// The changes that the edit controls report to their form, counted from a hook on the thread's
// sent messages while one is in place.
class ChangeCount final
{
public:
    ChangeCount()
        : m_hook { SetWindowsHookExW(WH_CALLWNDPROC, note, nullptr, GetCurrentThreadId()) }
    {
        counted() = 0;
    }
    ~ChangeCount() { UnhookWindowsHookEx(m_hook); }

    ChangeCount(const ChangeCount&) = delete;
    ChangeCount& operator=(const ChangeCount&) = delete;

    bool hooked() const { return m_hook != nullptr; }
    int changes() const { return counted(); }

private:
    static int& counted()
    {
        static int count { 0 };
        return count;
    }
    static LRESULT CALLBACK note(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && sent->message == WM_COMMAND && HIWORD(sent->wParam) == EN_CHANGE)
            ++counted();
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK m_hook { nullptr };
};

using Win32Typing = FormFixture;

TEST_F(Win32Typing, ABurstTypedIntoAReadoutIsOneChangeAndTheTickReplacesIt)
{
    std::string burst;
    while (burst.size() < 500)
        burst += "korvane ";
    pointAt({ 321, 456 });
    run();
    platform::testing::select(form.Text1, 3, 3);
    ChangeCount count;
    ASSERT_TRUE(count.hooked());
    platform::testing::postTyping(form.Text1, burst);
    run();
    EXPECT_EQ(count.changes(), 1);
    EXPECT_EQ(platform::testing::text(form.Text1), "321" + burst);
    // The next tick replaces the whole of it, as it would one character.
    tick();
    run();
    EXPECT_EQ(count.changes(), 2);
    EXPECT_EQ(platform::testing::text(form.Text1), "321");
}

} // namespace

} // namespace korvane::testing
