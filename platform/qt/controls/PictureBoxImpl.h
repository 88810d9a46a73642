/*
 * Holds the widget weakly, so that a call made after the toolkit has deleted it raises an error
 * rather than following a dangling pointer.
 */
#pragma once

#include "platform/controls/PictureBox.h"
#include "platform/qt/controls/DeviceContext.h"
#include "platform/qt/controls/PictureBoxWidget.h"
#include "platform/runtime/RuntimeError.h"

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
