#pragma once

#include "platform/controls/Colour.h"
#include "platform/runtime/Point.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class CommandButton;
class Label;
class PictureBox;
class TextBox;
class Timer;
class Window;

// What a user or the system would do, and what a user would see, for tests. Each backend
// implements these in its own part of the testing library.
namespace testing {

// Queued as the system queues them: each is handled by the next pass of the event pump or of
// the event loop.
void postClick(CommandButton& button);
void postTick(Timer& timer);
void postClose(Window& window);

// Where the system has put a control, in the screen's physical pixels relative to the window's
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

// The resolution of the window's screen in physical pixels per inch: 96 unscaled, 144 when
// everything is half as large again.
std::int32_t dotsPerInch(const Window& window);

// Puts one pixel into the picture, as a drawing of its own would.
void setPixel(PictureBox& picture, std::int32_t x, std::int32_t y, Colour colour);
// The colour that the window shows at a pixel of the picture's inner area, as its painting
// puts it on the screen.
Colour shownPixel(const PictureBox& picture, std::int32_t x, std::int32_t y);
// Hides the window and shows it again, as being covered and uncovered would make it repaint.
void hideAndShow(Window& window);

// What a user does in a text box: selects from `start` to `end` (the caret at `end`; the same
// for both puts only the caret), and types characters over the selection. The typing is queued
// as the system queues keys: the next pass of the pump handles it.
void select(TextBox& box, std::int32_t start, std::int32_t end);
void postTyping(TextBox& box, const std::string& text);

struct TextSelection
{
    std::int32_t start { 0 };
    std::int32_t end { 0 };

    friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

TextSelection selection(const TextBox& box);

// From the call on, notes each time the system paints the control, and where: for a picture,
// the smallest block of its inner area's pixels that holds all it painted, empty for none.
void watchPaints(TextBox& box);
void watchPaints(PictureBox& picture);
std::int32_t paints(const TextBox& box);
PixelRect paintedArea(const PictureBox& picture);

// Moves the pointer to a position in the screen's physical pixels.
void movePointer(Point position);

// Until called again with an empty function, every message box the backend shows is answered
// at once and its text handed to `seen`.
void answerMessageBoxes(std::function<void(const std::string& text)> seen);

} // namespace testing

} // namespace platform
