#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Reads little-endian fields from a file held in memory, refusing to read past its end, so that
// a short or damaged file fails the test rather than reading stray memory.
class ByteReader final
{
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t offset = 0);

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int32_t i32();
    std::uint32_t u32BigEndian();
    std::span<const std::uint8_t> take(std::size_t count);
    void skip(std::size_t count);

    std::size_t offset() const { return m_offset; }

    static std::vector<std::uint8_t> readFile(const std::string& path);

private:
    std::span<const std::uint8_t> m_bytes {};
    std::size_t m_offset { 0 };
};
