// How messages name characters, so that every message reads the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace krlc::cli {

// "'«' (byte 0xAB)", "tab (byte 0x09)", "'😀' (U+1F600)", "invisible
// character U+200B": the character as the user sees it (or its name, where it
// is invisible) and its Windows-1251 byte, or its code point where it has no byte.
std::string NameCharacter(char32_t code, std::optional<std::uint8_t> byte);

// Windows-1251 bytes as a quoted UTF-8 text: "'З'", "'...'", or "a space".
std::string QuoteWindows1251(std::string_view bytes);

} // namespace krlc::cli
