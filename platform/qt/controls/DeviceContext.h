#pragma once

#include "platform/qt/controls/PictureBoxWidget.h"

#include <QPointer>

namespace platform {

// What BitBlt works on: a picture box's retained image.
class DeviceContext final
{
public:
    explicit DeviceContext(qt::PictureBoxWidget* widget)
        : m_widget { widget }
    { }

    qt::PictureBoxWidget* widget() const { return m_widget; }

private:
    QPointer<qt::PictureBoxWidget> m_widget;
};

} // namespace platform
