/*
 * Creates a push button as a child of the window and passes its clicks to a handler that is looked
 * up at each click, so it may be set late or replaced.
 */
#include "platform/controls/CommandButton.h"

#include "platform/qt/controls/CommandButtonImpl.h"
#include "platform/qt/controls/WindowImpl.h"
#include "platform/runtime/Handler.h"

namespace platform {

CommandButton::CommandButton(Window& window, const ControlPlace& place, const std::string& caption)
    : m_impl { std::make_unique<Impl>() }
{
    auto* button = new QPushButton { QString::fromStdString(caption), window.impl().widget.get() };
    button->setAutoDefault(false);
    button->setDefault(false);
    m_impl->widget = button;
    window.impl().place(*button, place);
    QObject::connect(button, &QPushButton::clicked, button, [impl = m_impl.get()] {
        if (impl->clickHandler)
            callHandler(impl->clickHandler);
    });
}

// If the window deleted the button first, the pointer is null and this does nothing. Otherwise the
// connection, which holds a bare pointer to the Impl, goes before the Impl does.
CommandButton::~CommandButton() { delete m_impl->widget; }

void CommandButton::onClick(std::function<void()> handler)
{
    m_impl->clickHandler = std::move(handler);
}

} // namespace platform
