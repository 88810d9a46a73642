#include "platform/controls/Window.h"

#include "platform/runtime/Handler.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/seams/Seams.h"
#include "platform/win32/controls/PictureBoxImpl.h"
#include "platform/win32/controls/Text.h"
#include "platform/win32/controls/TimerImpl.h"
#include "platform/win32/controls/Twips.h"
#include "platform/win32/controls/WindowClasses.h"
#include "platform/win32/controls/WindowImpl.h"
#include "platform/win32/system/DpiCalls.h"
#include "platform/win32/system/MessageLoop.h"
#include "platform/win32/system/WineHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace platform {

namespace {

// A fixed dialog frame with a title bar whose only button is the close button.
constexpr DWORD FormStyle { WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN };
constexpr DWORD FormExtendedStyle { WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT };

// The system's timer that gives the window its size and place again after a change from outside,
// and how long the window stands still first: longer than the gap between the steps of a drag.
constexpr UINT_PTR ResizeBackTimer { 1 };
constexpr UINT ResizeBackDelayMilliseconds { 150 };

// The system's default dialog font, at the window's resolution rather than the system's: its
// size in whole points, as a dialog's template gives it, made into pixels for the window. The
// stock font's pixel height is rounded at the system's resolution, so the points are truncated.
win32::OwnedFont dialogFont(UINT dpi)
{
    LOGFONTW font {};
    if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font) == 0)
        return nullptr;
    const int points
        = std::abs(font.lfHeight) * 72 / static_cast<int>(win32::DpiCalls::system().dpiForSystem());
    font.lfHeight = -MulDiv(points, static_cast<int>(dpi), 72);
    return win32::OwnedFont { CreateFontIndirectW(&font) };
}

// A dialog's system menu: Move and Close. The other commands would do nothing for a fixed frame.
void keepMoveAndClose(HWND window)
{
    const HMENU menu = GetSystemMenu(window, FALSE);
    for (const UINT command : { SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE }) {
        // Fails only for an item that is not there, which is what is wanted.
        DeleteMenu(menu, command, MF_BYCOMMAND);
    }
}

win32::OwnedIcon loadIcon(const std::wstring& name, int metric, UINT dpi)
{
    const int size = win32::DpiCalls::system().systemMetricsForDpi(metric, dpi);
    return win32::OwnedIcon { static_cast<HICON>(LoadImageW(
        GetModuleHandleW(nullptr), name.c_str(), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)) };
}

} // namespace

