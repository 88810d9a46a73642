#pragma once

namespace platform::win32 {

// Whether Wine runs the program rather than Windows. Part of the window's work is there for
// Wine's X11 driver alone, which loses an X window or keeps a size without telling the program:
// the watch for the lost X window (HostWindowWatch) and the frame's size given again after a
// move. On Windows neither can happen, and each would cost a look or a repaint for nothing.
class WineHost final
{
public:
    // The seams' answer where a test gives one; else whether ntdll.dll has Wine's own export
    // wine_get_version, which no Windows has, asked once.
    static bool present();
};

} // namespace platform::win32
