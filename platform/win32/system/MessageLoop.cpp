#include "platform/win32/system/MessageLoop.h"

#include "platform/seams/Seams.h"
#include "platform/win32/controls/PictureBoxImpl.h"
#include "platform/win32/controls/TimerImpl.h"
#include "platform/win32/controls/WindowImpl.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace platform::win32 {

namespace {

// Kept here rather than asked of the system, which would go through every window of the thread
// several times in each pass of a sweep's spin.
std::vector<Window::Impl*>& enteredForms()
{
    static std::vector<Window::Impl*> forms;
    return forms;
}

// The entered forms whose window is still there: a closed form's window is destroyed before the
// form itself is.
std::vector<Window::Impl*> liveForms()
{
    std::vector<Window::Impl*> forms;
    for (Window::Impl* form : enteredForms()) {
        if (Window::Impl::of(form->handle) == form)
            forms.push_back(form);
    }
    return forms;
}

std::vector<Timer::Impl*> liveTimers()
{
    std::vector<Timer::Impl*> timers;
    for (const Window::Impl* form : liveForms())
        timers.insert(timers.end(), form->timers.begin(), form->timers.end());
    return timers;
}

bool isLive(const Timer::Impl* timer)
{
    const auto timers = liveTimers();
    return std::find(timers.begin(), timers.end(), timer) != timers.end();
}

// When the timers were last looked at, on the performance counter, which asks no server.
LONGLONG& lastLook()
{
    static LONGLONG counted { 0 };
    return counted;
}

LONGLONG countsPerMillisecond()
{
    static const LONGLONG counts = [] {
        LARGE_INTEGER frequency {};
        QueryPerformanceFrequency(&frequency);
        return std::max<LONGLONG>(frequency.QuadPart / 1000, 1);
    }();
    return counts;
}

LONGLONG countNow()
{
    LARGE_INTEGER now {};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The timers whose period has come round since they were last looked at. A wait that finds a
// timer signalled also resets it: the wait's answer is the tick, which the caller owes it.
std::vector<Timer::Impl*> takeDueTimers()
{
    std::vector<Timer::Impl*> due;
    if (seams().timersHeld)
        return due;
    lastLook() = countNow();
    for (Timer::Impl* timer : liveTimers()) {
        if (WaitForSingleObject(timer->handle.get(), 0) == WAIT_OBJECT_0)
            due.push_back(timer);
    }
    return due;
}

void tickEach(const std::vector<Timer::Impl*>& due)
{
    // A handler may have destroyed a timer that was due after it.
    for (Timer::Impl* timer : due) {
        if (isLive(timer))
            timer->tick();
    }
}

// Whether a timer may have come round while the queue was being worked through: its shortest
// period, a millisecond, has passed since they were last looked at. Each look is a call to the
// Wine server, which the keys of a burst should not pay one by one.
bool timersMayBeDue()
{
    return !seams().timersHeld && countNow() - lastLook() >= countsPerMillisecond();
}

// Asks for the paints of what was drawn since the last pass; false when nothing was.
bool showPictureChanges()
{
    bool changed { false };
    for (const Window::Impl* form : liveForms()) {
        for (PictureBox::Impl* picture : form->pictures)
            changed = picture->showChanges() || changed;
    }
    return changed;
}

// How many characters a burst holds before a tick that has come round ends it. Wine 8's edit
// control scrolls the caret to the end of an insertion one character at a time, measuring the
// text at each, so that an insertion costs it in proportion to its length times the text's: one
// of 128 characters took about half a millisecond, about what the tick's replacement of the text
// took, and one of 4,500 characters 150 ms.
constexpr std::size_t BurstBeforeATick { 128 };

// Keys whose press the edit control and the dialog manager leave to the character it makes: the
// letters, the digits, the space, the punctuation keys and Shift.
bool makesACharacter(WPARAM key)
{
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == VK_SPACE
        || key == VK_SHIFT || key == VK_LSHIFT || key == VK_RSHIFT
        || (key >= VK_OEM_1 && key <= VK_OEM_3) || (key >= VK_OEM_4 && key <= VK_OEM_8)
        || key == VK_OEM_102;
}

// The characters that the keys of a burst make, as the system's TranslateMessage makes them, but
// without the three calls to the Wine server that it costs a key under Wine, of the twelve that
// a typed character cost the program: one for the keyboard's state, one to post the character
// and one for the queue to hand it back. The state is the thread's when the burst began, with the
// presses and releases that the burst has taken since, of which only Shift changes a character:
// any other key that would ends the burst.
class BurstKeyboard final
{
public:
    BurstKeyboard()
        : m_layout { GetKeyboardLayout(0) }
    {
        m_known = GetKeyboardState(m_state.data()) != FALSE;
    }

    // Notes a key's press or release and adds what a press makes to the text. A character that
    // is not typed text, and any that the state could not be known for, goes to the queue as the
    // system would put it there.
    void take(const MSG& key, std::wstring& typed)
    {
        const bool down { key.message == WM_KEYDOWN };
        note(key.wParam, down);
        if (key.wParam == VK_SHIFT) {
            // The scan code tells the right Shift from the left.
            note((HIWORD(key.lParam) & 0xff) == 0x36 ? VK_RSHIFT : VK_LSHIFT, down);
            note(VK_SHIFT, (m_state[VK_LSHIFT] & 0x80) != 0 || (m_state[VK_RSHIFT] & 0x80) != 0);
        }
        if (!down)
            return;
        if (!m_known) {
            TranslateMessage(&key);
            return;
        }
        std::array<wchar_t, 8> made {};
        const int count = ToUnicodeEx(static_cast<UINT>(key.wParam), HIWORD(key.lParam),
            m_state.data(), made.data(), static_cast<int>(made.size()), 0, m_layout);
        // A dead key makes nothing yet: the edit control ignores its message. From the first
        // character that is not text on, they go to the queue, in their order, and end the burst.
        bool queued { false };
        for (int i = 0; i < count; ++i) {
            const wchar_t character { made[static_cast<std::size_t>(i)] };
            queued = queued || character < L' ';
            if (queued)
                PostMessageW(key.hwnd, WM_CHAR, character, key.lParam);
            else
                typed += character;
        }
    }

private:
    void note(WPARAM key, bool down)
    {
        BYTE& state { m_state[key & 0xff] };
        state = static_cast<BYTE>(down ? state | 0x80 : state & ~0x80);
    }

    std::array<BYTE, 256> m_state {};
    HKL m_layout;
    bool m_known { false };
};

bool isTextBox(HWND window)
{
    std::array<wchar_t, 8> name {};
    return window && Window::Impl::of(GetParent(window))
        && GetClassNameW(window, name.data(), static_cast<int>(name.size())) == 4
        && CompareStringOrdinal(name.data(), -1, L"Edit", -1, TRUE) == CSTR_EQUAL;
}

bool commandHeld()
{
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0 || (GetKeyState(VK_MENU) & 0x8000) != 0;
}

void dispatchOne(MSG& message)
{
    // The dialog manager gives the form Tab between its controls; Enter and Escape then arrive as
    // the commands IDOK and IDCANCEL, which no control has. A typed character it would only
    // compare with every control's access key, of which the form has none, at two server calls
    // a control under Wine.
    const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (message.message != WM_CHAR && root && Window::Impl::of(root)
        && IsDialogMessageW(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

// A character typed into a text box goes in together with those typed right behind it, as one
// replacement of the selection: the edit control's own handling of each character costs several
// server calls under Wine (its key state, caret and repaint), and a fast typist's burst would
// queue up behind them, with the read-outs showing typed text long after the typing ended.
// Only what the queue already holds is taken, so nothing waits for more keys; the burst's keys
// make their characters here (BurstKeyboard), and the first key of another kind ends the burst
// and is handled as ever, after it. Once the burst is long, a timer's tick that has come round
// ends it too: under Wine the keys of a long burst may come in no faster than they are taken,
// and a burst that waited for the last of them would hold the read-outs and a sweep back for as
// long, and grow into an insertion that costs the edit control far more than the tick's
// replacement of it (BurstBeforeATick). What was typed goes in and the tick replaces it, as it
// would one character; the keys behind it make the next burst.
void insertTypedBurst(const MSG& first)
{
    std::wstring typed(1, static_cast<wchar_t>(first.wParam));
    const auto insert = [&] {
        SendMessageW(first.hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(typed.c_str()));
    };
    BurstKeyboard keyboard;
    MSG next {};
    while (PeekMessageW(&next, first.hwnd, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        if (next.message == WM_CHAR && next.wParam >= L' ') {
            typed += static_cast<wchar_t>(next.wParam);
        } else if ((next.message == WM_KEYDOWN || next.message == WM_KEYUP)
            && makesACharacter(next.wParam)) {
            keyboard.take(next, typed);
        } else {
            insert();
            dispatchOne(next);
            return;
        }
        if (typed.size() >= BurstBeforeATick && timersMayBeDue()) {
            const auto due = takeDueTimers();
            if (!due.empty()) {
                insert();
                tickEach(due);
                return;
            }
        }
    }
    insert();
}

void dispatch(MSG& message)
{
    // A burst begins only with no Ctrl or Alt held, whose pressing in it ends it: with either, a
    // letter is a command for the edit control or the dialog manager.
    if (message.message == WM_CHAR && message.wParam >= L' ' && isTextBox(message.hwnd)
        && !commandHeld()) {
        insertTypedBurst(message);
        return;
    }
    dispatchOne(message);
}

} // namespace

void enterForm(Window::Impl& form) { enteredForms().push_back(&form); }

void leaveForm(const Window::Impl& form) { std::erase(enteredForms(), &form); }

void tickDueTimers() { tickEach(takeDueTimers()); }

std::optional<int> runPendingMessages()
{
    for (Window::Impl* form : liveForms())
        form->endIfHostWindowLost();
    // What the handlers draw is painted in the same pass, until there is nothing left to show.
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return static_cast<int>(message.wParam);
            dispatch(message);
            // Input that comes as fast as it is handled would otherwise hold the timers back
            // until it stops: under Wine a key may cost the program more than the next one
            // takes to arrive.
            if (timersMayBeDue())
                tickDueTimers();
        }
    } while (showPictureChanges());
    return std::nullopt;
}

void waitForMessageOrTick()
{
    std::vector<Timer::Impl*> timers;
    if (!seams().timersHeld)
        timers = liveTimers();
    // The wait takes one handle fewer than the system's limit besides the message queue.
    timers.resize(std::min<std::size_t>(timers.size(), MAXIMUM_WAIT_OBJECTS - 1));
    std::vector<HANDLE> handles;
    handles.reserve(timers.size());
    for (const Timer::Impl* timer : timers)
        handles.push_back(timer->handle.get());
    const auto count = static_cast<DWORD>(handles.size());
    const DWORD woken = MsgWaitForMultipleObjectsEx(
        count, handles.data(), INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    // Any other answer, a failed wait included, leaves it to the queue: the loop looks at it next.
    if (woken - WAIT_OBJECT_0 < count)
        timers[woken - WAIT_OBJECT_0]->tick();
}

} // namespace platform::win32
