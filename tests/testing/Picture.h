#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace harness {

// 0xRRGGBB, as a person would name the colour on the screen.
using Rgb = std::uint32_t;

inline constexpr Rgb DarkGrey { 0x404040 };
inline constexpr Rgb Olive { 0x808000 };
inline constexpr Rgb Green { 0x00FF00 };
inline constexpr Rgb Red { 0xFF0000 };

// A rectangle of the screen as it was captured, row by row from the top-left pixel.
class Picture final
{
public:
    Picture() = default;
    Picture(int width, int height, std::vector<Rgb> pixels);

    int width() const { return m_width; }
    int height() const { return m_height; }
    Rgb at(int x, int y) const;
    const std::vector<Rgb>& pixels() const { return m_pixels; }

    // Binary PPM, so that a failed check leaves the picture to look at.
    void save(const std::filesystem::path& path) const;

    friend bool operator==(const Picture&, const Picture&) = default;

private:
    int m_width { 0 };
    int m_height { 0 };
    std::vector<Rgb> m_pixels;
};

} // namespace harness
