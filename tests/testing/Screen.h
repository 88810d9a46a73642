#pragma once

namespace harness {

// Places on the X server's screen, in its pixels from the top-left corner.
struct ScreenPoint
{
    int x { 0 };
    int y { 0 };

    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct ScreenRect
{
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// What the window manager's frame adds on each side of a window's client area.
struct FrameExtents
{
    int left { 0 };
    int right { 0 };
    int top { 0 };
    int bottom { 0 };
};

} // namespace harness
