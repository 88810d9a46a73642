#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>

class QPainter;

// The program's icon: a dark pistol seen from the side on a light grey tile with rounded
// corners. Every pixel is either fully opaque or fully transparent, and only a handful of
// colours are used, so the picture survives an 8-bit palette and a 1-bit mask unchanged.
class IconArtwork final
{
public:
    explicit IconArtwork(std::int32_t size);

    QImage render() const;

    // The artwork is laid out on a grid of this many units a side and scaled to the size asked
    // for. Its edges lie on multiples of 3 units so that they fall on whole pixels at 16 and 32.
    static constexpr double DesignUnits { 48 };

private:
    std::int32_t px(double units) const;
    QRect box(double left, double top, double right, double bottom) const;
    double cornerRadius() const;
    // The width of the tile's edge and of the slide's light lines: one unit, and never less
    // than a pixel.
    std::int32_t line() const;
    bool insideTile(std::int32_t x, std::int32_t y, std::int32_t inset) const;
    void drawTile(QImage& image) const;
    void drawPistol(QPainter& painter) const;
    void drawDetail(QPainter& painter) const;

    std::int32_t m_size { 0 };
};
