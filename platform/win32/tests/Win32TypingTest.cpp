// A burst typed into a read-out costs the edit control one change, as the tick's replacement of
// it does, rather than one for each character: under Wine each change costs the program several
// server calls, and a fast typist's burst queued up behind them. The tick comes round while more
// input waits, too: under Wine the keys of a long burst, and the keys that follow it, may come in
// no faster than the program takes them, and the read-outs would show typed text until they
// stopped coming.

#include "platform/testing/ControlState.h"
#include "platform/testing/TestSeams.h"
#include "platform/win32/controls/Text.h"
#include "platform/win32/controls/TextBoxImpl.h"
#include "tests/FormFixture.h"

#include <algorithm>
#include <cwchar>
#include <iostream>
#include <string>
#include <vector>

namespace korvane::testing {

namespace {

// What an edit control shows, as the system reads it.
std::wstring shownBy(HWND box)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
    return text;
}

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

// The insertions that the edit controls are asked for while one is in place: how long each is,
// and what its box showed just before it.
class Insertions final
{
public:
    struct Insertion
    {
        std::size_t length;
        std::wstring before;
    };

    Insertions()
        : m_hook { SetWindowsHookExW(WH_CALLWNDPROC, note, nullptr, GetCurrentThreadId()) }
    {
        kept().clear();
    }
    ~Insertions() { UnhookWindowsHookEx(m_hook); }

    Insertions(const Insertions&) = delete;
    Insertions& operator=(const Insertions&) = delete;

    bool hooked() const { return m_hook != nullptr; }
    const std::vector<Insertion>& made() const { return kept(); }

private:
    static std::vector<Insertion>& kept()
    {
        static std::vector<Insertion> insertions;
        return insertions;
    }
    static LRESULT CALLBACK note(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && sent->message == EM_REPLACESEL)
            kept().push_back({ std::wcslen(reinterpret_cast<const wchar_t*>(sent->lParam)),
                shownBy(sent->hwnd) });
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK m_hook { nullptr };
};

// Keys that keep coming as fast as the box takes them: each Right that the box's thread takes
// from its queue posts the next, until the box shows the pointer's text again after the first
// was taken, or for at most the given time from it, so that a loaded machine's pause before the
// first counts for nothing. What the box showed as each was taken is kept.
class KeyStream final
{
public:
    KeyStream(HWND box, std::wstring untyped, ULONGLONG milliseconds)
        : m_hook { SetWindowsHookExW(WH_GETMESSAGE, take, nullptr, GetCurrentThreadId()) }
    {
        state() = { box, std::move(untyped), milliseconds, 0, {}, 0 };
        PostMessageW(box, WM_KEYDOWN, VK_RIGHT, 1);
    }
    ~KeyStream()
    {
        UnhookWindowsHookEx(m_hook);
        state().box = nullptr;
    }

    KeyStream(const KeyStream&) = delete;
    KeyStream& operator=(const KeyStream&) = delete;

    bool hooked() const { return m_hook != nullptr; }
    // How many keys were taken while the stream came, and what the box showed as the last was.
    static std::size_t taken() { return state().taken; }
    static std::wstring lastShown() { return state().shown.empty() ? L"" : state().shown.back(); }

