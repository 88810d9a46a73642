/*
 * Holds the text box's widget; the pointer clears when that is deleted.
 */
#pragma once

#include "platform/TextBox.h"

#include <QLineEdit>
#include <QPointer>

namespace platform {

struct TextBox::Impl
{
    QPointer<QLineEdit> widget;
};

} // namespace platform
