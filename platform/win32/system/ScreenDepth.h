#pragma once

#include <string>

namespace platform::win32 {

// The screen's colour depth, which the program needs to be high or true colour: the picture is
// a 32-bit bitmap copied to the screen, and on a palette screen of 256 colours or fewer the
// system maps its greens and reds to whatever the palette holds, or to black.
class ScreenDepth final
{
public:
    // Bits a pixel, every plane's: the seams' where a test gives them, else the screen's. 0 when
    // the screen cannot be asked.
    static int bitsPerPixel();
    // What the user is told about a screen of these bits a pixel; empty when it will do.
    static std::string problem(int bits);
    // What the user is told about this screen; empty when it will do, or cannot be asked. The
    // start-up refuses with it (Startup.h).
    static std::string problem();

    // The fewest bits a pixel that show the traces' colours as they are drawn.
    static constexpr int Shallowest { 15 };
};

} // namespace platform::win32
