// Windows-1251, the 8-bit Cyrillic code page of the texts this program edits,
// as a bijection between bytes and Unicode characters. The one byte that the
// code page leaves undefined, 0x98, maps to U+0098 so that every byte has a
// character and every file survives a trip through Unicode.
#pragma once

#include <cstdint>
#include <optional>

namespace krlc::windows1251 {

char32_t ToUnicode(std::uint8_t byte) noexcept;

// The byte for a character of 0x80-0xBF, or nothing when the code page lacks
// the character: what FromUnicode leaves to a call.
std::optional<std::uint8_t> FromUpperQuarter(char32_t character) noexcept;

// The byte for a character, or nothing when the code page lacks it. ASCII
// and the Russian letters, most of any text, without a call.
inline std::optional<std::uint8_t> FromUnicode(char32_t character) noexcept
{
    if (character < 0x80)
        return std::uint8_t(character);
    if (character >= 0x0410 && character <= 0x044F)
        return std::uint8_t(0xC0 + (character - 0x0410));
    return FromUpperQuarter(character);
}

} // namespace krlc::windows1251
