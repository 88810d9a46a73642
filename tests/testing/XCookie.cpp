#include "tests/testing/XCookie.h"

#include "tests/testing/Scratch.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace harness {

namespace {

// The authority file's entry that matches every address; its display number still has to.
constexpr std::uint16_t AnyAddress { 0xFFFF };
constexpr std::string_view Scheme { "MIT-MAGIC-COOKIE-1" };

void writeShort(std::ofstream& file, std::size_t value)
{
    file.put(static_cast<char>((value >> 8U) & 0xFFU));
    file.put(static_cast<char>(value & 0xFFU));
}

void writeField(std::ofstream& file, std::string_view bytes)
{
    writeShort(file, bytes.size());
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void writeEntry(const std::filesystem::path& path, const std::string& number,
    const std::array<unsigned char, 16>& secret)
{
    std::ofstream file { path, std::ios::binary | std::ios::app };
    writeShort(file, AnyAddress);
    writeField(file, {});
    writeField(file, number);
    writeField(file, Scheme);
    writeField(
        file, std::string_view { reinterpret_cast<const char*>(secret.data()), secret.size() });
    if (!file.flush())
        throw std::runtime_error { "cannot write the X authority file " + path.string() };
}

} // namespace

XCookie::XCookie()
    : m_serverFile { scratchPath("xserver-cookie") }
{
    std::random_device source;
    for (auto& byte : m_secret)
        byte = static_cast<unsigned char>(source());
    // The server reads every cookie of its file, whatever display the entry names.
    writeEntry(m_serverFile, "0", m_secret);
}

std::filesystem::path XCookie::clientFile() { return scratchDirectory() / "Xauthority"; }

void XCookie::allow(int number) const
{
    writeEntry(clientFile(), std::to_string(number), m_secret);
    // Set once for the whole run: a server without cookies of its own lets a client in whatever
    // the file holds for other displays. Fails only without memory; not examined.
    static_cast<void>(setenv("XAUTHORITY", clientFile().c_str(), 1));
}

} // namespace harness
