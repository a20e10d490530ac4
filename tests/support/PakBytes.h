// Pieces for string files assembled by hand in the tests: little-endian
// numbers, nodes, and bit strings written out as text.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace krlc::game::test {

inline std::string U16(unsigned value)
{
    return {char(value & 0xFF), char(value >> 8 & 0xFF)};
}

inline std::string U32(std::uint32_t value)
{
    return U16(value & 0xFFFF) + U16(value >> 16);
}

inline std::string Node(unsigned character, unsigned parent, unsigned left, unsigned right)
{
    return {char(character), char(parent), char(left), char(right)};
}

// "00 100 01" -> the bits from the high bit of the first byte down, the last
// byte padded with zeros. Spaces only group the codes for the reader.
inline std::string Bits(std::string_view text)
{
    std::string bytes;
    int used = 8;
    for (const char c : text) {
        if (c == ' ')
            continue;
        if (c != '0' && c != '1')
            throw std::invalid_argument("Bits: only 0, 1 and spaces");
        if (used == 8) {
            bytes.push_back(0);
            used = 0;
        }
        if (c == '1')
            bytes.back() = char(std::uint8_t(bytes.back()) | 0x80u >> used);
        ++used;
    }
    return bytes;
}

} // namespace krlc::game::test
