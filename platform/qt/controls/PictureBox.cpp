#include "platform/controls/PictureBox.h"

#include "platform/qt/controls/PictureBoxImpl.h"
#include "platform/qt/controls/Twips.h"
#include "platform/qt/controls/WindowImpl.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/seams/Seams.h"

#include <QPainter>
#include <cmath>

namespace platform {

namespace {

QColor toQColor(Colour colour) { return QColor { redOf(colour), greenOf(colour), blueOf(colour) }; }

// The pixels of the image that a line may have covered.
QRect reachOfLine(QPointF from, QPointF to, qreal width, const QRect& image)
{
    // An end that is no finite number leaves nothing certain but the whole picture.
    if (!std::isfinite(from.x()) || !std::isfinite(from.y()) || !std::isfinite(to.x())
        || !std::isfinite(to.y()))
        return image;
    // The square ends reach half the width past each end point, diagonally up to 0.71 of it; a
    // whole width and a pixel more also take in where the toolkit rounds the edges to pixels.
    const qreal reach = width + 1;
    const QRectF covered = QRectF { from, to }.normalized().adjusted(-reach, -reach, reach, reach);
    return (covered & QRectF { image }).toAlignedRect();
}

} // namespace

PictureBox::PictureBox(Window& window, const ControlPlace& place, Colour background)
    : m_impl { std::make_unique<Impl>() }
{
    m_impl->widget = new qt::PictureBoxWidget { window.impl().widget.get(),
        qt::twipsToPixels(place.rect), toQColor(background) };
    // An image that the toolkit could not allocate is null; the widget goes with the window.
    const QSize inner = m_impl->widget->contentsRect().size();
    if (refused(Creation::Picture) || (m_impl->widget->image().isNull() && !inner.isEmpty()))
        raiseToolkitError("the picture box's picture could not be made");
    window.impl().place(*m_impl->widget, place);
    m_deviceContext = std::make_unique<DeviceContext>(m_impl->widget);
}

PictureBox::~PictureBox() { delete m_impl->widget; }

float PictureBox::innerWidth() const { return static_cast<float>(m_impl->live().image().width()); }

float PictureBox::innerHeight() const
{
    return static_cast<float>(m_impl->live().image().height());
}

void PictureBox::clear()
{
    auto& widget = m_impl->live();
    widget.image().fill(widget.background());
    widget.imageChanged(widget.image().rect());
}

void PictureBox::drawLine(float x1, float y1, float x2, float y2, Colour colour)
{
    auto& widget = m_impl->live();
    if (widget.image().isNull())
        return;
    const QPointF from { x1, y1 };
    const QPointF to { x2, y2 };
    const qreal width = m_lineWidth;
    QPainter painter { &widget.image() };
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen { toQColor(colour), width, Qt::SolidLine });
    painter.drawLine(from, to);
    painter.end();
    widget.imageChanged(reachOfLine(from, to, width, widget.image().rect()));
}

void PictureBox::setAccessibleName(const std::string& name)
{
    m_impl->live().setAccessibleName(QString::fromStdString(name));
}

void PictureBox::requireLive() const { m_impl->live(); }

} // namespace platform
