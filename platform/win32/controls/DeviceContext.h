#pragma once

#include "platform/controls/PictureBox.h"
#include "platform/win32/Win32.h"

namespace platform {

// What BitBlt works on: the memory device context that holds a picture box's picture.
class DeviceContext final
{
public:
    explicit DeviceContext(PictureBox::Impl& picture)
        : m_picture { picture }
    { }

    PictureBox::Impl& picture() const { return m_picture; }

private:
    PictureBox::Impl& m_picture;
};

} // namespace platform
