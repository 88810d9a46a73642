#include "platform/qt/controls/IcoImages.h"

#include <QImage>
#include <QPixmap>
#include <cstdint>
#include <cstring>

namespace platform::qt {

namespace {

constexpr qsizetype DirectoryHeaderBytes { 6 };
constexpr qsizetype DirectoryEntryBytes { 16 };
constexpr qsizetype InfoHeaderBytes { 40 };
constexpr std::uint16_t TrueColourBits { 32 };
constexpr int LargestSide { 256 };

// Little-endian, as every field of the format is.
std::uint32_t readNumber(const QByteArray& file, qsizetype at, int bytes)
{
    std::uint32_t value { 0 };
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8U) | static_cast<std::uint8_t>(file[at + i]);
    return value;
}

// The directory gives a side of 256 as 0.
int side(const QByteArray& file, qsizetype at)
{
    const auto stored = static_cast<int>(readNumber(file, at, 1));
    return stored == 0 ? LargestSide : stored;
}

// The colour rows run from the bottom up, each pixel blue, green, red, alpha: the toolkit's
// ARGB32 as it lies in a little-endian memory. The mask that follows says nothing the alpha
// does not.
QImage readImage(const QByteArray& file, qsizetype entry)
{
    const int width { side(file, entry) };
    const int height { side(file, entry + 1) };
    const qsizetype bytes { readNumber(file, entry + 8, 4) };
    const qsizetype offset { readNumber(file, entry + 12, 4) };
    const qsizetype rowBytes { qsizetype { width } * 4 };
    if (readNumber(file, entry + 6, 2) != TrueColourBits || offset < 0 || bytes < 0
        || offset + bytes > file.size() || bytes < InfoHeaderBytes + rowBytes * height
        || readNumber(file, offset, 4) != InfoHeaderBytes)
        return {};
    QImage image { width, height, QImage::Format_ARGB32 };
    const char* rows { file.constData() + offset + InfoHeaderBytes };
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(height - 1 - y), rows + rowBytes * y,
            static_cast<std::size_t>(rowBytes));
    return image;
}

} // namespace

QIcon iconFromIcoFile(const QByteArray& file)
{
    QIcon icon;
    if (file.size() < DirectoryHeaderBytes)
        return icon;
    const qsizetype count { readNumber(file, 4, 2) };
    if (file.size() < DirectoryHeaderBytes + DirectoryEntryBytes * count)
        return icon;
    for (qsizetype i = 0; i < count; ++i)
        if (const QImage image { readImage(file, DirectoryHeaderBytes + DirectoryEntryBytes * i) };
            !image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace platform::qt
