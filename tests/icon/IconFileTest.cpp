/*
 * Checks the built icon files byte by byte: the .ico through the hand-written parser, the PNGs by
 * their first fields. The .ico tests share one parsed file and compare it with a table of expected
 * images, whose order also pairs each indexed image with its true-colour twin. They go from the
 * directory and the layout of the bytes to the pixels, where masks, alpha and colours must agree.
 * The last .ico test judges the picture itself from counts and bounds of light and dark pixels.
 */
#include "ByteReader.h"
#include "IcoFile.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>

namespace {

struct ExpectedImage
{
    std::int32_t side { 0 };
    std::uint16_t bitCount { 0 };
};

// The indexed images first, largest first, then the same sizes with alpha.
constexpr std::array<ExpectedImage, 6> Expected { { { 48, 8 }, { 32, 8 }, { 16, 8 }, { 48, 32 },
    { 32, 32 }, { 16, 32 } } };

// Splits the table into its 8-bit and 32-bit halves, and is also the distance from an indexed
// image to the true-colour one of the same size.
constexpr std::size_t IndexedCount { 3 };
// Six bytes of header and 16 for each entry, 102 in all, which is where the first image has to
// begin.
constexpr std::uint32_t DirectoryBytes { 6 + 16 * Expected.size() };

const std::string IconDir { KORVANE_ICON_DIR };

// Parsed on the first call and kept for later ones. The file's bytes are a temporary that lives
// until parse returns, which is enough because the result holds no view of them. A parse that
// throws leaves the static unset, so the next test tries again and fails by itself.
const IcoFile& icon()
{
    static const IcoFile file { IcoFile::parse(ByteReader::readFile(IconDir + "/korvane.ico")) };
    return file;
}

// Worked out here apart from the parser's own private function, so that the expected sizes do not
// come from the code under test.
std::size_t rowBytes(std::int32_t pixels, std::uint32_t bitsPerPixel)
{
    return (static_cast<std::size_t>(pixels) * bitsPerPixel + 31U) / 32U * 4U;
}

bool isLightGrey(const Rgba& colour)
{
    return colour.r == colour.g && colour.g == colour.b && colour.r >= 192;
}

// The brightest channel decides, so a strong single colour such as pure red does not count as
// dark.
bool isDark(const Rgba& colour) { return std::max({ colour.r, colour.g, colour.b }) < 96; }

struct Census
{
    std::int32_t lightGrey { 0 };
    std::int32_t dark { 0 };
    // The starting bounds lie outside any image the parser accepts, 256 pixels at most, so the
    // first dark pixel replaces all four. With no dark pixel they stay inverted.
    std::int32_t darkLeft { 1 << 16 };
    std::int32_t darkTop { 1 << 16 };
    std::int32_t darkRight { -1 };
    std::int32_t darkBottom { -1 };
    // The first row, from the top, with the most dark pixels: the slide.
    std::int32_t widestDarkRow { -1 };
};

// Counts the visible pixels in one pass, row by row from the top. Pixels that are neither light
// grey nor dark add to no count, so the two need not sum to the visible area.
Census takeCensus(const IconBitmap& image)
{
    Census census;
    std::int32_t widest { 0 };
    for (std::int32_t y = 0; y < image.side(); ++y) {
        const std::int32_t darkBefore { census.dark };
        for (std::int32_t x = 0; x < image.side(); ++x) {
            // Masked pixels are stored black in the indexed images and would otherwise count as
            // dark.
            if (image.isMasked(x, y))
                continue;
            census.lightGrey += isLightGrey(image.pixel(x, y)) ? 1 : 0;
            if (!isDark(image.pixel(x, y)))
                continue;
            ++census.dark;
            census.darkLeft = std::min(census.darkLeft, x);
            census.darkTop = std::min(census.darkTop, y);
            census.darkRight = std::max(census.darkRight, x);
            census.darkBottom = std::max(census.darkBottom, y);
        }
        // The row's own count is the growth of the running total. The strict comparison keeps the
        // topmost of equally wide rows, and a row with no dark pixels is never chosen.
        if (census.dark - darkBefore > widest) {
            widest = census.dark - darkBefore;
            census.widestDarkRow = y;
        }
    }
    return census;
}

TEST(IconFile, DirectoryHeaderDeclaresAnIconOfSixImages)
{
    EXPECT_EQ(icon().reserved, 0);
    EXPECT_EQ(icon().type, 1);
    EXPECT_EQ(icon().count, Expected.size());
}

TEST(IconFile, EntriesListTheSizesAndDepthsInOrder)
{
    ASSERT_EQ(icon().entries.size(), Expected.size());
    for (std::size_t i = 0; i < Expected.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const IcoDirectoryEntry& entry { icon().entries[i] };
        EXPECT_EQ(entry.width, Expected[i].side);
        EXPECT_EQ(entry.height, Expected[i].side);
        EXPECT_EQ(entry.bitCount, Expected[i].bitCount);
        EXPECT_EQ(entry.planes, 1);
        // 0 stands for "256 or more colours", which both depths are.
        EXPECT_EQ(entry.colourCount, 0);
        EXPECT_EQ(entry.reserved, 0);
    }
}

TEST(IconFile, ImagesFollowTheDirectoryBackToBack)
{
    const auto bytes = ByteReader::readFile(IconDir + "/korvane.ico");
    std::uint32_t expectedOffset { DirectoryBytes };
    for (const IcoDirectoryEntry& entry : icon().entries) {
        EXPECT_EQ(entry.imageOffset, expectedOffset);
        // Each image must start where the one before it ends, so a gap or an overlap fails at the
        // entry after it.
        expectedOffset = entry.imageOffset + entry.bytesInRes;
    }
    // The last image has to end exactly at the end of the file, with no bytes left over.
    EXPECT_EQ(expectedOffset, bytes.size());
}

TEST(IconFile, EachImageIsAnUncompressedBitmapWithRoomForItsMask)
{
    ASSERT_EQ(icon().images.size(), Expected.size());
    for (std::size_t i = 0; i < Expected.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const DibInfoHeader& header { icon().images[i].header };
        EXPECT_EQ(header.size, 40U) << "a BITMAPINFOHEADER, not PNG data";
        EXPECT_EQ(header.width, Expected[i].side);
        EXPECT_EQ(header.height, 2 * Expected[i].side);
        EXPECT_EQ(header.planes, 1);
        EXPECT_EQ(header.bitCount, Expected[i].bitCount);
        EXPECT_EQ(header.compression, 0U);
    }
}

TEST(IconFile, ImageSizesAddUpToPaletteColourRowsAndMask)
{
    for (std::size_t i = 0; i < Expected.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const IconBitmap& image { icon().images[i] };
        const auto side = static_cast<std::size_t>(Expected[i].side);
        const std::size_t paletteEntries { Expected[i].bitCount == 8 ? 256U : 0U };
        const std::size_t colourBytes { rowBytes(Expected[i].side, Expected[i].bitCount) * side };
        const std::size_t maskBytes { rowBytes(Expected[i].side, 1) * side };
        EXPECT_EQ(image.palette.size(), paletteEntries);
        // For the 48-pixel 8-bit image this is 40 + 1024 + 2304 + 384 = 3752 bytes; at 32 bits it
        // is 40 + 0 + 9216 + 384 = 9640.
        EXPECT_EQ(icon().entries[i].bytesInRes, 40 + 4 * paletteEntries + colourBytes + maskBytes);
        // The parser gets its figure from how far its reader moved, so this sets the declared size
        // against the bytes really decoded.
        EXPECT_EQ(image.encodedBytes, icon().entries[i].bytesInRes);
        // Readers accept 0 here for uncompressed bitmaps; anything else must be exact.
        if (image.header.sizeImage != 0) {
            EXPECT_EQ(image.header.sizeImage, colourBytes + maskBytes);
        }
    }
}

TEST(IconFile, TrueColourAlphaIsAllOrNothingAndAgreesWithTheMask)
{
    for (std::size_t i = IndexedCount; i < Expected.size(); ++i) {
        const IconBitmap& image { icon().images[i] };
        for (std::int32_t y = 0; y < image.side(); ++y) {
            for (std::int32_t x = 0; x < image.side(); ++x) {
                SCOPED_TRACE(std::to_string(image.side()) + " px at " + std::to_string(x) + ","
                    + std::to_string(y));
                const std::uint8_t alpha { image.pixel(x, y).a };
                ASSERT_TRUE(alpha == 0 || alpha == 255);
                // Transparency is stored twice, as alpha and as a mask bit, and both must give the
                // same shape.
                ASSERT_EQ(alpha == 0, image.isMasked(x, y));
            }
        }
    }
}

TEST(IconFile, MaskedIndexedPixelsAreBlackSoTheScreenShowsThroughUntinted)
{
    for (std::size_t i = 0; i < IndexedCount; ++i) {
        const IconBitmap& image { icon().images[i] };
        for (std::int32_t y = 0; y < image.side(); ++y) {
            for (std::int32_t x = 0; x < image.side(); ++x) {
                if (image.isMasked(x, y)) {
                    // Alpha is 255 even though the pixel is masked, because the parser makes each
                    // palette colour opaque.
                    ASSERT_EQ(image.pixel(x, y), (Rgba { 0, 0, 0, 255 })) << x << "," << y;
                }
            }
        }
    }
}

TEST(IconFile, BothDepthsOfASizeShowTheSamePicture)
{
    for (std::size_t i = 0; i < IndexedCount; ++i) {
        const IconBitmap& indexed { icon().images[i] };
        const IconBitmap& trueColour { icon().images[i + IndexedCount] };
        ASSERT_EQ(indexed.side(), trueColour.side());
        for (std::int32_t y = 0; y < indexed.side(); ++y) {
            for (std::int32_t x = 0; x < indexed.side(); ++x) {
                SCOPED_TRACE(std::to_string(indexed.side()) + " px at " + std::to_string(x) + ","
                    + std::to_string(y));
                ASSERT_EQ(indexed.isMasked(x, y), trueColour.isMasked(x, y));
                // Masked pixels are left out because their stored values differ by design: opaque
                // black in the indexed image, alpha 0 in the other.
                if (!indexed.isMasked(x, y)) {
                    ASSERT_EQ(indexed.pixel(x, y), trueColour.pixel(x, y));
                }
            }
        }
    }
}

TEST(IconFile, PictureIsADarkPistolOnALightGreyTile)
{
    for (const IconBitmap& image : icon().images) {
        const std::int32_t side { image.side() };
        SCOPED_TRACE(
            std::to_string(side) + " px, " + std::to_string(image.header.bitCount) + " bit");
        const std::int32_t last { side - 1 };
        // Rounded corners: the very corners let the screen through, the middle does not.
        EXPECT_TRUE(image.isMasked(0, 0) && image.isMasked(last, 0) && image.isMasked(0, last)
            && image.isMasked(last, last));
        EXPECT_FALSE(image.isMasked(side / 2, side / 2));
        const Census census { takeCensus(image) };
        const std::int32_t area { side * side };
        // Shares are compared by multiplying, which avoids rounding. At 48 pixels the area is
        // 2304, so at least 922 pixels must be light grey and between 346 and 1152 dark.
        EXPECT_GE(census.lightGrey * 10, area * 4) << "the ground is light grey";
        EXPECT_GE(census.dark * 100, area * 15) << "a dark shape of some size";
        EXPECT_LE(census.dark * 2, area) << "not a dark tile";
        // Side on, a pistol is longer than it is high, and it sits well inside the tile.
        EXPECT_GT(census.darkRight - census.darkLeft, census.darkBottom - census.darkTop);
        // At least one pixel stays free on each side: at 16 pixels, dark columns and rows must lie
        // within 1 to 14.
        EXPECT_GE(std::min(census.darkLeft, census.darkTop), 1);
        EXPECT_LE(std::max(census.darkRight, census.darkBottom), side - 2);
        // The slide runs along the top and the grip hangs below it, not the other way up.
        EXPECT_LT(census.widestDarkRow - census.darkTop, census.darkBottom - census.widestDarkRow);
    }
}

TEST(IconPng, ThemeImagesArePngsOfTheirSize)
{
    constexpr std::array<std::uint8_t, 8> Signature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    for (const std::uint32_t side : { 16U, 32U, 48U, 64U, 128U, 256U }) {
        const std::string path { IconDir + "/korvane-" + std::to_string(side) + ".png" };
        SCOPED_TRACE(path);
        const auto bytes = ByteReader::readFile(path);
        // The reader only views the bytes, so they are held in a named variable that outlives it.
        ByteReader in { bytes };
        const auto signature = in.take(Signature.size());
        EXPECT_TRUE(std::equal(signature.begin(), signature.end(), Signature.begin()));
        // PNG stores its numbers high byte first, unlike the icon format, hence the separate read.
        // The reads must keep this order, as each one moves the reader on: length, chunk type,
        // width, height.
        EXPECT_EQ(in.u32BigEndian(), 13U) << "IHDR length";
        const auto type = in.take(4);
        EXPECT_EQ(std::string(type.begin(), type.end()), "IHDR");
        EXPECT_EQ(in.u32BigEndian(), side);
        EXPECT_EQ(in.u32BigEndian(), side);
    }
}

} // namespace