    // The lengths of the texts shown in turn.
    static std::string shownLengths()
    {
        std::string lengths;
        for (const auto& text : state().shown)
            lengths += (lengths.empty() ? "" : ", ") + std::to_string(text.size());
        return lengths;
    }

private:
    struct State
    {
        HWND box { nullptr };
        std::wstring untyped;
        ULONGLONG lasts { 0 };
        ULONGLONG end { 0 };
        std::vector<std::wstring> shown;
        std::size_t taken { 0 };
    };
    static State& state()
    {
        static State kept;
        return kept;
    }
    static bool comesOn(const State& stream)
    {
        if (stream.taken < 2)
            return true;
        return stream.shown.back() != stream.untyped && GetTickCount64() < stream.end;
    }
    static LRESULT CALLBACK take(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* message = reinterpret_cast<const MSG*>(lParam);
        State& stream = state();
        if (code == HC_ACTION && wParam == PM_REMOVE && stream.box && message->hwnd == stream.box
            && message->message == WM_KEYDOWN && message->wParam == VK_RIGHT) {
            if (++stream.taken == 1)
                stream.end = GetTickCount64() + stream.lasts;
            std::wstring text { shownBy(stream.box) };
            if (stream.shown.empty() || stream.shown.back() != text)
                stream.shown.push_back(std::move(text));
            if (comesOn(stream))
                PostMessageW(stream.box, WM_KEYDOWN, VK_RIGHT, 1);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK m_hook { nullptr };
};

// The system's timers tick by themselves while it lasts.
class RunningTimers final
{
public:
    RunningTimers() { platform::testing::holdTimers(false); }
    ~RunningTimers() { platform::testing::holdTimers(true); }
    RunningTimers(const RunningTimers&) = delete;
    RunningTimers& operator=(const RunningTimers&) = delete;
};

// Words typed over and over, as a typist's burst: at least this many characters.
std::string typedWords(std::size_t atLeast)
{
    std::string words;
    while (words.size() < atLeast)
        words += "korvane ";
    return words;
}

class Win32Typing : public FormFixture
{
protected:
    // The X read-out shows the pointer's 321, with the caret after it, where a burst goes.
    void caretAfterThePointersX()
    {
        pointAt({ 321, 456 });
        run();
        platform::testing::select(form.Text1, 3, 3);
    }
};

TEST_F(Win32Typing, ABurstTypedIntoAReadoutIsOneChangeAndTheTickReplacesIt)
{
    const std::string burst { typedWords(500) };
    caretAfterThePointersX();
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

// The sampler's timer ticks every millisecond, also while input keeps coming as fast as the
// program takes it: its tick replaces what was typed while the keys still come, which they do
// for ten seconds unless the read-out shows the pointer's text again first.
TEST_F(Win32Typing, TheTickReplacesABurstWhileMoreKeysKeepComing)
{
    const std::string burst { typedWords(96) };
    caretAfterThePointersX();
    const RunningTimers running;
    const Insertions insertions;
    ASSERT_TRUE(insertions.hooked());
    platform::testing::postTyping(form.Text1, burst);
    const KeyStream stream { form.Text1.impl().handle, L"321", 10000 };
    ASSERT_TRUE(stream.hooked());
    run();
    ASSERT_EQ(insertions.made().size(), 1U);
    EXPECT_EQ(insertions.made().front().length, burst.size());
    // The first key ends the burst, which goes in after it was taken.
    EXPECT_GT(KeyStream::taken(), 1U);
    EXPECT_EQ(KeyStream::lastShown(), L"321")
        << "while the keys came, the read-out showed texts of " << KeyStream::shownLengths()
        << " characters in turn";
}

// Under Wine the keys of a long burst may come in no faster than they are taken: the sampler's
// ticks that come round meanwhile end the burst, each replacing the part that went in before it,
// and no part is so long that its insertion costs the edit control more than the tick's
// replacement of it.
TEST_F(Win32Typing, ALongBurstGoesInByPartsThatTheTicksReplace)
{
    const std::string burst { typedWords(2000) };
    caretAfterThePointersX();
    const RunningTimers running;
    const Insertions insertions;
    ASSERT_TRUE(insertions.hooked());
    platform::testing::postTyping(form.Text1, burst);
    run();
    const auto& made = insertions.made();
    ASSERT_GT(made.size(), 1U) << "the burst went in whole";
    std::size_t inserted { 0 };
    std::string lengths;
    for (const auto& insertion : made) {
        inserted += insertion.length;
        lengths += (lengths.empty() ? "" : ", ") + std::to_string(insertion.length);
    }
    EXPECT_EQ(inserted, burst.size());
    for (std::size_t part = 0; part < made.size(); ++part) {
        // Each part goes into what the tick before it left; each but the last is ended by a tick
        // once it holds 128 characters, and holds no more than the millisecond or two until the
        // tick brought: under Wine, where each character taken costs a server call, far fewer
        // than 1000.
        EXPECT_EQ(made[part].before, L"321") << "part " << part << " of " << lengths;
        if (part + 1 < made.size()) {
            EXPECT_GE(made[part].length, 128U) << "part " << part << " of " << lengths;
            EXPECT_LE(made[part].length, 1000U) << "part " << part << " of " << lengths;
        }
    }
    std::cout << "parts of " << lengths << " characters\n";
}

} // namespace

} // namespace korvane::testing
