/*
 * Checks first: a width below 1 goes to raiseToolkitError, and requireLive() runs before the
 * context is returned.
 */
#include "platform/controls/PictureBox.h"

#include "platform/runtime/RuntimeError.h"

namespace platform {

void PictureBox::setLineWidth(std::int16_t pixels)
{
    if (pixels < 1)
        raiseToolkitError("invalid line width");
    m_lineWidth = pixels;
}

DeviceContext* PictureBox::deviceContext()
{
    requireLive();
    return m_deviceContext.get();
}

} // namespace platform
