#include "platform/Window.h"

#include "platform/Handler.h"
#include "platform/qt/FormWidget.h"
#include "platform/qt/Twips.h"
#include "platform/qt/WindowImpl.h"

namespace platform {

Window::Window(
    const std::string& title, std::int32_t clientWidthTwips, std::int32_t clientHeightTwips)
    : m_impl { std::make_unique<Impl>() }
{
    m_impl->widget = std::make_unique<qt::FormWidget>(
        QSize { qt::twipsToPixels(clientWidthTwips), qt::twipsToPixels(clientHeightTwips) });
    m_impl->widget->setWindowTitle(QString::fromStdString(title));
}

Window::~Window() = default;

void Window::onLoad(std::function<void()> handler) { m_impl->loadHandler = std::move(handler); }

void Window::onUnload(std::function<void(std::int16_t& cancel)> handler)
{
    m_impl->widget->unloadHandler = std::move(handler);
}

void Window::show()
{
    if (!m_impl->loaded) {
        m_impl->loaded = true;
        if (m_impl->loadHandler)
            callHandler(m_impl->loadHandler);
    }
    m_impl->widget->show();
}

} // namespace platform
