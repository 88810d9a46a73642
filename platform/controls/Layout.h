#pragma once

#include <cstdint>

namespace platform {

// Positions and sizes as the layout gives them: twips, 1/1440 inch, of the control's outer edges
// relative to the window's client area. The toolkit converts them with the screen's resolution.
struct TwipRect
{
    std::int32_t left { 0 };
    std::int32_t top { 0 };
    std::int32_t width { 0 };
    std::int32_t height { 0 };
};

struct ControlPlace
{
    TwipRect rect;
    // Position in the keyboard order; the lowest that can take the focus has it at first.
    std::int32_t tabIndex { 0 };
};

} // namespace platform
