// How messages name characters, so that every message reads the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace krlc::text {

// The Unicode categories of what cannot be shown as it is: controls (Cc),
// spaces and separators (Zs, Zl, Zp), format characters (Cf).
enum class UnicodeCategory : std::uint8_t { Other, Cc, Zs, Zl, Zp, Cf };
UnicodeCategory CategoryOf(char32_t code) noexcept;

// "'«' (byte 0xAB)", "tab (byte 0x09)", "'😀' (U+1F600)", "invisible
// character U+200B": the character as the user sees it (or its name, where it
// is invisible) and its Windows-1251 byte, or its code point where it has no byte.
std::string NameCharacter(char32_t code, std::optional<std::uint8_t> byte);

// Windows-1251 bytes as a quoted UTF-8 text: "'З'", "'...'", or "a space";
// a character that would not show (a control, an invisible one) as its byte,
// "\x98".
std::string QuoteWindows1251(std::string_view bytes);

} // namespace krlc::text
