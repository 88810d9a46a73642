#include "platform/qt/controls/WindowFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <algorithm>

namespace platform::qt {

namespace {

// The layout's boxes were drawn around captions in an 8-point font.
constexpr qreal LayoutPointSize { 8.0 };
// Below this a caption would stand whole but no longer be read comfortably.
constexpr qreal SmallestPointSize { 6.0 };
constexpr qreal PointStep { 0.5 };

bool standsWhole(const QLabel& label, const QFont& font)
{
    const QRectF room { label.contentsRect() };
    const QRectF needed = QFontMetricsF { font, &label }.boundingRect(
        room, static_cast<int>(label.alignment()) | Qt::TextWordWrap, label.text());
    // The lines are measured by their advance; the anti-aliased edge of a glyph may still
    // touch the pixel beyond, so a pixel is kept free on the right and at the bottom.
    return needed.width() <= room.width() - 1 && needed.height() <= room.height() - 1;
}

bool allStandWhole(const std::vector<QPointer<QLabel>>& captions, const QFont& font)
{
    return std::all_of(captions.begin(), captions.end(),
        [&](const QPointer<QLabel>& label) { return !label || standsWhole(*label, font); });
}

} // namespace

QFont windowFont(const std::vector<QPointer<QLabel>>& captions)
{
    QFont font { QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() };
    font.setPointSizeF(LayoutPointSize);
    while (font.pointSizeF() > SmallestPointSize && !allStandWhole(captions, font))
        font.setPointSizeF(font.pointSizeF() - PointStep);
    return font;
}

} // namespace platform::qt
