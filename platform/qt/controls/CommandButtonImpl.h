/*
 * Holds the button, through a pointer that clears on its deletion, and its click handler.
 */
#pragma once

#include "platform/controls/CommandButton.h"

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
