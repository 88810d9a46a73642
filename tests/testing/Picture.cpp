/*
 * Keeps a captured rectangle as one run of colours, gives single pixels from it after a bounds
 * check, and writes it out as a PPM file.
 */
#include "tests/testing/Picture.h"

#include <fstream>
#include <stdexcept>

namespace harness {

Picture::Picture(int width, int height, std::vector<Rgb> pixels)
    : m_width { width }
    , m_height { height }
    , m_pixels { std::move(pixels) }
{
    if (m_pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument { "picture size does not match its pixels" };
}

Rgb Picture::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        throw std::out_of_range { "pixel outside the picture" };
    // With a width of 4, the pixel (1, 2) is at index 2 * 4 + 1 = 9.
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width)
        + static_cast<std::size_t>(x)];
}

void Picture::save(const std::filesystem::path& path) const
{
    std::ofstream out { path, std::ios::binary };
    out << "P6\n" << m_width << ' ' << m_height << "\n255\n";
    for (const Rgb pixel : m_pixels) {
        // PPM takes red, green and blue in that order: 0x808000 goes out as 0x80, 0x80, 0x00.
        const char bytes[] { static_cast<char>((pixel >> 16) & 0xFF),
            static_cast<char>((pixel >> 8) & 0xFF), static_cast<char>(pixel & 0xFF) };
        out.write(bytes, sizeof bytes);
    }
}

} // namespace harness
