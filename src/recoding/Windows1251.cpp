/*
 * Translates between Windows-1251 bytes and Unicode. Only the 64 irregular characters are listed;
 * the full byte table is computed from them at compile time, and the way back searches the same
 * list, so the two directions cannot disagree.
 */
#include "Windows1251.h"

#include <array>

namespace krlc::windows1251 {
namespace {

// 0x80-0xBF; 0x00-0x7F are ASCII and 0xC0-0xFF are U+0410-U+044F.
constexpr std::array<char16_t, 64> UpperQuarter{
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u20AC', u'\u2030', u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F',
    u'\u0452', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u0098', u'\u2122', u'\u0459', u'\u203A', u'\u045A', u'\u045C', u'\u045B', u'\u045F',
    u'\u00A0', u'\u040E', u'\u045E', u'\u0408', u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7',
    u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u0407',
    u'\u00B0', u'\u00B1', u'\u0406', u'\u0456', u'\u0491', u'\u00B5', u'\u00B6', u'\u00B7',
    u'\u0451', u'\u2116', u'\u0454', u'\u00BB', u'\u0458', u'\u0405', u'\u0455', u'\u0457',
};

// Byte 0xA8 takes entry 0x28 of the list, U+0401; byte 0xFF is computed as 0x0410 + 0x3F = U+044F.
constexpr char32_t Lookup(unsigned byte)
{
    if (byte < 0x80)
        return byte;
    if (byte < 0xC0)
        return UpperQuarter[byte - 0x80];
    return 0x0410 + (byte - 0xC0);
}

constexpr std::array<char32_t, 256> BuildToUnicode()
{
    std::array<char32_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        table[byte] = Lookup(byte);
    return table;
}

constexpr std::array<char32_t, 256> ToUnicodeTable = BuildToUnicode();

} // namespace

char32_t ToUnicode(std::uint8_t byte) noexcept
{
    return ToUnicodeTable[byte];
}

// A linear search: U+2116 is found at index 57 and gives 0xB9. ASCII and U+0410-U+044F are not in
// the list, so they give nothing here; FromUnicode handles them first.
std::optional<std::uint8_t> FromUpperQuarter(char32_t character) noexcept
{
    for (unsigned i = 0; i < UpperQuarter.size(); ++i)
        if (UpperQuarter[i] == character)
            return std::uint8_t(0x80 + i);
    return std::nullopt;
}

} // namespace krlc::windows1251
