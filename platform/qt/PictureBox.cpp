/*
 * Works on a QImage reached through the widget instead of painting on the screen directly. Drawing
 * and reading get the widget from live(); clear and drawLine then change the image and call
 * imageChanged(), while the size and pixel readers only look at it.
 */
#include "platform/PictureBox.h"

#include "platform/RuntimeError.h"
#include "platform/qt/PictureBoxImpl.h"
#include "platform/qt/Twips.h"
#include "platform/qt/WindowImpl.h"

#include <QPainter>

namespace platform {

namespace {

QColor toQColor(Colour colour) { return QColor { redOf(colour), greenOf(colour), blueOf(colour) }; }

} // namespace

PictureBox::PictureBox(Window& window, const ControlPlace& place, Colour background)
    : m_impl { std::make_unique<Impl>() }
{
    m_impl->widget = new qt::PictureBoxWidget { window.impl().widget.get(),
        qt::twipsToPixels(place.rect), toQColor(background) };
    window.impl().place(*m_impl->widget, place);
    m_impl->deviceContext = std::make_unique<DeviceContext>(m_impl->widget);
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
    widget.imageChanged();
}

void PictureBox::drawLine(float x1, float y1, float x2, float y2, Colour colour)
{
    auto& widget = m_impl->live();
    // QPainter cannot paint on a null image, such as one of zero size.
    if (widget.image().isNull())
        return;
    QPainter painter { &widget.image() };
    // Without smoothing, covered pixels take the exact colour, with no blended edge.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen { toQColor(colour), static_cast<qreal>(m_impl->lineWidth), Qt::SolidLine });
    painter.drawLine(QPointF { x1, y1 }, QPointF { x2, y2 });
    // The painter lets go of the image before the widget is told of the change.
    painter.end();
    widget.imageChanged();
}

void PictureBox::setLineWidth(std::int16_t pixels)
{
    if (pixels < 1)
        raiseToolkitError("invalid line width");
    m_impl->lineWidth = pixels;
}

std::int16_t PictureBox::lineWidth() const { return m_impl->lineWidth; }

DeviceContext* PictureBox::deviceContext()
{
    m_impl->live();
    return m_impl->deviceContext.get();
}

Colour PictureBox::pixel(std::int32_t x, std::int32_t y) const
{
    const QImage& image = m_impl->live().image();
    // A width of 200 allows x from 0 to 199.
    if (!image.rect().contains(x, y))
        raiseToolkitError("pixel outside the picture");
    // QRgb keeps red above green and blue, Colour keeps it lowest, so the parts are repacked: 255,
    // 128, 0 gives 255 + 256 * 128 = 33023.
    const QRgb value = image.pixel(x, y);
    return rgb(qRed(value), qGreen(value), qBlue(value));
}

} // namespace platform
