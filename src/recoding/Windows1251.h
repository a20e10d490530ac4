// Windows-1251, the 8-bit Cyrillic code page of the texts this program edits,
// as a bijection between bytes and Unicode characters. The one byte that the
// code page leaves undefined, 0x98, maps to U+0098 so that every byte has a
// character and every file survives a trip through Unicode.
#pragma once

#include <cstdint>
#include <optional>

namespace krlc::windows1251 {

char32_t ToUnicode(std::uint8_t byte) noexcept;

// The byte for a character, or nothing when the code page lacks it.
std::optional<std::uint8_t> FromUnicode(char32_t character) noexcept;

} // namespace krlc::windows1251
