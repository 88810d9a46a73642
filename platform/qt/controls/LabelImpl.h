/*
 * Holds the label's widget; the pointer clears when that is deleted.
 */
#pragma once

#include "platform/controls/Label.h"

#include <QLabel>
#include <QPointer>

namespace platform {

struct Label::Impl
{
    QPointer<QLabel> widget;
};

} // namespace platform
