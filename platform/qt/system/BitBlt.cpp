/*
 * Copies a rectangle of pixels between the images of two widgets, or within one image, and tells
 * the destination widget which part of it to treat as new. The rectangle is clipped against both
 * images first, in offsets from its own corner, so that one set of bounds serves reading and
 * writing alike. The rows then go over one at a time, and the widget hears of a move when both
 * contexts share an image, else of a change.
 */
#include "platform/system/BitBlt.h"

#include "platform/qt/controls/DeviceContext.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::int32_t BitBlt(DeviceContext* destination, std::int32_t x, std::int32_t y, std::int32_t width,
    std::int32_t height, DeviceContext* source, std::int32_t sourceX, std::int32_t sourceY,
    std::uint32_t rasterOperation)
{
    if (rasterOperation != SourceCopy || !destination || !source || !destination->widget()
        || !source->widget())
        return 0;
    QImage& target = destination->widget()->image();
    const QImage& origin = std::as_const(*source->widget()).image();

    // Clip so that both the pixels read and the pixels written lie on their images.
    const std::int64_t left
        = std::max<std::int64_t>({ 0, -std::int64_t { x }, -std::int64_t { sourceX } });
    const std::int64_t top
        = std::max<std::int64_t>({ 0, -std::int64_t { y }, -std::int64_t { sourceY } });
    // With x = -5, sourceX = 0 and width 20 on wide enough images, left is 5 and right is 20: 15
    // columns go from source column 5 to column 0. The sums are 64-bit because extreme coordinates
    // would overflow 32.
    const std::int64_t right = std::min<std::int64_t>(
        { width, std::int64_t { target.width() } - x, std::int64_t { origin.width() } - sourceX });
    const std::int64_t bottom = std::min<std::int64_t>({ height,
        std::int64_t { target.height() } - y, std::int64_t { origin.height() } - sourceY });
    // A rectangle clipped away, or one of negative size, still counts as success.
    if (left >= right || top >= bottom)
        return 1;

    const auto columns = static_cast<std::size_t>(right - left);
    const auto bytes = columns * sizeof(QRgb);
    const int rows = static_cast<int>(bottom - top);
    const int toX = static_cast<int>(x + left);
    const int toY = static_cast<int>(y + top);
    const int fromX = static_cast<int>(sourceX + left);
    const int fromY = static_cast<int>(sourceY + top);
    // bits() may detach a shared image and move its pixels, so this pointer also serves for
    // reading when both are one image.
    uchar* targetBits = target.bits();
    const uchar* originBits = &target == &origin ? targetBits : origin.constBits();
    const auto rowAt = [](auto* bits, qsizetype stride, int row, int column) {
        return bits + row * stride + column * static_cast<qsizetype>(sizeof(QRgb));
    };
    // Within one image, rows are copied in the order that reads each source row before it is
    // written over, and memmove handles a row overlapping itself.
    const bool upward = &target == &origin && toY > fromY;
    for (int i = 0; i < rows; ++i) {
        // Moving 10 rows from 0 down to 2 writes row 11 from row 9 first.
        const int row = upward ? rows - 1 - i : i;
        std::memmove(rowAt(targetBits, target.bytesPerLine(), toY + row, toX),
            rowAt(originBits, origin.bytesPerLine(), fromY + row, fromX), bytes);
    }
    const QRect written { toX, toY, static_cast<int>(columns), rows };
    if (&target == &origin)
        destination->widget()->imageMoved(written, QPoint { toX - fromX, toY - fromY });
    else
        destination->widget()->imageChanged(written);
    return 1;
}

} // namespace platform
