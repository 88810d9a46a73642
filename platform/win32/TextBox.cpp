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

// What the box shows now, typed or set.
std::wstring shownText(HWND box)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
    return text;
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
    const HWND box = live(m_impl->handle);
    // The edit control repaints itself for any text it is given, the same one too, and puts the
    // caret back at the start. It is compared with what the box shows now rather than with the
    // text last set, so that a text typed over it is replaced all the same.
    const std::wstring wanted = win32::toWide(text);
    if (shownText(box) == wanted)
        return;
    if (!SetWindowTextW(box, wanted.c_str()))
        raiseToolkitError("the text could not be set");
}

} // namespace platform
