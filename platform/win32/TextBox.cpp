#include "platform/TextBox.h"

#include "platform/RuntimeError.h"
#include "platform/win32/Text.h"
#include "platform/win32/TextBoxImpl.h"
#include "platform/win32/WindowImpl.h"

#include <string>

namespace platform {

namespace {

HWND live(HWND box)
{
    if (!box || !IsWindow(box))
        raiseToolkitError("the text box no longer exists");
    return box;
}

} // namespace

TextBox::TextBox(Window& window, const ControlPlace& place)
    : m_impl { std::make_unique<Impl>() }
{
    m_impl->handle = window.impl().createControl(
        L"EDIT", L"", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, place);
}

TextBox::~TextBox()
{
    if (!IsWindow(m_impl->handle))
        return;
    if (Window::Impl* form = Window::Impl::of(GetParent(m_impl->handle)))
        form->forget(m_impl->handle);
    // Fails only for a window that is already gone.
    DestroyWindow(m_impl->handle);
}

void TextBox::setText(const std::string& text)
{
    if (!SetWindowTextW(live(m_impl->handle), win32::toWide(text).c_str()))
        raiseToolkitError("the text could not be set");
}

} // namespace platform
