#include "platform/controls/Label.h"

#include "platform/win32/controls/LabelImpl.h"
#include "platform/win32/controls/Text.h"
#include "platform/win32/controls/WindowImpl.h"

namespace platform {

Label::Label(Window& window, const ControlPlace& place, const std::string& caption)
    : m_impl { std::make_unique<Impl>() }
{
    // A left-aligned static breaks its text between words; it takes no ampersand for an access
    // key and never the focus.
    m_impl->handle = window.impl().createControl(
        L"STATIC", win32::toWide(caption), SS_LEFT | SS_NOPREFIX, 0, place);
}

Label::~Label()
{
    // Fails only for a window that is already gone.
    DestroyWindow(m_impl->handle);
}

} // namespace platform
