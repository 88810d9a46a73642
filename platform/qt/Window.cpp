#include "platform/Window.h"

#include "platform/Handler.h"
#include "platform/qt/FormWidget.h"
#include "platform/qt/Twips.h"
#include "platform/qt/WindowFont.h"
#include "platform/qt/WindowImpl.h"

#include <QIcon>
#include <algorithm>

namespace platform {

void Window::Impl::place(QWidget& control, const ControlPlace& place)
{
    control.setGeometry(qt::twipsToPixels(place.rect));
    if (control.focusPolicy() == Qt::NoFocus)
        return;
    const auto later = std::upper_bound(tabOrder.begin(), tabOrder.end(), place.tabIndex,
        [](int index, const auto& entry) { return index < entry.first; });
    tabOrder.emplace(later, place.tabIndex, &control);
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
}

bool Window::Impl::unload() const
{
    std::int16_t cancel { 0 };
    if (unloadHandler)
        callHandler([&] { unloadHandler(cancel); });
    return cancel == 0;
}

Window::Window(
    const std::string& title, std::int32_t clientWidthTwips, std::int32_t clientHeightTwips)
    : m_impl { std::make_unique<Impl>() }
{
    m_impl->widget = std::make_unique<qt::FormWidget>(
        QSize { qt::twipsToPixels(clientWidthTwips), qt::twipsToPixels(clientHeightTwips) },
        [impl = m_impl.get()] { return impl->unload(); });
    m_impl->widget->setWindowTitle(QString::fromStdString(title));
}

Window::~Window() = default;

void Window::onLoad(std::function<void()> handler) { m_impl->loadHandler = std::move(handler); }

void Window::onUnload(std::function<void(std::int16_t& cancel)> handler)
{
    m_impl->unloadHandler = std::move(handler);
}

void Window::setIcon(const std::string& name)
{
    m_impl->widget->setWindowIcon(
        QIcon { QStringLiteral(":/icons/%1.ico").arg(QString::fromStdString(name)) });
}

void Window::show()
{
    if (!m_impl->loaded) {
        m_impl->loaded = true;
        // Chosen once every control is there, and inherited by all of them.
        m_impl->widget->setFont(qt::windowFont(m_impl->captions));
        if (m_impl->loadHandler)
            callHandler(m_impl->loadHandler);
        focusFirstControl();
    }
    m_impl->widget->show();
    // The window that the user has just started asks for the keyboard, as a Windows program
    // has it at start: some window managers give it only to windows of the normal kind when
    // they show, and openbox takes this one as a toolbar.
    m_impl->widget->activateWindow();
}

void Window::focusFirstControl()
{
    // Left to itself the toolkit would focus the first control created, not the first in order.
    const auto& order = m_impl->tabOrder;
    if (!order.empty() && order.front().second)
        order.front().second->setFocus(Qt::OtherFocusReason);
}

} // namespace platform
