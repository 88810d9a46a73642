/*
 * Makes the retained image once, at construction, filled with the background; each paint draws the
 * border first and then fits the image into the logical contents rectangle.
 */
#include "platform/qt/PictureBoxWidget.h"

#include <QPainter>
#include <cmath>

namespace platform::qt {

PictureBoxWidget::PictureBoxWidget(QWidget* parent, QRect geometry, QColor background)
    : QFrame { parent }
    , m_background { background }
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(geometry);
    // Painting copies every pixel of the contents, so the toolkit need not fill them first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Frame style and geometry must be set by now, as both decide the contents rectangle. A width
    // of 101 at ratio 1.5 gives 151.5, hence 152 image pixels.
    const QSize inner = contentsRect().size();
    const qreal ratio = devicePixelRatioF();
    m_image = QImage { static_cast<int>(std::lround(inner.width() * ratio)),
        static_cast<int>(std::lround(inner.height() * ratio)), QImage::Format_RGB32 };
    m_image.fill(m_background);
}

void PictureBoxWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter { this };
    painter.drawImage(QRectF { contentsRect() }, m_image);
}

} // namespace platform::qt
