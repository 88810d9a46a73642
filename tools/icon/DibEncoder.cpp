/*
 * Encodes one image in two stages. The constructor converts it to ARGB32 and, for the indexed
 * depth, collects its palette; encode() then writes header, palette, colour rows and mask in the
 * order the format fixes. Palette, colours and mask all ask isOpaque(), so they agree on which
 * pixels are transparent. The sizes in the header and the padding of the rows both come from
 * rowBytes(), which keeps the announced size equal to what is written.
 */
#include "DibEncoder.h"

#include "ByteWriter.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::uint32_t InfoHeaderBytes { 40 };
constexpr std::uint32_t NoCompression { 0 };
constexpr int OpaqueThreshold { 128 };

std::int32_t width(const QImage& image) { return static_cast<std::int32_t>(image.width()); }
std::int32_t height(const QImage& image) { return static_cast<std::int32_t>(image.height()); }

std::uint8_t byteOf(int channel) { return static_cast<std::uint8_t>(channel); }

} // namespace

// The palette is built here because encode() is const and looks colours up in it. An image with
// too many colours therefore throws on construction, before any output exists.
DibEncoder::DibEncoder(const QImage& image, PixelDepth depth)
    : m_image { image.convertToFormat(QImage::Format_ARGB32) }
    , m_depth { depth }
{
    if (m_depth == PixelDepth::Indexed8)
        buildPalette();
}

std::vector<std::uint8_t> DibEncoder::encode() const
{
    ByteWriter out;
    writeHeader(out);
    writePalette(out);
    writeColourRows(out);
    writeMaskRows(out);
    return out.bytes();
}

// Rounds the bits up to whole 32-bit words and returns bytes. A mask row of 48 pixels gives (48 +
// 31) / 32 = 2 words, so 8 bytes, of which 6 carry pixels.
std::size_t DibEncoder::rowBytes(std::int32_t pixels, std::uint32_t bitsPerPixel)
{
    // Every row starts on a 32-bit boundary.
    return (static_cast<std::size_t>(pixels) * bitsPerPixel + 31U) / 32U * 4U;
}

bool DibEncoder::isOpaque(std::int32_t x, std::int32_t y) const
{
    return qAlpha(m_image.pixel(x, y)) >= OpaqueThreshold;
}

