#pragma once

#include "DibEncoder.h"

#include <QImage>
#include <cstdint>
#include <vector>

class ByteWriter;

// An icon file: the directory of images followed by each image's bitmap, in the order added.
// Readers pick the first entry that fits, so the preferred depth for each size goes first.
class IcoWriter final
{
public:
    void add(const QImage& image, PixelDepth depth);
    std::vector<std::uint8_t> bytes() const;

private:
    struct Entry
    {
        std::int32_t width { 0 };
        std::int32_t height { 0 };
        PixelDepth depth { PixelDepth::Rgba32 };
        std::vector<std::uint8_t> bitmap {};
    };

    static bool fitsDirectory(std::int32_t pixels);
    static std::uint8_t sizeByte(std::int32_t pixels);
    void writeDirectory(ByteWriter& out) const;

    std::vector<Entry> m_entries {};
};
