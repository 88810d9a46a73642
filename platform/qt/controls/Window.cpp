#include "platform/controls/Window.h"

#include "platform/qt/controls/FormWidget.h"
#include "platform/qt/controls/IcoImages.h"
#include "platform/qt/controls/Twips.h"
#include "platform/qt/controls/WindowFont.h"
#include "platform/qt/controls/WindowImpl.h"
#include "platform/qt/system/ScreenFit.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/seams/Seams.h"

#include <QFile>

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
    // The start-up's last check (Startup.h), before any of the window is made: the form's
    // controls, its picture's image among them, are made at the window's scale before it shows.
    qt::checkWindowFitsScreen(clientSize);
    m_impl->widget = std::make_unique<qt::FormWidget>(
        clientSize, [events = &m_events] { return events->unload(); });
    m_impl->widget->setWindowTitle(QString::fromStdString(title));
}

Window::~Window() = default;

void Window::setIcon(const std::string& name)
{
    QFile file { QStringLiteral(":/icons/%1.ico").arg(QString::fromStdString(name)) };
    // A resource that is not there leaves the window without an icon, as the toolkit's own
    // reader would.
    if (file.open(QIODevice::ReadOnly))
        m_impl->widget->setWindowIcon(qt::iconFromIcoFile(file.readAll()));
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
    // has it at start: not every window manager gives a new window the keyboard unasked.
    m_impl->widget->activateWindow();
}

} // namespace platform
