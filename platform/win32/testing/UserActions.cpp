#include "platform/testing/UserActions.h"

#include "platform/win32/controls/CommandButtonImpl.h"
#include "platform/win32/controls/LabelImpl.h"
#include "platform/win32/controls/PictureBoxImpl.h"
#include "platform/win32/controls/Text.h"
#include "platform/win32/controls/TextBoxImpl.h"
#include "platform/win32/controls/TimerImpl.h"
#include "platform/win32/controls/WindowImpl.h"
#include "platform/win32/system/PointerPoller.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace platform::testing {

// Each action is posted, as the system posts its own input, so that the next pass of the pump
// or the loop handles it. A post fails only when the window is gone or the queue is full, and a
// test then sees that nothing happened.

void postClick(CommandButton& button)
{
    const HWND control = button.impl().handle;
    PostMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED),
        reinterpret_cast<LPARAM>(control));
}

namespace {

// A held timer's handle is never waited on, so a posted tick reaches it through a window of
// the testing library's own, which the pump serves with the program's windows. wParam is the
// timer's form, lParam the timer.
constexpr UINT TickMessage { WM_APP + 1 };

LRESULT CALLBACK tickProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != TickMessage)
        return DefWindowProcW(window, message, wParam, lParam);
    // The form or the timer may be gone by the time the tick comes.
    auto* timer = reinterpret_cast<Timer::Impl*>(lParam);
    const Window::Impl* form = Window::Impl::of(reinterpret_cast<HWND>(wParam));
    if (form && std::find(form->timers.begin(), form->timers.end(), timer) != form->timers.end())
        timer->tick();
    return 0;
}

HWND tickWindow()
{
    static const HWND window = [] {
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &tickProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"KorvaneTestTicks";
        // A class already there is this one; a window that could not be made leaves the post to
        // fail, and the test sees no tick.
        RegisterClassExW(&windowClass);
        return CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
            nullptr, windowClass.hInstance, nullptr);
    }();
    return window;
}

} // namespace

void postTick(Timer& timer)
{
    PostMessageW(tickWindow(), TickMessage, reinterpret_cast<WPARAM>(timer.impl().window->handle),
        reinterpret_cast<LPARAM>(&timer.impl()));
}

void postClose(Window& window)
{
    // As the close button does: through the system menu's command, which closes the window.
    PostMessageW(window.impl().handle, WM_SYSCOMMAND, SC_CLOSE, 0);
}

namespace {

PixelRect placementOf(HWND control)
{
    RECT rect {};
    GetWindowRect(control, &rect);
    // The parent's client area is the origin; the call maps both corners.
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return { rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top };
}

} // namespace

PixelRect placement(const Window& window)
{
    RECT client {};
    GetClientRect(window.impl().handle, &client);
    return { 0, 0, client.right, client.bottom };
}

PixelRect placement(const PictureBox& control) { return placementOf(control.impl().handle); }
PixelRect placement(const TextBox& control) { return placementOf(control.impl().handle); }
PixelRect placement(const Label& control) { return placementOf(control.impl().handle); }
PixelRect placement(const CommandButton& control) { return placementOf(control.impl().handle); }

std::int32_t dotsPerInch(const Window& window)
{
    return static_cast<std::int32_t>(GetDpiForWindow(window.impl().handle));
}

void setPixel(PictureBox& picture, std::int32_t x, std::int32_t y, Colour colour)
{
    PictureBox::Impl& box = picture.impl();
    box.live();
    // Outside the picture it is clipped, as drawing is.
    SetPixelV(box.memory.get(), x, y, RGB(redOf(colour), greenOf(colour), blueOf(colour)));
    box.changed({ x, y, x + 1, y + 1 });
}

Colour shownPixel(const PictureBox& picture, std::int32_t x, std::int32_t y)
{
    // What the window holds on the screen, not a fresh painting: a change or a move that never
    // reached the screen, or reached it in the wrong place, shows as it is.
    const PictureBox::Impl& box = picture.impl();
    const HDC screen = GetDC(box.live());
    const COLORREF shown = GetPixel(screen, box.edge + x, box.edge + y);
    ReleaseDC(box.handle, screen);
    // What the screen could not give reads black, which no test draws.
    if (shown == CLR_INVALID)
        return rgb(0, 0, 0);
    return rgb(GetRValue(shown), GetGValue(shown), GetBValue(shown));
}

void hideAndShow(Window& window)
{
    // The answers are the window's former visibility, not errors.
    ShowWindow(window.impl().handle, SW_HIDE);
    ShowWindow(window.impl().handle, SW_SHOW);
}

void select(TextBox& box, std::int32_t start, std::int32_t end)
{
    SendMessageW(box.impl().handle, EM_SETSEL, static_cast<WPARAM>(start), end);
}

void postTyping(TextBox& box, const std::string& text)
{
    // One character a message, as the system's translation of keys sends them; a repeat count
    // of one.
    for (const wchar_t character : win32::toWide(text))
        PostMessageW(box.impl().handle, WM_CHAR, character, 1);
}

