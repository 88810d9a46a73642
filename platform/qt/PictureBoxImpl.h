/*
 * Reaches the picture's widget through live(), which raises a toolkit error where the pointer has
 * been cleared by the widget's deletion.
 */
#pragma once

#include "platform/PictureBox.h"
#include "platform/RuntimeError.h"
#include "platform/qt/DeviceContext.h"
#include "platform/qt/PictureBoxWidget.h"

#include <QPointer>
#include <memory>

namespace platform {

struct PictureBox::Impl
{
    QPointer<qt::PictureBoxWidget> widget;

    qt::PictureBoxWidget& live() const
    {
        if (!widget)
            raiseToolkitError("the picture box no longer exists");
        return *widget;
    }
};

} // namespace platform
