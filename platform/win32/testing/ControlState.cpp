/*
 * Reads back what the Win32 controls really hold, such as the bitmap's own memory and the edit
 * window's own text, so that a test can compare it with what the program drew or wrote. A pixel or
 * a text that cannot be read raises a toolkit error, so it is never mistaken for black or empty.
 */
#include "platform/testing/ControlState.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/win32/controls/PictureBoxImpl.h"
#include "platform/win32/controls/Text.h"
#include "platform/win32/controls/TextBoxImpl.h"
#include "platform/win32/controls/TimerImpl.h"

namespace platform::testing {

Colour pixel(const PictureBox& control, std::int32_t x, std::int32_t y)
{
    const PictureBox::Impl& picture = control.impl();
    picture.live();
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
        raiseToolkitError("pixel outside the picture");
    // The picture's bits are current only once the drawing queued on them is done.
    GdiFlush();
    // GetObjectW fills the whole structure only for a DIB section, so the size check also rules
    // out a plain bitmap.
    DIBSECTION section {};
    if (GetObjectW(picture.bitmap.get(), sizeof section, &section) != sizeof section)
        raiseToolkitError("the picture's bits could not be read");
    const auto* bits = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
    // Rows are taken as unpadded: at a width of 100, (3, 2) is element 203.
    const std::uint32_t value
        = bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width)
            + static_cast<std::size_t>(x)];
    return rgb(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
        static_cast<int>(value & 0xFF));
}

std::int32_t interval(const Timer& timer) { return timer.interval(); }

std::string text(const TextBox& box)
{
    const HWND handle = box.impl().handle;
    if (!handle || !IsWindow(handle))
        raiseToolkitError("the text box no longer exists");
    return win32::toUtf8(win32::windowText(handle));
}

} // namespace platform::testing
