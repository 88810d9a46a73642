#include "platform/controls/TextBox.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/win32/controls/Text.h"
#include "platform/win32/controls/TextBoxImpl.h"
#include "platform/win32/controls/WindowImpl.h"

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
    // Fails only for a window that is already gone, with the form.
    if (m_impl->label && IsWindow(m_impl->label))
        DestroyWindow(m_impl->label);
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
    if (win32::windowText(box) == wanted)
        return;
    if (!SetWindowTextW(box, wanted.c_str()))
        raiseToolkitError("the text could not be set");
}

void TextBox::setAccessibleName(const std::string& name)
{
    const HWND box = live(m_impl->handle);
    if (m_impl->label) {
        if (!SetWindowTextW(m_impl->label, win32::toWide(name).c_str()))
            raiseToolkitError("the name could not be set");
        return;
    }
    // Visible, since hidden windows are passed over in the search for a label, but without a
    // pixel to draw; it takes no ampersand for an access key and never the focus.
    m_impl->label = CreateWindowExW(0, L"STATIC", win32::toWide(name).c_str(),
        WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, GetParent(box), nullptr,
        GetModuleHandleW(nullptr), nullptr);
    if (!m_impl->label)
        raiseToolkitError("the name could not be set");
    const HWND before = GetWindow(box, GW_HWNDPREV);
    // Only the stacking order changes, and the label covers nothing.
    SetWindowPos(m_impl->label, before ? before : HWND_TOP, 0, 0, 0, 0,
        SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace platform