// Drops the alpha: qRgb() sets it to 255, so opaque pixels that differ in alpha alone share one
// palette entry.
QRgb DibEncoder::colourAt(std::int32_t x, std::int32_t y) const
{
    const QRgb pixel { m_image.pixel(x, y) };
    return qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

std::uint8_t DibEncoder::paletteIndex(std::int32_t x, std::int32_t y) const
{
    // Masked pixels must be black: the screen is ANDed with the mask and then XORed with the
    // colour, so anything else would tint what shows through.
    if (!isOpaque(x, y))
        return 0;
    // The search finds an entry for an opaque pixel, since buildPalette() went through the same
    // image with the same tests. Its size limit keeps the index within a byte.
    const auto found = std::find(m_palette.begin(), m_palette.end(), colourAt(x, y));
    return static_cast<std::uint8_t>(found - m_palette.begin());
}

std::size_t DibEncoder::colourBytes() const
{
    return rowBytes(width(m_image), static_cast<std::uint32_t>(m_depth))
        * static_cast<std::size_t>(height(m_image));
}

std::size_t DibEncoder::maskBytes() const
{
    return rowBytes(width(m_image), 1) * static_cast<std::size_t>(height(m_image));
}

void DibEncoder::buildPalette()
{
    // Index 0 is black before any pixel is read, because paletteIndex() returns 0 for transparent
    // ones. Opaque black shares the entry, which leaves room for 255 other colours.
    m_palette.push_back(qRgb(0, 0, 0));
    for (std::int32_t y = 0; y < height(m_image); ++y) {
        for (std::int32_t x = 0; x < width(m_image); ++x) {
            if (!isOpaque(x, y))
                continue;
            const QRgb colour { colourAt(x, y) };
            if (std::find(m_palette.begin(), m_palette.end(), colour) == m_palette.end())
                m_palette.push_back(colour);
        }
    }
    if (m_palette.size() > PaletteEntries)
        throw std::runtime_error { "the artwork has more colours than an 8-bit palette holds" };
}

void DibEncoder::writeHeader(ByteWriter& out) const
{
    const bool indexed { m_depth == PixelDepth::Indexed8 };
    out.u32(InfoHeaderBytes);
    out.i32(width(m_image));
    out.i32(2 * height(m_image));
    out.u16(1);
    out.u16(static_cast<std::uint16_t>(m_depth));
    out.u32(NoCompression);
    // Counts the pixel data without header and palette: 32 x 32 at 8 bits is 1024 bytes of colour
    // and 128 of mask, so 1152.
    out.u32(static_cast<std::uint32_t>(colourBytes() + maskBytes()));
    out.i32(0);
    out.i32(0);
    out.u32(indexed ? static_cast<std::uint32_t>(PaletteEntries) : 0U);
    out.u32(0);
}

void DibEncoder::writePalette(ByteWriter& out) const
{
    if (m_depth != PixelDepth::Indexed8)
        return;
    // Unused entries are written as black, so that the table has the 256 entries the header
    // announces. Readers find the colour rows after 40 + 256 * 4 = 1064 bytes.
    for (std::size_t i = 0; i < PaletteEntries; ++i) {
        const QRgb colour { i < m_palette.size() ? m_palette[i] : qRgb(0, 0, 0) };
        out.u8(byteOf(qBlue(colour)));
        out.u8(byteOf(qGreen(colour)));
        out.u8(byteOf(qRed(colour)));
        out.u8(0);
    }
}

void DibEncoder::writeColourRows(ByteWriter& out) const
{
    const std::size_t stride { rowBytes(width(m_image), static_cast<std::uint32_t>(m_depth)) };
    // A positive height in the header means that the bottom row comes first.
    for (std::int32_t y = height(m_image) - 1; y >= 0; --y) {
        const std::size_t rowStart { out.size() };
        for (std::int32_t x = 0; x < width(m_image); ++x)
            writePixel(out, x, y);
        padRow(out, out.size() - rowStart, stride);
    }
}

void DibEncoder::writePixel(ByteWriter& out, std::int32_t x, std::int32_t y) const
{
    if (m_depth == PixelDepth::Indexed8) {
        out.u8(paletteIndex(x, y));
        return;
    }
    // Transparent pixels are zero in every channel, for readers that ignore the alpha.
    const QRgb pixel { isOpaque(x, y) ? m_image.pixel(x, y) : qRgba(0, 0, 0, 0) };
    out.u8(byteOf(qBlue(pixel)));
    out.u8(byteOf(qGreen(pixel)));
    out.u8(byteOf(qRed(pixel)));
    // Alpha becomes all or nothing, in step with the mask: 200 is written as 255, 100 as 0.
    out.u8(isOpaque(x, y) ? 0xFFU : 0U);
}

void DibEncoder::writeMaskRows(ByteWriter& out) const
{
    const std::size_t stride { rowBytes(width(m_image), 1) };
    for (std::int32_t y = height(m_image) - 1; y >= 0; --y) {
        const std::size_t rowStart { out.size() };
        // One byte for eight pixels. At a width of 10 the second byte holds x = 8 and 9 in bits 7
        // and 6, and its other bits stay 0.
        for (std::int32_t x0 = 0; x0 < width(m_image); x0 += 8) {
            std::uint32_t bits { 0 };
            // The leftmost pixel is the most significant bit; a set bit lets the screen through.
            for (std::int32_t x = x0; x < std::min(x0 + 8, width(m_image)); ++x)
                bits |= (isOpaque(x, y) ? 0U : 1U) << static_cast<std::uint32_t>(7 - (x - x0));
            out.u8(static_cast<std::uint8_t>(bits));
        }
        padRow(out, out.size() - rowStart, stride);
    }
}

// Takes the bytes written in this row, not in the whole output. A 32-bit row already fills its
// stride and gets nothing.
void DibEncoder::padRow(ByteWriter& out, std::size_t written, std::size_t stride)
{
    for (std::size_t i = written; i < stride; ++i)
        out.u8(0);
}
