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

// Keys whose press the edit control and the dialog manager leave to the character it makes: the
// letters, the digits, the space, the punctuation keys and Shift.
bool makesACharacter(WPARAM key)
{
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == VK_SPACE
        || key == VK_SHIFT || key == VK_LSHIFT || key == VK_RSHIFT
        || (key >= VK_OEM_1 && key <= VK_OEM_3) || (key >= VK_OEM_4 && key <= VK_OEM_8)
        || key == VK_OEM_102;
}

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
// Only what the queue already holds is taken, so nothing waits for more keys; the first key of
// another kind ends the burst and is handled as ever, after it.
void insertTypedBurst(const MSG& first)
{
    std::wstring typed(1, static_cast<wchar_t>(first.wParam));
    const auto insert = [&] {
        SendMessageW(first.hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(typed.c_str()));
    };
    MSG next {};
    while (PeekMessageW(&next, first.hwnd, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        if (next.message == WM_CHAR && next.wParam >= L' ') {
            typed += static_cast<wchar_t>(next.wParam);
        } else if ((next.message == WM_KEYDOWN || next.message == WM_KEYUP)
            && makesACharacter(next.wParam)) {
            // Its character comes next in the queue, ahead of any other key.
            if (next.message == WM_KEYDOWN)
                TranslateMessage(&next);
        } else {
            insert();
            dispatchOne(next);
            return;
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

void tickDueTimers()
{
    if (seams().timersHeld)
        return;
    std::vector<Timer::Impl*> due;
    // A wait that finds the timer signalled also resets it: the wait's answer is the tick.
    for (Timer::Impl* timer : liveTimers()) {
        if (WaitForSingleObject(timer->handle.get(), 0) == WAIT_OBJECT_0)
            due.push_back(timer);
    }
    // A handler may have destroyed a timer that was due after it.
    for (Timer::Impl* timer : due) {
        if (isLive(timer))
            timer->tick();
    }
}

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
