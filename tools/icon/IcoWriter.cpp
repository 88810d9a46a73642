/*
 * Collects encoded images and lays them out as one icon file. add() encodes each image at once, so
 * bytes() knows all the sizes when it writes the directory, which comes before the bitmaps. The
 * directory's offsets hold because both loops go through the entries in the same order with
 * nothing between the bitmaps.
 */
#include "IcoWriter.h"

#include "ByteWriter.h"

#include <stdexcept>

namespace {

constexpr std::uint16_t IconResourceType { 1 };
constexpr std::uint32_t DirectoryHeaderBytes { 6 };
constexpr std::uint32_t DirectoryEntryBytes { 16 };
constexpr std::int32_t LargestSide { 256 };

} // namespace

void IcoWriter::add(const QImage& image, PixelDepth depth)
{
    const auto width = static_cast<std::int32_t>(image.width());
    const auto height = static_cast<std::int32_t>(image.height());
    // Checked before encoding; a null image, being 0 x 0, is refused here too.
    if (!fitsDirectory(width) || !fitsDirectory(height))
        throw std::invalid_argument { "an icon image is 1 to 256 pixels on each side" };
    // If the encoder throws, the list is left as it was.
    m_entries.push_back({ width, height, depth, DibEncoder { image, depth }.encode() });
}

std::vector<std::uint8_t> IcoWriter::bytes() const
{
    ByteWriter out;
    writeDirectory(out);
    for (const Entry& entry : m_entries)
        out.append(entry.bitmap);
    return out.bytes();
}

bool IcoWriter::fitsDirectory(std::int32_t pixels) { return pixels >= 1 && pixels <= LargestSide; }

std::uint8_t IcoWriter::sizeByte(std::int32_t pixels)
{
    // The directory has one byte per side; 0 stands for 256.
    return static_cast<std::uint8_t>(pixels == LargestSide ? 0 : pixels);
}

void IcoWriter::writeDirectory(ByteWriter& out) const
{
    out.u16(0);
    out.u16(IconResourceType);
    out.u16(static_cast<std::uint16_t>(m_entries.size()));
    // Offsets count from the start of the file. With six images the first bitmap lies at 6 + 6 *
    // 16 = 102, and each later one follows the end of the one before.
    auto offset = static_cast<std::uint32_t>(
        DirectoryHeaderBytes + DirectoryEntryBytes * static_cast<std::uint32_t>(m_entries.size()));
    for (const Entry& entry : m_entries) {
        out.u8(sizeByte(entry.width));
        out.u8(sizeByte(entry.height));
        // The colour count is 0 for 256 colours and more.
        out.u8(0);
        out.u8(0);
        out.u16(1);
        out.u16(static_cast<std::uint16_t>(entry.depth));
        out.u32(static_cast<std::uint32_t>(entry.bitmap.size()));
        out.u32(offset);
        offset += static_cast<std::uint32_t>(entry.bitmap.size());
    }
}
