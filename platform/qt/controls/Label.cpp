/*
 * Creates a wrapping, top-left aligned caption as a child of the window and lists it among the
 * captions that the window's font is chosen to fit.
 */
#include "platform/controls/Label.h"

#include "platform/qt/controls/LabelImpl.h"
#include "platform/qt/controls/WindowImpl.h"

namespace platform {

Label::Label(Window& window, const ControlPlace& place, const std::string& caption)
    : m_impl { std::make_unique<Impl>() }
{
    m_impl->widget = new QLabel { QString::fromStdString(caption), window.impl().widget.get() };
    m_impl->widget->setWordWrap(true);
    m_impl->widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A label takes no focus by default, so this sets its geometry but leaves it out of the tab
    // order.
    window.impl().place(*m_impl->widget, place);
    window.impl().captions.emplace_back(m_impl->widget);
}

Label::~Label() { delete m_impl->widget; }

} // namespace platform
