#pragma once

#include "platform/controls/Colour.h"

#include <cstdint>
#include <string>

namespace platform {

class CommandButton;
class CommandButtonArray;
class PictureBox;
class TextBox;
class Timer;

// What a test reads of a control, which the program itself never asks. Each backend reads them
// in its own part of the testing library; lineWidth() and member() are the same for all.
namespace testing {

// The colour the picture holds at a pixel of the inner area.
Colour pixel(const PictureBox& picture, std::int32_t x, std::int32_t y);
std::int16_t lineWidth(const PictureBox& picture);
std::int32_t interval(const Timer& timer);
std::string text(const TextBox& box);
// The button of the array at an index; the toolkit's error for an index it does not have.
CommandButton& member(CommandButtonArray& array, std::int16_t index);

} // namespace testing

} // namespace platform
