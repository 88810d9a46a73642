#include "platform/win32/system/ScreenDepth.h"

#include "platform/seams/Seams.h"
#include "platform/win32/Win32.h"

#include <cstdint>

namespace platform::win32 {

int ScreenDepth::bitsPerPixel()
{
    if (seams().screenBitsPerPixel != 0)
        return seams().screenBitsPerPixel;
    const HDC screen { GetDC(nullptr) };
    if (!screen)
        return 0;
    const int bits { GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES) };
    // Fails only for a context that is not the screen's, which this one is.
    ReleaseDC(nullptr, screen);
    return bits;
}

std::string ScreenDepth::problem(int bits)
{
    if (bits >= Shallowest)
        return {};
    const std::string colours { bits > 0 && bits < 32 ? " ("
                + std::to_string(std::uint32_t { 1 } << static_cast<unsigned>(bits)) + " colours)"
                                                      : "" };
    return "Korvane needs a screen of high colour or true colour, " + std::to_string(Shallowest)
        + " bits a pixel or more; this screen has " + std::to_string(bits) + " bits a pixel"
        + colours + ", on which its traces would not show in their colours.";
}

std::string ScreenDepth::problem()
{
    const int bits { bitsPerPixel() };
    // A screen that cannot be asked is left to the drawing, which reports its own failures.
    return bits == 0 ? std::string {} : problem(bits);
}

} // namespace platform::win32
