#pragma once

#include "platform/Layout.h"
#include "platform/TabOrder.h"
#include "platform/Window.h"
#include "platform/qt/FormWidget.h"

#include <QLabel>
#include <QPointer>
#include <memory>
#include <vector>

namespace platform {

struct Window::Impl
{
    // Puts a child widget at its place and, if it can take the focus, into the keyboard order.
    void place(QWidget& control, const ControlPlace& place);
    // Left to itself the toolkit would focus the first control created, not the first in order.
    void focusFirstControl() const;

    std::unique_ptr<qt::FormWidget> widget;
    TabOrder<QPointer<QWidget>> tabOrder;
    // The wrapping captions, which the window's font must leave whole.
    std::vector<QPointer<QLabel>> captions;
};

} // namespace platform
