// Draws the program's icon and writes it as the Windows icon file and as the PNGs that the
// desktop's icon theme takes, into the directory named on the command line.
#include "DibEncoder.h"
#include "IcoWriter.h"
#include "IconArtwork.h"

#include <array>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Largest first: that is the order the icon file lists them in. Windows shows no more than
// these in a title bar, a task bar or a dialog; a desktop's theme takes every size, each drawn
// at its own resolution.
constexpr std::array<std::int32_t, 3> IconFileSizes { 48, 32, 16 };
constexpr std::array<std::int32_t, 6> ThemeSizes { 256, 128, 64, 48, 32, 16 };

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out { path, std::ios::binary | std::ios::trunc };
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error { "cannot write " + path };
}

void writePng(const QImage& image, const std::string& path)
{
    if (!image.save(QString::fromStdString(path), "PNG"))
        throw std::runtime_error { "cannot write " + path };
}

void generate(const std::string& directory)
{
    for (const std::int32_t size : ThemeSizes)
        writePng(
            IconArtwork { size }.render(), directory + "/korvane-" + std::to_string(size) + ".png");
    std::vector<QImage> images;
    images.reserve(std::size(IconFileSizes));
    for (const std::int32_t size : IconFileSizes)
        images.push_back(IconArtwork { size }.render());
    // Readers that cannot use alpha take the first entry of a size, so the indexed ones lead.
    IcoWriter icon;
    for (const QImage& image : images)
        icon.add(image, PixelDepth::Indexed8);
    for (const QImage& image : images)
        icon.add(image, PixelDepth::Rgba32);
    writeFile(directory + "/korvane.ico", icon.bytes());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    try {
        generate(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
