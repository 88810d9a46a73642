#include "platform/controls/CommandButton.h"

#include "platform/win32/controls/CommandButtonImpl.h"
#include "platform/win32/controls/Text.h"
#include "platform/win32/controls/WindowImpl.h"

namespace platform {

namespace {

// The dialog manager makes a push button that the keyboard moves the focus to the default one,
// which Enter then presses; no button of the form is ever the default one. The system's own
// button procedure, which this one passes everything on to, is kept in the button's user data.
LRESULT CALLBACK plainButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == BM_SETSTYLE && (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        wParam = (wParam & ~WPARAM { BS_TYPEMASK }) | BS_PUSHBUTTON;
    const auto system = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(button, GWLP_USERDATA));
    return CallWindowProcW(system, button, message, wParam, lParam);
}

void keepFromBeingTheDefault(HWND button)
{
    SetWindowLongPtrW(button, GWLP_USERDATA, GetWindowLongPtrW(button, GWLP_WNDPROC));
    SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&plainButtonProcedure));
}

} // namespace

CommandButton::CommandButton(Window& window, const ControlPlace& place, const std::string& caption)
    : m_impl { std::make_unique<Impl>() }
{
    // A plain push button: neither the default one that Enter presses nor one that draws an
    // access key from an ampersand.
    auto& form = window.impl();
    // Both button styles are 0, named for the reader rather than for their bits.
    // NOLINTNEXTLINE(misc-redundant-expression)
    constexpr DWORD Style { WS_TABSTOP | BS_PUSHBUTTON | BS_TEXT };
    m_impl->handle = form.createControl(L"BUTTON", win32::toWide(caption), Style, 0, place);
    keepFromBeingTheDefault(m_impl->handle);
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
