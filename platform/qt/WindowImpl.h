#pragma once

#include "platform/Window.h"
#include "platform/qt/FormWidget.h"

#include <QPointer>
#include <memory>
#include <vector>

namespace platform {

struct Window::Impl
{
    std::unique_ptr<qt::FormWidget> widget;
    std::function<void()> loadHandler;
    bool loaded { false };
    // The focusable controls with their tab indices, in keyboard order.
    std::vector<std::pair<int, QPointer<QWidget>>> tabOrder;
};

} // namespace platform
