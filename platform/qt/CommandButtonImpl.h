/*
 * Holds the click handler and a button pointer that clears itself on deletion.
 */
#pragma once

#include "platform/CommandButton.h"

#include <QPointer>
#include <QPushButton>
#include <functional>

namespace platform {

struct CommandButton::Impl
{
    QPointer<QPushButton> widget;
    std::function<void()> clickHandler;
};

} // namespace platform
