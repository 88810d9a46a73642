#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

class ByteWriter;

enum class PixelDepth : std::uint16_t
{
    Indexed8 = 8,
    Rgba32 = 32
};

// One icon image as an uncompressed device-independent bitmap: the header, the palette for the
// indexed depth, the colour rows and the 1-bit AND mask, all bottom row first. The header's
// height counts both the colour rows and the mask, as icon readers expect.
class DibEncoder final
{
public:
    // Pixels with alpha below one half are taken as transparent, the rest as fully opaque.
    DibEncoder(const QImage& image, PixelDepth depth);

    std::vector<std::uint8_t> encode() const;

    static constexpr std::size_t PaletteEntries { 256 };

private:
    static std::size_t rowBytes(std::int32_t width, std::uint32_t bitsPerPixel);
    bool isOpaque(std::int32_t x, std::int32_t y) const;
    QRgb colourAt(std::int32_t x, std::int32_t y) const;
    std::uint8_t paletteIndex(std::int32_t x, std::int32_t y) const;
    std::size_t colourBytes() const;
    std::size_t maskBytes() const;
    void buildPalette();
    void writeHeader(ByteWriter& out) const;
    void writePalette(ByteWriter& out) const;
    void writeColourRows(ByteWriter& out) const;
    void writePixel(ByteWriter& out, std::int32_t x, std::int32_t y) const;
    void writeMaskRows(ByteWriter& out) const;
    static void padRow(ByteWriter& out, std::size_t written, std::size_t stride);

    QImage m_image {};
    PixelDepth m_depth { PixelDepth::Rgba32 };
    std::vector<QRgb> m_palette {};
};
