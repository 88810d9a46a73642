#pragma once

#include "platform/Layout.h"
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
    // Runs the unload handler; false when it cancelled the closing.
    bool unload() const;

    std::unique_ptr<qt::FormWidget> widget;
    std::function<void()> loadHandler;
    std::function<void(std::int16_t& cancel)> unloadHandler;
    bool loaded { false };
    // The focusable controls with their tab indices, in keyboard order.
    std::vector<std::pair<int, QPointer<QWidget>>> tabOrder;
    // The wrapping captions, which the window's font must leave whole.
    std::vector<QPointer<QLabel>> captions;
};

} // namespace platform
