/*
 * Gives tests a picture's line width and an array's button by forwarding to the controls' own
 * members.
 */
#include "platform/testing/ControlState.h"

#include "platform/controls/CommandButtonArray.h"
#include "platform/controls/PictureBox.h"

namespace platform::testing {

std::int16_t lineWidth(const PictureBox& picture) { return picture.lineWidth(); }

CommandButton& member(CommandButtonArray& array, std::int16_t index) { return array[index]; }

} // namespace platform::testing
