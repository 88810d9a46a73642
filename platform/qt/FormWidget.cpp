#include "platform/qt/FormWidget.h"

#include "platform/Handler.h"

#include <QCloseEvent>

namespace platform::qt {

FormWidget::FormWidget(QSize clientSize)
    : QWidget { nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint }
{
    setFixedSize(clientSize);
}

void FormWidget::closeEvent(QCloseEvent* event)
{
    std::int16_t cancel { 0 };
    if (unloadHandler)
        callHandler([&] { unloadHandler(cancel); });
    if (cancel != 0)
        event->ignore();
    else
        event->accept();
}

} // namespace platform::qt
