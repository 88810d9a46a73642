#include "platform/Window.h"

#include "platform/RuntimeError.h"
#include "platform/SeamPoints.h"
#include "platform/qt/FormWidget.h"
#include "platform/qt/ScreenFit.h"
#include "platform/qt/Twips.h"
#include "platform/qt/WindowFont.h"
#include "platform/qt/WindowImpl.h"

#include <QIcon>

namespace platform {

void Window::Impl::place(QWidget& control, const ControlPlace& place)
{
    // The toolkit makes a control without asking the system; only a test refuses one. The
    // widget goes with the window.
    if (refused(Creation::Control))
        raiseToolkitError("a control could not be created");
    control.setGeometry(qt::twipsToPixels(place.rect));
    if (control.focusPolicy() == Qt::NoFocus)
        return;
    insertInTabOrder(tabOrder, place.tabIndex, QPointer<QWidget> { &control });
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
}

void Window::Impl::focusFirstControl() const
{
    if (!tabOrder.empty() && tabOrder.front().second)
        tabOrder.front().second->setFocus(Qt::OtherFocusReason);
}

Window::Window(
    const std::string& title, std::int32_t clientWidthTwips, std::int32_t clientHeightTwips)
    : m_impl { std::make_unique<Impl>() }
{
    // The toolkit's own failure to make a window ends the program in the toolkit; only a test
    // refuses one here.
    if (refused(Creation::Window))
        raiseToolkitError("the window could not be created");
    const QSize clientSize { qt::twipsToPixels(clientWidthTwips),
        qt::twipsToPixels(clientHeightTwips) };
    qt::checkWindowFitsScreen(clientSize);
    m_impl->widget = std::make_unique<qt::FormWidget>(
        clientSize, [events = &m_events] { return events->unload(); });
    m_impl->widget->setWindowTitle(QString::fromStdString(title));
}

Window::~Window() = default;

void Window::setIcon(const std::string& name)
{
    m_impl->widget->setWindowIcon(
        QIcon { QStringLiteral(":/icons/%1.ico").arg(QString::fromStdString(name)) });
}

void Window::show()
{
    if (m_events.loading()) {
        // Chosen once every control is there, and inherited by all of them.
        m_impl->widget->setFont(qt::windowFont(m_impl->captions));
        m_events.load();
        m_impl->focusFirstControl();
    }
    m_impl->widget->show();
    // The window that the user has just started asks for the keyboard, as a Windows program
    // has it at start: some window managers give it only to windows of the normal kind when
    // they show, and openbox takes this one as a toolbar.
    m_impl->widget->activateWindow();
}

} // namespace platform
