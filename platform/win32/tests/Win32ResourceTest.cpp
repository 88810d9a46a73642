// The program file's own resources, read from korvane.exe as the shell reads them: its icon of
// six images in their order and sizes, the manifest that makes it aware of each screen's
// resolution, and the version that the file's properties show.

#include "platform/win32/Win32.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What one directory entry of the icon declares: the side of its square in pixels and its colour
// depth. Equality takes in both, so comparing two lists of these checks number, order, size and
// depth at once.
struct IconImage
{
    int size { 0 };
    int bitsPerPixel { 0 };

    friend bool operator==(const IconImage&, const IconImage&) = default;
};

// Found by the test library through the argument's namespace, so a failed comparison prints sizes
// and depths instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const IconImage& image)
{
    return out << image.size << "px " << image.bitsPerPixel << "bpp";
}

// Puts a little-endian word together byte by byte, so the address needs no alignment: 0x2C 0x01
// gives 0x012C, 300. Two readable bytes are the caller's to ensure.
std::uint16_t wordAt(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

class ProgramResources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Mapped as data with an image's layout: resources can be found, but no code of the
        // program runs and its imports are not loaded.
        m_program = LoadLibraryExA(
            KORVANE_PROGRAM, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m_program, nullptr) << KORVANE_PROGRAM << ": error " << GetLastError();
    }
    void TearDown() override { FreeLibrary(m_program); }

    // Returns a copy, which stays valid after the module is freed; a resource that is not found
    // gives an empty vector, which the callers' size or text checks then report.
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
        // A numbered resource carries its number in place of a pointer, so it must not be read as
        // a string; the name then stays empty and the comparison fails.
        if (!IS_INTRESOURCE(name))
            *reinterpret_cast<std::wstring*>(found) = name;
        // Stops the enumeration at the first name. EnumResourceNamesW then reports failure even
        // though the name was found, so the caller looks at the string and not at the result.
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
    // The header's three words must be there before the two below are read.
    ASSERT_GE(group.size(), 6U);
    ASSERT_EQ(wordAt(&group[2]), 1) << "an icon, not a cursor";
    const int count = wordAt(&group[4]);
    // A header of 6 bytes and 14 for each entry, so six images make 90. This also keeps the loop's
    // reads inside the group.
    ASSERT_EQ(group.size(), 6U + 14U * static_cast<std::size_t>(count));

    std::vector<IconImage> images;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* entry = &group[6 + 14 * static_cast<std::size_t>(i)];
        // A width of 256 does not fit in the entry's byte and is stored as 0.
        const int size = entry[0] == 0 ? 256 : entry[0];
        images.push_back({ size, wordAt(entry + 6) });

        // Each image is a bitmap with its mask below it, twice as high as it is wide.
        const auto image = resource(MAKEINTRESOURCEW(wordAt(entry + 12)), RT_ICON);
        ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER)) << i;
        BITMAPINFOHEADER header {};
        // Copied out, since the bytes of a vector are not a header object that could be read in
        // place.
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
    // Number 1 is the manifest that the system applies when it starts a program.
    const auto manifest = resource(MAKEINTRESOURCEW(1), RT_MANIFEST);
    const std::string text { manifest.begin(), manifest.end() };
    EXPECT_NE(
        text.find("<dpiAwareness "
                  "xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2"),
        std::string::npos)
        << text;
    // The older setting, for systems that do not know dpiAwareness. Only the value and closing tag
    // are matched, so the element's attributes don't matter.
    EXPECT_NE(text.find(">true/pm</dpiAware>"), std::string::npos) << text;
}

// Read as the file's properties read it, through the system's version calls.
class ProgramVersion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const DWORD size = GetFileVersionInfoSizeA(KORVANE_PROGRAM, nullptr);
        ASSERT_NE(size, 0U) << KORVANE_PROGRAM << " has no version: error " << GetLastError();
        m_block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(KORVANE_PROGRAM, 0, size, m_block.data()));
    }

    std::wstring text(const std::wstring& name) const
    {
        void* value { nullptr };
        UINT length { 0 };
        // The string table for US English (0409) in Unicode (04B0, code page 1200).
        const std::wstring path { L"\\StringFileInfo\\040904B0\\" + name };
        if (!VerQueryValueW(m_block.data(), path.c_str(), &value, &length) || length == 0)
            return L"(none)";
        return std::wstring { static_cast<const wchar_t*>(value) };
    }

    std::vector<std::uint8_t> m_block;
};

TEST_F(ProgramVersion, NumbersAreTheProjectsVersion)
{
    void* value { nullptr };
    UINT length { 0 };
    // The root path gives the fixed numeric block. The pointer leads into m_block, so nothing is
    // freed.
    ASSERT_TRUE(VerQueryValueW(m_block.data(), L"\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDU);
    const std::array<DWORD, 4> version { HIWORD(fixed.dwFileVersionMS),
        LOWORD(fixed.dwFileVersionMS), HIWORD(fixed.dwFileVersionLS),
        LOWORD(fixed.dwFileVersionLS) };
    EXPECT_EQ(version,
        (std::array<DWORD, 4> {
            KORVANE_VERSION_MAJOR, KORVANE_VERSION_MINOR, KORVANE_VERSION_PATCH, 0 }));
    EXPECT_EQ(fixed.dwProductVersionMS, fixed.dwFileVersionMS);
    EXPECT_EQ(fixed.dwProductVersionLS, fixed.dwFileVersionLS);
    EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(ProgramVersion, TextsNameTheProductItsVersionTheFileAndTheCopyright)
{
    // The empty wide literal in front makes the whole concatenated literal wide.
    const std::wstring version { L"" KORVANE_VERSION };
    EXPECT_EQ(text(L"ProductName"), L"Korvane");
    EXPECT_EQ(text(L"FileVersion"), version);
    EXPECT_EQ(text(L"ProductVersion"), version);
    EXPECT_EQ(text(L"OriginalFilename"), L"korvane.exe");
    EXPECT_EQ(text(L"FileDescription"), L"Korvane, a two-trace scope driven by the mouse pointer");
    EXPECT_NE(text(L"LegalCopyright").find(L"the Korvane developers"), std::wstring::npos)
        << text(L"LegalCopyright");
}

} // namespace
