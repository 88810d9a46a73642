/*
 * Decodes fields from a borrowed span by moving one offset forward; each field read and skip goes
 * through take, which checks the bounds before it moves.
 */
#include "ByteReader.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

ByteReader::ByteReader(std::span<const std::uint8_t> bytes, std::size_t offset)
    : m_bytes { bytes }
    , m_offset { offset }
{ }

std::uint8_t ByteReader::u8() { return take(1)[0]; }

std::uint16_t ByteReader::u16()
{
    const auto bytes = take(2);
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8U);
}

std::uint32_t ByteReader::u32()
{
    // Two statements fix the order of the reads; inside one expression the operands of | could run
    // in either order and swap the halves.
    const std::uint32_t low { u16() };
    const std::uint32_t high { u16() };
    return low | high << 16U;
}

std::int32_t ByteReader::i32() { return static_cast<std::int32_t>(u32()); }

std::uint32_t ByteReader::u32BigEndian()
{
    const auto bytes = take(4);
    return std::uint32_t { bytes[0] } << 24U | std::uint32_t { bytes[1] } << 16U
        | std::uint32_t { bytes[2] } << 8U | std::uint32_t { bytes[3] };
}

std::span<const std::uint8_t> ByteReader::take(std::size_t count)
{
    // The first test keeps the subtraction from wrapping, and comparing with what is left avoids
    // an offset + count that could overflow.
    if (m_offset > m_bytes.size() || count > m_bytes.size() - m_offset)
        throw std::out_of_range { "read past the end of the file" };
    const auto bytes = m_bytes.subspan(m_offset, count);
    m_offset += count;
    return bytes;
}

void ByteReader::skip(std::size_t count) { take(count); }

std::vector<std::uint8_t> ByteReader::readFile(const std::string& path)
{
    std::ifstream in { path, std::ios::binary };
    if (!in)
        throw std::runtime_error { "cannot open " + path };
    return { std::istreambuf_iterator<char> { in }, std::istreambuf_iterator<char> {} };
}
