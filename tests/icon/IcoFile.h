#pragma once

#include <cstdint>
#include <span>
#include <vector>

class ByteReader;

struct IcoDirectoryEntry
{
    std::uint8_t width { 0 };
    std::uint8_t height { 0 };
    std::uint8_t colourCount { 0 };
    std::uint8_t reserved { 0 };
    std::uint16_t planes { 0 };
    std::uint16_t bitCount { 0 };
    std::uint32_t bytesInRes { 0 };
    std::uint32_t imageOffset { 0 };
};

struct DibInfoHeader
{
    std::uint32_t size { 0 };
    std::int32_t width { 0 };
    std::int32_t height { 0 };
    std::uint16_t planes { 0 };
    std::uint16_t bitCount { 0 };
    std::uint32_t compression { 0 };
    std::uint32_t sizeImage { 0 };
    std::int32_t xPelsPerMeter { 0 };
    std::int32_t yPelsPerMeter { 0 };
    std::uint32_t clrUsed { 0 };
    std::uint32_t clrImportant { 0 };
};

struct Rgba
{
    std::uint8_t r { 0 };
    std::uint8_t g { 0 };
    std::uint8_t b { 0 };
    std::uint8_t a { 0 };

    bool operator==(const Rgba&) const = default;
};

// One image of the file, decoded as a reader that knows the format would see it: rows top
// first, colours looked up in the palette where there is one, and the AND mask per pixel.
struct IconBitmap
{
    DibInfoHeader header {};
    std::vector<Rgba> palette {};
    // The colour as stored; indexed pixels get alpha 255, true-colour ones keep their own.
    std::vector<Rgba> pixels {};
    // True where the mask lets the screen through.
    std::vector<bool> masked {};
    // What the header and palette say the image takes: header, palette, colour rows and mask.
    std::size_t encodedBytes { 0 };

    std::int32_t side() const { return header.width; }
    const Rgba& pixel(std::int32_t x, std::int32_t y) const;
    bool isMasked(std::int32_t x, std::int32_t y) const;
};

// A Windows icon file read by hand: the directory and each image's bitmap.
class IcoFile final
{
public:
    static IcoFile parse(std::span<const std::uint8_t> bytes);

    std::uint16_t reserved { 0 };
    std::uint16_t type { 0 };
    std::uint16_t count { 0 };
    std::vector<IcoDirectoryEntry> entries {};
    std::vector<IconBitmap> images {};

private:
    static IcoDirectoryEntry readEntry(ByteReader& in);
    static DibInfoHeader readInfoHeader(ByteReader& in);
    static IconBitmap readBitmap(std::span<const std::uint8_t> bytes, std::size_t offset);
    static void readColourRows(ByteReader& in, IconBitmap& bitmap, std::int32_t rows);
    static void readMaskRows(ByteReader& in, IconBitmap& bitmap, std::int32_t rows);
    static Rgba readPixel(ByteReader& in, const IconBitmap& bitmap);
    static std::size_t rowBytes(std::int32_t pixels, std::uint32_t bitsPerPixel);
};