Window::Impl* Window::Impl::of(HWND window)
{
    if (!window
        || GetWindowLongPtrW(window, GWLP_WNDPROC)
            != reinterpret_cast<LONG_PTR>(&win32::formProcedure))
        return nullptr;
    return reinterpret_cast<Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

RECT Window::Impl::pixelsOf(const TwipRect& rect) const { return win32::twipsToPixels(rect, dpi); }

HWND Window::Impl::createControl(const wchar_t* className, const std::wstring& text, DWORD style,
    DWORD extendedStyle, const ControlPlace& place)
{
    const RECT at = pixelsOf(place.rect);
    const int id = nextControlId++;
    const HWND control = refused(Creation::Control)
        ? nullptr
        : CreateWindowExW(extendedStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style,
            at.left, at.top, at.right - at.left, at.bottom - at.top, handle,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!control)
        raiseToolkitError("a control could not be created");
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    controlPlaces.emplace_back(control, place.rect);
    if (!(style & WS_TABSTOP))
        return control;
    const auto placed = insertInTabOrder(tabOrder, place.tabIndex, control);
    // Only the stacking order of the controls changes; none overlaps another. A control left out
    // of place would show in the keyboard tests.
    const HWND above = placed == tabOrder.begin() ? HWND_TOP : std::prev(placed)->second;
    SetWindowPos(control, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return control;
}

void Window::Impl::forget(HWND control)
{
    std::erase_if(tabOrder, [control](const auto& entry) { return entry.second == control; });
    std::erase_if(controlPlaces, [control](const auto& entry) { return entry.first == control; });
    clickHandlers.erase(GetDlgCtrlID(control));
    if (lastFocus == control)
        lastFocus = nullptr;
}

void Window::Impl::endIfHostWindowLost()
{
    if (!underWine || !hostWindow.lost(handle))
        return;
    // Nothing is left to show or to close, and this is not the user's ending: the program says
    // what happened and fails. A line that cannot be written leaves only the status to say it;
    // the results are not examined.
    static_cast<void>(std::fputs("korvane: the window was destroyed by another program\n", stderr));
    static_cast<void>(std::fflush(stdout));
    static_cast<void>(std::fflush(stderr));
    ExitProcess(1);
}

void Window::Impl::focusFirst() const
{
    const HWND target = lastFocus && IsChild(handle, lastFocus)
        ? lastFocus
        : (tabOrder.empty() ? nullptr : tabOrder.front().second);
    // Null when the window has no control that takes the focus: the window keeps it. The answer
    // is the control that had the focus before.
    if (target)
        SetFocus(target);
}

void Window::Impl::keepSize(MINMAXINFO& limits) const
{
    if (frame.cx == 0)
        return;
    // A maximised window, too, would have this size, were it ever maximised.
    limits.ptMinTrackSize = { frame.cx, frame.cy };
    limits.ptMaxTrackSize = { frame.cx, frame.cy };
    limits.ptMaxSize = { frame.cx, frame.cy };
}

void Window::Impl::keepSize(WINDOWPOS& position) const
{
    // Another program's SetWindowPos or MoveWindow, and under Wine the X window manager's
    // resizing, arrive here; the track sizes bound only the user's dragging.
    if (frame.cx == 0)
        return;
    if ((position.flags & SWP_NOSIZE) == 0) {
        position.cx = frame.cx;
        position.cy = frame.cy;
    }
    // Under Wine the X window keeps a size or a fullscreen state that the X window manager gave
    // it: Wine passes nothing back to X while it handles the manager's event, and it has applied
    // the track sizes before this. Some managers' fullscreen only moves a window of a fixed
    // size. Once the shown window has stood still for a moment, the frame is changed in place,
    // and Wine gives the X window its size, place and states again. Setting the timer again
    // only puts its end off; it fails only for a window gone.
    if (underWine && (position.flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE)
        && IsWindowVisible(handle))
        SetTimer(handle, ResizeBackTimer, ResizeBackDelayMilliseconds, nullptr);
}

void Window::Impl::resizeBack() const
{
    // Fails only for a window gone, as above. Nothing changes for the system, which has the
    // frame at its size; the call neither moves nor sizes the frame, so it does not come back
    // here.
    KillTimer(handle, ResizeBackTimer);
    SetWindowPos(handle, nullptr, 0, 0, 0, 0,
        SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

SIZE Window::Impl::frameAt(UINT atDpi) const
{
    RECT rect { 0, 0, win32::twipsToPixels(clientTwips.cx, atDpi),
        win32::twipsToPixels(clientTwips.cy, atDpi) };
    // Fails only for a window that is gone; the frame then keeps the client area's size, which
    // the layout's tests would show.
    win32::DpiCalls::system().adjustWindowRectExForDpi(
        &rect, FormStyle, FALSE, FormExtendedStyle, atDpi);
    return { rect.right - rect.left, rect.bottom - rect.top };
}

void Window::Impl::layOut()
{
    // The controls take the new font before the old one goes.
    win32::OwnedFont replaced = std::exchange(font, dialogFont(dpi));
    const auto shown = reinterpret_cast<WPARAM>(font.get());
    SendMessageW(handle, WM_SETFONT, shown, FALSE);
    for (const auto& [control, rect] : controlPlaces) {
        SendMessageW(control, WM_SETFONT, shown, TRUE);
        const RECT at = pixelsOf(rect);
        // Fails only for a control that is gone, which shows nothing.
        SetWindowPos(control, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
            SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (PictureBox::Impl* picture : pictures)
        picture->rescale();
}

void Window::Impl::loadIcons()
{
    if (iconName.empty())
        return;
    // The icons it replaces, if any, go once the window has let go of them with the messages
    // below.
    win32::OwnedIcon replacedBig = std::exchange(bigIcon, loadIcon(iconName, SM_CXICON, dpi));
    win32::OwnedIcon replacedSmall = std::exchange(smallIcon, loadIcon(iconName, SM_CXSMICON, dpi));
    SendMessageW(handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon.get()));
    SendMessageW(handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon.get()));
}

void Window::Impl::rescale(UINT newDpi, const RECT& suggested)
{
    dpi = newDpi;
    frame = frameAt(dpi);
    // What a picture could not be made at its new size is reported as a handler's error; the
    // rest is laid out all the same.
    callHandler([this] { layOut(); });
    loadIcons();
    // At the suggested place, and at the size that the system asked for before it suggested
    // one; a window that keeps its size has that one in any case.
    SetWindowPos(handle, nullptr, suggested.left, suggested.top, frame.cx, frame.cy,
        SWP_NOZORDER | SWP_NOACTIVATE);
    if (events)
        events->rescaled();
}

LRESULT Window::Impl::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const auto handler = clickHandlers.find(LOWORD(wParam));
        if (HIWORD(wParam) == BN_CLICKED && handler != clickHandlers.end() && *handler->second)
            callHandler(*handler->second);
        return 0;
    }
    case WM_ACTIVATE:
        // As a dialog does: the control that had the focus gets it back with the window.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(handle, focus))
                lastFocus = focus;
        } else {
            focusFirst();
        }
        return 0;
    case WM_TIMER:
        if (wParam == ResizeBackTimer)
            resizeBack();
        return 0;
    case WM_GETDPISCALEDSIZE:
        // The frame at the other resolution is the one that a start there would give, rather
        // than this one's pixels scaled.
        *reinterpret_cast<SIZE*>(lParam) = frameAt(static_cast<UINT>(LOWORD(wParam)));
        return TRUE;
    case WM_DPICHANGED:
        rescale(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_GETMINMAXINFO:
        keepSize(*reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGING: {
        const LRESULT answer { DefWindowProcW(handle, message, wParam, lParam) };
        keepSize(*reinterpret_cast<WINDOWPOS*>(lParam));
        return answer;
    }
    case WM_CLOSE:
        if (!events || events->unload()) {
            // The last window is gone: the event loop ends, as the toolkit's would.
            DestroyWindow(handle);
            PostQuitMessage(0);
        }
        return 0;
    default:
        return DefWindowProcW(handle, message, wParam, lParam);
    }
}

Window::Window(
    const std::string& title, std::int32_t clientWidthTwips, std::int32_t clientHeightTwips)
    : m_impl { std::make_unique<Impl>() }
{
    m_impl->events = &m_events;
    m_impl->underWine = win32::WineHost::present();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    m_impl->owner.reset(CreateWindowExW(
        0, win32::OwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr));
    const HWND made = !m_impl->owner || refused(Creation::Window)
        ? nullptr
        : CreateWindowExW(FormExtendedStyle, win32::FormClass, win32::toWide(title).c_str(),
            FormStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
            m_impl->owner.get(), nullptr, instance, m_impl.get());
    // A window that failed while it was made is gone, whatever its procedure was given. The
    // owner goes with the failure.
    m_impl->handle = made;
    if (!made)
        raiseToolkitError("the window could not be created");
    win32::enterForm(*m_impl);

    // The frame's size follows from the client area's at the resolution of the screen that the
    // system chose for the window.
    m_impl->dpi = win32::DpiCalls::system().dpiForWindow(m_impl->handle);
    m_impl->clientTwips = { clientWidthTwips, clientHeightTwips };
    m_impl->frame = m_impl->frameAt(m_impl->dpi);
    // Fails only for a window that is gone, and this one was just made.
    SetWindowPos(m_impl->handle, nullptr, 0, 0, m_impl->frame.cx, m_impl->frame.cy,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    keepMoveAndClose(m_impl->handle);
    m_impl->font = dialogFont(m_impl->dpi);
    SendMessageW(m_impl->handle, WM_SETFONT, reinterpret_cast<WPARAM>(m_impl->font.get()), FALSE);
}

Window::~Window()
{
    // The handlers must not run while the window goes: nothing of it is left to run them on.
    // Each call here fails only for what is already gone, or null, and nothing is left to do.
    win32::leaveForm(*m_impl);
    SetWindowLongPtrW(m_impl->handle, GWLP_USERDATA, 0);
    // Its controls go with it, before the font and the icons that they show and the owner.
    DestroyWindow(m_impl->handle);
}

void Window::setIcon(const std::string& name)
{
    // The program's icon resource, at the sizes the title bar and the task switcher take. A
    // program without it keeps the system's default icon.
    m_impl->iconName = win32::toWide(name);
    m_impl->loadIcons();
}

void Window::show()
{
    if (m_events.loading())
        m_events.load();
    // Showing activates the window, and its activation puts the focus on the first control.
    // The answer is whether it was visible before, not an error.
    ShowWindow(m_impl->handle, SW_SHOWNORMAL);
    m_impl->focusFirst();
}

} // namespace platform

namespace platform::win32 {

LRESULT CALLBACK formProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* form = static_cast<Window::Impl*>(creation->lpCreateParams);
        form->handle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    Window::Impl* form = Window::Impl::of(window);
    return form ? form->handleMessage(message, wParam, lParam)
                : DefWindowProcW(window, message, wParam, lParam);
}

} // namespace platform::win32
