#include "platform/controls/TextBox.h"

#include "platform/qt/controls/TextBoxImpl.h"
#include "platform/qt/controls/WindowImpl.h"
#include "platform/runtime/RuntimeError.h"

namespace platform {

TextBox::TextBox(Window& window, const ControlPlace& place)
    : m_impl { std::make_unique<Impl>() }
{
    m_impl->widget = new QLineEdit { window.impl().widget.get() };
    window.impl().place(*m_impl->widget, place);
}

TextBox::~TextBox() { delete m_impl->widget; }

void TextBox::setText(const std::string& text)
{
    if (!m_impl->widget)
        raiseToolkitError("the text box no longer exists");
    // Setting the same text again would still move the caret to the end, drop the selection
    // and update the accessible tree. It is compared with what the box shows now rather than
    // with the text last set, so that a text typed over it is replaced all the same.
    const QString shown = QString::fromStdString(text);
    if (m_impl->widget->text() != shown)
        m_impl->widget->setText(shown);
}

void TextBox::setAccessibleName(const std::string& name)
{
    if (!m_impl->widget)
        raiseToolkitError("the text box no longer exists");
    m_impl->widget->setAccessibleName(QString::fromStdString(name));
}

} // namespace platform
