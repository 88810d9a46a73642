/*
 * Decodes a Windows icon from bytes into values that own their data, so the input can go once
 * parse returns. The directory is read in sequence, then each entry's offset leads to a bitmap,
 * which gets a reader of its own. Within a bitmap one reader passes through header, palette,
 * colour rows and mask in that order, each step starting where the last one stopped. A rejected
 * header or a read past the end throws, so no partly read file is returned.
 */
#include "IcoFile.h"

#include "ByteReader.h"

#include <stdexcept>

namespace {

constexpr std::int32_t LargestSide { 256 };
constexpr std::uint32_t InfoHeaderBytes { 40 };

// Row-major position of a pixel, top row first: x 3, y 2 in a 16-pixel image is 35. Both
// coordinates are tested because an x past the side would otherwise land in the next row.
std::size_t index(std::int32_t side, std::int32_t x, std::int32_t y)
{
    if (x < 0 || y < 0 || x >= side || y >= side)
        throw std::out_of_range { "pixel outside the image" };
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(side)
        + static_cast<std::size_t>(x);
}

} // namespace

const Rgba& IconBitmap::pixel(std::int32_t x, std::int32_t y) const
{
    return pixels.at(index(side(), x, y));
}

bool IconBitmap::isMasked(std::int32_t x, std::int32_t y) const
{
    return masked.at(index(side(), x, y));
}

IcoFile IcoFile::parse(std::span<const std::uint8_t> bytes)
{
    ByteReader in { bytes };
    IcoFile file;
    file.reserved = in.u16();
    file.type = in.u16();
    file.count = in.u16();
    for (std::uint16_t i = 0; i < file.count; ++i)
        file.entries.push_back(readEntry(in));
    for (const IcoDirectoryEntry& entry : file.entries)
        file.images.push_back(readBitmap(bytes, entry.imageOffset));
    return file;
}

IcoDirectoryEntry IcoFile::readEntry(ByteReader& in)
{
    IcoDirectoryEntry entry;
    entry.width = in.u8();
    entry.height = in.u8();
    entry.colourCount = in.u8();
    entry.reserved = in.u8();
    entry.planes = in.u16();
    entry.bitCount = in.u16();
    entry.bytesInRes = in.u32();
    entry.imageOffset = in.u32();
    return entry;
}

DibInfoHeader IcoFile::readInfoHeader(ByteReader& in)
{
    DibInfoHeader header;
    header.size = in.u32();
    header.width = in.i32();
    header.height = in.i32();
    header.planes = in.u16();
    header.bitCount = in.u16();
    header.compression = in.u32();
    header.sizeImage = in.u32();
    header.xPelsPerMeter = in.i32();
    header.yPelsPerMeter = in.i32();
    header.clrUsed = in.u32();
    header.clrImportant = in.u32();
    return header;
}

IconBitmap IcoFile::readBitmap(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    ByteReader in { bytes, offset };
    IconBitmap bitmap;
    bitmap.header = readInfoHeader(in);
    const DibInfoHeader& header { bitmap.header };
    // The decoder below knows only square images of up to 256 pixels, drawn bottom row first
    // with the mask below the colour rows.
    if (header.width < 1 || header.width > LargestSide || header.height != 2 * header.width)
        throw std::runtime_error { "not a square icon bitmap with its mask" };
    if (header.bitCount != 8 && header.bitCount != 32)
        throw std::runtime_error { "only 8- and 32-bit bitmaps are read" };
    if (header.size < InfoHeaderBytes)
        throw std::runtime_error { "the bitmap header is too short" };
    // The size counts the 40 bytes already read, so only the excess is skipped; the check above
    // keeps this unsigned subtraction from wrapping.
    in.skip(header.size - InfoHeaderBytes);
    // A count of 0 in an 8-bit image means the full 256 colours; at 32 bits it means no palette.
    const std::uint32_t paletteSize { header.bitCount <= 8
            ? (header.clrUsed != 0 ? header.clrUsed : 1U << header.bitCount)
            : header.clrUsed };
    for (std::uint32_t i = 0; i < paletteSize; ++i) {
        const auto quad = in.take(4);
        // Entries are stored blue, green, red; the fourth byte is dropped and alpha set to opaque.
        bitmap.palette.push_back({ quad[2], quad[1], quad[0], 255 });
    }
    readColourRows(in, bitmap, header.width);
    readMaskRows(in, bitmap, header.width);
    bitmap.encodedBytes = in.offset() - offset;
    return bitmap;
}

std::size_t IcoFile::rowBytes(std::int32_t pixels, std::uint32_t bitsPerPixel)
{
    // Rounds a row up to whole 32-bit units: 48 pixels at 1 bit give 79 / 32 = 2 units, 8 bytes.
    return (static_cast<std::size_t>(pixels) * bitsPerPixel + 31U) / 32U * 4U;
}

void IcoFile::readColourRows(ByteReader& in, IconBitmap& bitmap, std::int32_t rows)
{
    const std::int32_t side { bitmap.side() };
    const std::size_t stride { rowBytes(side, bitmap.header.bitCount) };
    bitmap.pixels.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(rows), Rgba {});
    for (std::int32_t row = 0; row < rows; ++row) {
        const std::size_t rowStart { in.offset() };
        const std::int32_t y { rows - 1 - row };
        for (std::int32_t x = 0; x < side; ++x)
            bitmap.pixels[index(side, x, y)] = readPixel(in, bitmap);
        // Steps over the row's padding: 17 pixels of 8 bits fill 17 of 20 bytes, so 3 are skipped.
        in.skip(stride - (in.offset() - rowStart));
    }
}

Rgba IcoFile::readPixel(ByteReader& in, const IconBitmap& bitmap)
{
    // An index beyond a palette shorter than 256 entries throws here.
    if (bitmap.header.bitCount == 8)
        return bitmap.palette.at(in.u8());
    const auto bgra = in.take(4);
    return { bgra[2], bgra[1], bgra[0], bgra[3] };
}

void IcoFile::readMaskRows(ByteReader& in, IconBitmap& bitmap, std::int32_t rows)
{
    const std::int32_t side { bitmap.side() };
    const std::size_t stride { rowBytes(side, 1) };
    bitmap.masked.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(rows), false);
    for (std::int32_t row = 0; row < rows; ++row) {
        const auto bits = in.take(stride);
        const std::int32_t y { rows - 1 - row };
        for (std::int32_t x = 0; x < side; ++x) {
            const auto byte = bits[static_cast<std::size_t>(x / 8)];
            // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
            const auto shift = static_cast<unsigned>(7 - x % 8);
            bitmap.masked[index(side, x, y)] = ((byte >> shift) & 1U) != 0;
        }
    }
}
