// The program file's own resources, read from korvane.exe as the shell reads them: its icon of
// six images in their order and sizes, and the manifest that makes it aware of each screen's
// resolution.

#include "platform/win32/Win32.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct IconImage
{
    int size { 0 };
    int bitsPerPixel { 0 };

    friend bool operator==(const IconImage&, const IconImage&) = default;
};

std::ostream& operator<<(std::ostream& out, const IconImage& image)
{
    return out << image.size << "px " << image.bitsPerPixel << "bpp";
}

std::uint16_t wordAt(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

class ProgramResources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_program = LoadLibraryExA(
            KORVANE_PROGRAM, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m_program, nullptr) << KORVANE_PROGRAM << ": error " << GetLastError();
    }
    void TearDown() override { FreeLibrary(m_program); }

    std::vector<std::uint8_t> resource(LPCWSTR name, LPCWSTR type) const
    {
        const HRSRC found = FindResourceW(m_program, name, type);
        if (!found)
            return {};
        const auto* bytes
            = static_cast<const std::uint8_t*>(LockResource(LoadResource(m_program, found)));
        return { bytes, bytes + SizeofResource(m_program, found) };
    }

    static BOOL CALLBACK firstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found)
    {
        if (!IS_INTRESOURCE(name))
            *reinterpret_cast<std::wstring*>(found) = name;
        return FALSE;
    }

    HMODULE m_program { nullptr };
};

// The shell shows the first icon group of a program file as the file's icon.
TEST_F(ProgramResources, FirstIconGroupIsTheProgramsIcon)
{
    std::wstring first;
    EnumResourceNamesW(
        m_program, RT_GROUP_ICON, &ProgramResources::firstName, reinterpret_cast<LONG_PTR>(&first));
    EXPECT_EQ(first, L"KORVANE");
}

TEST_F(ProgramResources, IconHoldsSixUncompressedImagesInTheirOrder)
{
    const auto group = resource(L"KORVANE", RT_GROUP_ICON);
    ASSERT_GE(group.size(), 6U);
    ASSERT_EQ(wordAt(&group[2]), 1) << "an icon, not a cursor";
    const int count = wordAt(&group[4]);
    ASSERT_EQ(group.size(), 6U + 14U * static_cast<std::size_t>(count));

    std::vector<IconImage> images;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* entry = &group[6 + 14 * static_cast<std::size_t>(i)];
        const int size = entry[0] == 0 ? 256 : entry[0];
        images.push_back({ size, wordAt(entry + 6) });

        // Each image is a bitmap with its mask below it, twice as high as it is wide.
        const auto image = resource(MAKEINTRESOURCEW(wordAt(entry + 12)), RT_ICON);
        ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER)) << i;
        BITMAPINFOHEADER header {};
        std::memcpy(&header, image.data(), sizeof header);
        EXPECT_EQ(header.biSize, sizeof header) << i;
        EXPECT_EQ(header.biWidth, size) << i;
        EXPECT_EQ(header.biHeight, 2 * size) << i;
        EXPECT_EQ(header.biBitCount, images.back().bitsPerPixel) << i;
        EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB)) << i;
    }
    EXPECT_EQ(images,
        (std::vector<IconImage> {
            { 48, 8 }, { 32, 8 }, { 16, 8 }, { 48, 32 }, { 32, 32 }, { 16, 32 } }));
}

TEST_F(ProgramResources, ManifestMakesItAwareOfEachScreensResolution)
{
    const auto manifest = resource(MAKEINTRESOURCEW(1), RT_MANIFEST);
    const std::string text { manifest.begin(), manifest.end() };
    EXPECT_NE(
        text.find("<dpiAwareness "
                  "xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find(">true/pm</dpiAware>"), std::string::npos) << text;
}

} // namespace
