#include "platform/qt/controls/FormWidget.h"

#include "platform/qt/system/Refusal.h"

#include <QCloseEvent>

namespace platform::qt {

namespace {

// The window is gone without having been closed, so nothing is left to show or to close, and
// nothing of the program may run on. This is not the user's ending: the program says what
// happened and fails, as it does when the display goes away.
[[noreturn]] void windowDestroyed() { refuse("the window was destroyed by another program"); }

} // namespace

FormWidget::FormWidget(QSize clientSize, std::function<bool()> mayClose)
    : QWidget { nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint }
    , m_mayClose { std::move(mayClose) }
    , m_x11 { X11TopLevel::attach(*this, [] { windowDestroyed(); }) }
{
    setFixedSize(clientSize);
}

void FormWidget::showEvent(QShowEvent* event)
{
    if (m_x11)
        m_x11->beforeMapping();
    QWidget::showEvent(event);
}

void FormWidget::closeEvent(QCloseEvent* event)
{
    if (m_mayClose())
        event->accept();
    else
        event->ignore();
}

} // namespace platform::qt
