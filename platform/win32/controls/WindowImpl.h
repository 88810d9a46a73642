#pragma once

#include "platform/controls/Layout.h"
#include "platform/controls/PictureBox.h"
#include "platform/controls/TabOrder.h"
#include "platform/controls/Timer.h"
#include "platform/controls/Window.h"
#include "platform/runtime/FormEvents.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32.h"
#include "platform/win32/controls/HostWindowWatch.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct Window::Impl
{
    // The form whose window this is, or null for any other window.
    static Impl* of(HWND window);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // A child control at its place, in the window's font and, if it can take the focus, in the
    // keyboard order; numbered from 100, so that no control answers to the numbers that Enter
    // and Escape send.
    HWND createControl(const wchar_t* className, const std::wstring& text, DWORD style,
        DWORD extendedStyle, const ControlPlace& place);
    // Takes a destroyed control out of the keyboard order and the click handlers.
    void forget(HWND control);
    RECT pixelsOf(const TwipRect& rect) const;

    void focusFirst() const;
    // Ends the program, as on Linux, when another client has destroyed the window under Wine.
    void endIfHostWindowLost();
    // Holds the frame to its one size, whatever the system, the user or another program asks.
    void keepSize(MINMAXINFO& limits) const;
    void keepSize(WINDOWPOS& position) const;
    // Gives the frame its size anew, for Wine to pass on to the X window.
    void resizeBack() const;
    // The frame that holds the client area at a resolution.
    SIZE frameAt(UINT atDpi) const;
    // Lays the window out as it would have been made at another resolution, within the place
    // that the system suggests for it on the screen of that resolution.
    void rescale(UINT newDpi, const RECT& suggested);
    // The font, the controls and the picture at the window's resolution.
    void layOut();
    // The icons at the window's resolution, when it has them.
    void loadIcons();

    // Never shown: owning the window keeps it off the taskbar. It goes last, after the window
    // that it owns.
    win32::OwnedWindow owner;
    // Given by the system while it makes the window, before the call that makes it returns;
    // the Window destroys it.
    HWND handle { nullptr };
    UINT dpi { 96 };
    // The client area's size in twips, which the frame holds at every resolution.
    SIZE clientTwips {};
    // The frame's one size, in pixels; empty until the window has been given it.
    SIZE frame {};
    win32::OwnedFont font;
    win32::OwnedIcon bigIcon;
    win32::OwnedIcon smallIcon;
    // The icons' resource, to load again at another resolution; empty for the system's own.
    std::wstring iconName;
    // The window's own, which its closing and its new resolution run.
    const FormEvents* events { nullptr };
    // Also the controls' order on the screen's stack: the dialog manager's Tab follows that.
    TabOrder<HWND> tabOrder;
    HWND lastFocus { nullptr };
    int nextControlId { 100 };
    // Every control and its place, to lay them out again at another resolution.
    std::vector<std::pair<HWND, TwipRect>> controlPlaces;
    std::map<int, std::function<void()>*> clickHandlers;
    std::vector<Timer::Impl*> timers;
    std::vector<PictureBox::Impl*> pictures;
    win32::HostWindowWatch hostWindow;
    // Whether the work for Wine's X11 driver is done: the watch above and the size given again
    // after a move. Found when the window is made.
    bool underWine { false };
};

} // namespace platform
