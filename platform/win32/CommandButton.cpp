#include "platform/CommandButton.h"

#include "platform/win32/CommandButtonImpl.h"
#include "platform/win32/Text.h"
#include "platform/win32/WindowImpl.h"

namespace platform {

CommandButton::CommandButton(Window& window, const ControlPlace& place, const std::string& caption)
    : m_impl { std::make_unique<Impl>() }
{
    // A plain push button: neither the default one that Enter presses nor one that draws an
    // access key from an ampersand.
    auto& form = window.impl();
    m_impl->handle = form.createControl(
        L"BUTTON", win32::toWide(caption), WS_TABSTOP | BS_PUSHBUTTON | BS_TEXT, 0, place);
    form.clickHandlers[GetDlgCtrlID(m_impl->handle)] = &m_impl->clickHandler;
}

CommandButton::~CommandButton()
{
    if (!IsWindow(m_impl->handle))
        return;
    if (Window::Impl* form = Window::Impl::of(GetParent(m_impl->handle)))
        form->forget(m_impl->handle);
    // Fails only for a window that is already gone.
    DestroyWindow(m_impl->handle);
}

void CommandButton::onClick(std::function<void()> handler)
{
    m_impl->clickHandler = std::move(handler);
}

} // namespace platform
