/*
 * Tracks the line edit weakly, since its parent widget may delete it first.
 */
#pragma once

#include "platform/controls/TextBox.h"

#include <QLineEdit>
#include <QPointer>

namespace platform {

struct TextBox::Impl
{
    QPointer<QLineEdit> widget;
};

} // namespace platform
