#include "platform/qt/controls/PictureBoxWidget.h"

#include "platform/qt/controls/X11PictureSurface.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace platform::qt {

namespace {

// Whether a length in physical pixels is a whole number of the widget's pixels.
bool whole(int physical, qreal ratio)
{
    const qreal logical = physical / ratio;
    return std::abs(logical - std::round(logical)) < 1e-9;
}

} // namespace

PictureBoxWidget::PictureBoxWidget(QWidget* parent, QRect geometry, QColor background)
    : QFrame { parent }
    , m_background { background }
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(geometry);
    // Painting copies every pixel of the contents, so the toolkit need not fill them first; and
    // only an opaque widget has its pixels moved by a scroll instead of painted anew.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QSize inner = contentsRect().size();
    const qreal ratio = devicePixelRatioF();
    m_image = QImage { static_cast<int>(std::lround(inner.width() * ratio)),
        static_cast<int>(std::lround(inner.height() * ratio)), QImage::Format_RGB32 };
    m_image.fill(m_background);
    m_surface = X11PictureSurface::create(*this, contentsRect(), m_image, m_background);
}

// The surface shows the image, so it goes first.
PictureBoxWidget::~PictureBoxWidget() { delete m_surface; }

void PictureBoxWidget::imageChanged(const QRect& area)
{
    const QRect changed = area & m_image.rect();
    if (changed.isEmpty())
        return;
    if (m_surface)
        m_surface->changed(changed);
    else
        update(onWidget(changed));
}

bool PictureBoxWidget::movesOnTheServer() const
{
    return m_surface && m_surface->movesOnTheServer();
}

void PictureBoxWidget::imageMoved(const QRect& area, QPoint offset)
{
    const QRect moved = area & m_image.rect();
    if (moved.isEmpty())
        return;
    if (m_surface) {
        m_surface->moved(moved, offset);
        return;
    }
    // The block and the one it came from, together: moving the widget's pixels of this span by
    // the offset, clipped to the span, puts the right pixels onto exactly the block, and the
    // toolkit repaints the rest of the span, which the image still holds unchanged.
    const auto span = exactlyOnWidget(moved | moved.translated(-offset));
    const qreal ratio = devicePixelRatioF();
    if (!span || offset.isNull() || !whole(offset.x(), ratio) || !whole(offset.y(), ratio)) {
        update(onWidget(moved));
        return;
    }
    // Where the toolkit cannot move the pixels (a covered widget, one not shown yet), it
    // repaints the span instead.
    scroll(static_cast<int>(std::lround(offset.x() / ratio)),
        static_cast<int>(std::lround(offset.y() / ratio)), *span);
}

void PictureBoxWidget::paintEvent(QPaintEvent* event)
{
    if (!contentsRect().contains(event->rect()))
        QFrame::paintEvent(event);
    if (m_surface)
        return;
    QPainter painter { this };
    painter.drawImage(QRectF { contentsRect() }, m_image);
}

QRect PictureBoxWidget::onWidget(const QRect& area) const
{
    const qreal ratio = devicePixelRatioF();
    const QPoint origin = contentsRect().topLeft();
    const int left = static_cast<int>(std::floor(area.left() / ratio));
    const int top = static_cast<int>(std::floor(area.top() / ratio));
    const int right = static_cast<int>(std::ceil((area.right() + 1) / ratio));
    const int bottom = static_cast<int>(std::ceil((area.bottom() + 1) / ratio));
    const QRect covering { QPoint { left, top }, QPoint { right - 1, bottom - 1 } };
    // At a fractional ratio the image, a whole number of pixels, is stretched a little to fill
    // the widget, and an edge can land up to a pixel from where the ratio alone puts it.
    const int slack = whole(1, ratio) ? 0 : 1;
    return covering.adjusted(-slack, -slack, slack, slack).translated(origin);
}

std::optional<QRect> PictureBoxWidget::exactlyOnWidget(const QRect& area) const
{
    const qreal ratio = devicePixelRatioF();
    if (!whole(area.left(), ratio) || !whole(area.top(), ratio) || !whole(area.width(), ratio)
        || !whole(area.height(), ratio))
        return std::nullopt;
    return onWidget(area);
}

} // namespace platform::qt
