#pragma once

#include "platform/CommandButton.h"
#include "platform/Handler.h"
#include "platform/Label.h"
#include "platform/Layout.h"
#include "platform/TextBox.h"
#include "platform/Timer.h"
#include "platform/qt/Twips.h"
#include "platform/qt/WindowImpl.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace platform {

namespace qt {

// Places a child widget of the window in the window's keyboard order as it is created.
void placeControl(Window& window, QWidget& widget, const ControlPlace& place);

} // namespace qt

struct TextBox::Impl
{
    QPointer<QLineEdit> widget;
};

struct Label::Impl
{
    QPointer<QLabel> widget;
};

struct CommandButton::Impl
{
    QPointer<QPushButton> widget;
    std::function<void()> clickHandler;
};

struct Timer::Impl
{
    QTimer timer;
    std::function<void()> tickHandler;

    void tick() const
    {
        if (tickHandler)
            callHandler(tickHandler);
    }
};

} // namespace platform
