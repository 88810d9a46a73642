#pragma once

#include "platform/controls/Layout.h"
#include "platform/controls/TabOrder.h"
#include "platform/controls/Window.h"
#include "platform/qt/controls/FormWidget.h"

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
