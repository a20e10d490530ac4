// The name of a string of the game's file in a catalogue: msgctxt "BBBB:N",
// the block id in four hex digits and the string's number in decimal, so that
// the name never changes when the English does and msgmerge keeps the
// translations.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace krlc::translation {

struct StringKey {
    std::uint16_t block = 0;
    std::size_t number = 0;

    friend auto operator<=>(const StringKey&, const StringKey&) = default;
};

std::string KeyText(StringKey key); // "0E25:12"
// Exactly that form: four hex digits (either case: hexadecimal is the same),
// ':', a decimal number without leading zeros.
std::optional<StringKey> ParseKey(std::string_view text);

// Where the game shows the strings of a block, as far as the game's
// published layout tells ("conversation 37"), else "".
std::string WhereShown(std::uint16_t block);

} // namespace krlc::translation
