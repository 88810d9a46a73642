#pragma once

#include <cstdint>

namespace platform {

class CommandButton;
class Label;
class PictureBox;
class TextBox;
class Timer;
class Window;

// What a user or the system would do, queued as the toolkit queues it: each is handled by the
// next pass of the event pump or of the event loop.
namespace testing {

void postClick(CommandButton& button);
void postTick(Timer& timer);
void postClose(Window& window);

// Where the toolkit has put a control, in the screen's physical pixels relative to the window's
// client area; for the window itself, the size of its client area.
struct PixelRect
{
    std::int32_t left { 0 };
    std::int32_t top { 0 };
    std::int32_t width { 0 };
    std::int32_t height { 0 };

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

PixelRect placement(const Window& window);
PixelRect placement(const PictureBox& control);
PixelRect placement(const TextBox& control);
PixelRect placement(const Label& control);
PixelRect placement(const CommandButton& control);

// Physical pixels to the toolkit's device-independent pixel on the window's screen.
double devicePixelRatio(const Window& window);

} // namespace testing

} // namespace platform