TextSelection selection(const TextBox& box)
{
    DWORD start { 0 };
    DWORD end { 0 };
    SendMessageW(box.impl().handle, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
        reinterpret_cast<LPARAM>(&end));
    return { static_cast<std::int32_t>(start), static_cast<std::int32_t>(end) };
}

namespace {

// Kept on the window, as a property, from the call that starts watching to its destruction.
struct PaintWatch
{
    WNDPROC own { nullptr };
    std::int32_t count { 0 };
    RECT area {};
};

constexpr const wchar_t* PaintWatchProperty { L"korvane.paint.watch" };

PaintWatch* watchOf(HWND window)
{
    return static_cast<PaintWatch*>(GetPropW(window, PaintWatchProperty));
}

LRESULT CALLBACK watchingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PaintWatch* watch = watchOf(window);
    const WNDPROC own = watch->own;
    if (message == WM_PAINT) {
        ++watch->count;
        RECT update {};
        if (GetUpdateRect(window, &update, FALSE))
            UnionRect(&watch->area, &watch->area, &update);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
        RemovePropW(window, PaintWatchProperty);
        delete watch;
    }
    return CallWindowProcW(own, window, message, wParam, lParam);
}

void watch(HWND window)
{
    if (PaintWatch* watch = watchOf(window)) {
        *watch = { watch->own, 0, {} };
        return;
    }
    auto* watch = new PaintWatch {};
    SetPropW(window, PaintWatchProperty, watch);
    watch->own = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watchingProcedure)));
}

} // namespace

void watchPaints(TextBox& box) { watch(box.impl().handle); }
void watchPaints(PictureBox& picture) { watch(picture.impl().live()); }

std::int32_t paints(const TextBox& box)
{
    const PaintWatch* watch = watchOf(box.impl().handle);
    return watch ? watch->count : 0;
}

PixelRect paintedArea(const PictureBox& picture)
{
    const PictureBox::Impl& box = picture.impl();
    const PaintWatch* watch = watchOf(box.live());
    if (!watch || IsRectEmpty(&watch->area))
        return {};
    const RECT& area = watch->area;
    return { area.left - box.edge, area.top - box.edge, area.right - area.left,
        area.bottom - area.top };
}

void movePointer(Point position)
{
    // Physical pixels, since the test program is aware of the screen's resolution. A refused
    // move leaves the pointer where it was, which the test then reads.
    SetCursorPos(position.x, position.y);
    // Under Wine the backend reads the pointer a round trip behind; the move is read at once.
    win32::PointerPoller::ofProcess().forget();
}

namespace {

// Answers each message box as it is activated, which is once its text is in place.
class MessageBoxAnswerer final
{
public:
    static MessageBoxAnswerer& instance()
    {
        static MessageBoxAnswerer answerer;
        return answerer;
    }

    void start(std::function<void(const std::string&)> seen)
    {
        m_seen = std::move(seen);
        if (m_seen && !m_hook)
            m_hook = SetWindowsHookExW(
                WH_CBT, &MessageBoxAnswerer::onEvent, nullptr, GetCurrentThreadId());
        if (!m_seen && m_hook) {
            UnhookWindowsHookEx(m_hook);
            m_hook = nullptr;
        }
    }

private:
    static LRESULT CALLBACK onEvent(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_ACTIVATE)
            instance().answer(reinterpret_cast<HWND>(wParam));
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static BOOL CALLBACK collectText(HWND child, LPARAM found)
    {
        wchar_t className[16] {};
        GetClassNameW(child, className, 16);
        auto& text = *reinterpret_cast<std::wstring*>(found);
        const int length = GetWindowTextLengthW(child);
        if (lstrcmpiW(className, L"Static") == 0 && length > static_cast<int>(text.size())) {
            text.assign(static_cast<std::size_t>(length) + 1, L'\0');
            text.resize(static_cast<std::size_t>(GetWindowTextW(child, text.data(), length + 1)));
        }
        return TRUE;
    }

    void answer(HWND box)
    {
        wchar_t className[16] {};
        GetClassNameW(box, className, 16);
        if (!m_seen || lstrcmpW(className, L"#32770") != 0)
            return;
        // Under Wine the hook also sees the box of another program on the display, a test
        // program that runs beside this one, as it is activated: that box is not this test's.
        DWORD process { 0 };
        GetWindowThreadProcessId(box, &process);
        if (process != GetCurrentProcessId())
            return;
        // The longest text in the box is its message; the others are its icon and buttons.
        std::wstring text;
        EnumChildWindows(box, &MessageBoxAnswerer::collectText, reinterpret_cast<LPARAM>(&text));
        m_seen(win32::toUtf8(text));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }

    std::function<void(const std::string&)> m_seen;
    HHOOK m_hook { nullptr };
};

} // namespace

void answerMessageBoxes(std::function<void(const std::string& text)> seen)
{
    MessageBoxAnswerer::instance().start(std::move(seen));
}

} // namespace platform::testing
