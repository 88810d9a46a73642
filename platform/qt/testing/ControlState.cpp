/*
 * Reads a control's state from the implementation object behind it, raising an error where there
 * is nothing to read.
 */
#include "platform/testing/ControlState.h"

#include "platform/qt/controls/PictureBoxImpl.h"
#include "platform/qt/controls/TextBoxImpl.h"
#include "platform/qt/controls/TimerImpl.h"
#include "platform/runtime/RuntimeError.h"

namespace platform::testing {

Colour pixel(const PictureBox& picture, std::int32_t x, std::int32_t y)
{
    const QImage& image = picture.impl().live().image();
    // Coordinates count from 0: in an image 10 pixels wide, x = 9 passes and x = 10 does not.
    if (!image.rect().contains(x, y))
        raiseToolkitError("pixel outside the picture");
    // Whatever the image's format, this gives 8-bit channels; the alpha is dropped.
    const QRgb value = image.pixel(x, y);
    return rgb(qRed(value), qGreen(value), qBlue(value));
}

std::int32_t interval(const Timer& timer) { return timer.impl().timer.interval(); }

std::string text(const TextBox& box)
{
    if (!box.impl().widget)
        raiseToolkitError("the text box no longer exists");
    return box.impl().widget->text().toStdString();
}

} // namespace platform::testing
