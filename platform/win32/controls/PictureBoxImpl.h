#pragma once

#include "platform/controls/Colour.h"
#include "platform/controls/Layout.h"
#include "platform/controls/PictureBox.h"
#include "platform/controls/Window.h"
#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32.h"
#include "platform/win32/controls/DeviceContext.h"

#include <cstdint>
#include <memory>

namespace platform {

// A child window of its own class that shows a retained picture, a 32-bit DIB section in a
// memory device context, inside a sunken edge. Drawing goes into the picture; painting copies
// what changed out to the screen.
struct PictureBox::Impl
{
    static Impl* of(HWND window);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The window, or the toolkit's error when it is gone.
    HWND live() const;
    // Notes a part of the picture that the screen does not show yet.
    void changed(const RECT& part);
    // Notes that a block of the picture, in its own coordinates, now holds what lay `offset`
    // pixels away from it, and moves the screen's pixels with it.
    void moved(const RECT& block, POINT offset);
    // The same on the screen, for a block in the window's coordinates; false when the system
    // would not move it.
    bool moveOnScreen(const RECT& target, POINT offset);
    // Asks for the paint of what changed since the last call; false when nothing had.
    bool showChanges();
    void paint(HDC target, const RECT& area) const;
    void paintEdge(HDC target) const;

    // A clean picture of the size that the place has at the form's resolution, in place of the
    // one there was; the one there was stays when it cannot be made.
    void makePicture();
    // The same once the window has been laid out at another resolution, shown whole.
    void rescale();

    HWND handle { nullptr };
    Window::Impl* form { nullptr };
    TwipRect place;
    // The sunken edge's width: 2 pixels at 96 dpi, scaled with the screen like everything else.
    int edge { 2 };
    int width { 0 };
    int height { 0 };
    // The picture outlives the device context that holds it: a bitmap is freed only once no
    // context holds it, and the context's own goes with the context.
    win32::OwnedBitmap bitmap;
    win32::OwnedMemoryDc memory;
    win32::OwnedBrush background;
    // In the window's coordinates. Asking the system for each drawing's paint costs more than
    // the drawing under Wine, so the event pump asks once a pass for all that changed.
    RECT unshown {};
};

} // namespace platform
