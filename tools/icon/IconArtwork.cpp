#include "IconArtwork.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb Ground { qRgb(0xD6, 0xD6, 0xD6) };
constexpr QRgb TileEdge { qRgb(0x9A, 0x9A, 0x9A) };
constexpr QRgb Body { qRgb(0x24, 0x27, 0x2B) };
constexpr QRgb Highlight { qRgb(0x4E, 0x54, 0x5A) };

// The pistol in design units, muzzle to the right, centred on the tile.
constexpr double SlideLeft { 9 };
constexpr double SlideRight { 42 };
constexpr double SightTop { 9 };
constexpr double SlideTop { 12 };
constexpr double SlideBottom { 21 };
constexpr double FrameBottom { 24 };
constexpr double GripRight { 21 };
constexpr double GuardRight { 33 };
constexpr double GuardInnerRight { 30 };
constexpr double GuardInnerBottom { 30 };
constexpr double GuardBottom { 33 };
constexpr double GripBottom { 39 };

// Serrations and the trigger only read as such when each has a pixel of ground or slide on both
// sides.
constexpr std::int32_t SmallestDetailedSize { 32 };

} // namespace

IconArtwork::IconArtwork(std::int32_t size)
    : m_size { size }
{ }

QImage IconArtwork::render() const
{
    QImage image { m_size, m_size, QImage::Format_ARGB32 };
    image.fill(Qt::transparent);
    drawTile(image);
    QPainter painter { &image };
    drawPistol(painter);
    drawDetail(painter);
    painter.end();
    return image;
}

std::int32_t IconArtwork::px(double units) const
{
    return static_cast<std::int32_t>(std::lround(units * m_size / DesignUnits));
}

QRect IconArtwork::box(double left, double top, double right, double bottom) const
{
    return QRect { QPoint { px(left), px(top) }, QPoint { px(right) - 1, px(bottom) - 1 } };
}

double IconArtwork::cornerRadius() const { return std::max(2.0, m_size / 8.0); }

std::int32_t IconArtwork::line() const { return std::max(1, px(1)); }

bool IconArtwork::insideTile(std::int32_t x, std::int32_t y, std::int32_t inset) const
{
    // Tested at pixel centres, so that all four corners are cut alike.
    const double low { static_cast<double>(inset) };
    const double high { static_cast<double>(m_size - inset) };
    const double radius { cornerRadius() - inset };
    const double px0 { x + 0.5 };
    const double py0 { y + 0.5 };
    if (px0 < low || px0 > high || py0 < low || py0 > high)
        return false;
    const double dx { px0 - std::clamp(px0, low + radius, high - radius) };
    const double dy { py0 - std::clamp(py0, low + radius, high - radius) };
    return dx * dx + dy * dy <= radius * radius;
}

void IconArtwork::drawTile(QImage& image) const
{
    for (std::int32_t y = 0; y < m_size; ++y) {
        for (std::int32_t x = 0; x < m_size; ++x) {
            if (insideTile(x, y, line()))
                image.setPixel(x, y, Ground);
            else if (insideTile(x, y, 0))
                image.setPixel(x, y, TileEdge);
        }
    }
}

void IconArtwork::drawPistol(QPainter& painter) const
{
    // No antialiasing: blended edge pixels would add colours and half-transparent pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(Body));
    painter.fillRect(box(SlideLeft, SlideTop, SlideRight, SlideBottom), Body);
    painter.fillRect(box(12, SightTop, 15, SlideTop), Body);
    painter.fillRect(box(36, SightTop, 39, SlideTop), Body);
    painter.fillRect(box(SlideLeft, SlideBottom, GuardRight, FrameBottom), Body);
    // The trigger guard's loop: its front arm and its foot, which runs back into the grip so that
    // no ground shows between the two along the grip's rake.
    painter.fillRect(box(GuardInnerRight, FrameBottom, GuardRight, GuardBottom), Body);
    painter.fillRect(box(15, GuardInnerBottom, GuardRight, GuardBottom), Body);
    // The grip rakes back, as it does on most pistols.
    const QPolygon grip { { QPoint { px(SlideLeft), px(FrameBottom) },
        QPoint { px(GripRight), px(FrameBottom) }, QPoint { px(17), px(GripBottom) },
        QPoint { px(5), px(GripBottom) } } };
    painter.drawPolygon(grip);
}

void IconArtwork::drawDetail(QPainter& painter) const
{
    // A light edge along the top of the slide keeps it apart from the sights.
    painter.fillRect(
        QRect { px(SlideLeft), px(SlideTop), px(SlideRight) - px(SlideLeft), line() }, Highlight);
    if (m_size < SmallestDetailedSize)
        return;
    for (const double groove : { 15.0, 18.0, 21.0 })
        painter.fillRect(QRect { px(groove), px(SlideTop + 3), line(), px(5) }, Highlight);
    painter.fillRect(box(24, FrameBottom, 27, 28), Body);
}
