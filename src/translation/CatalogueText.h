// The game's strings as a catalogue's text and back: the game's file holds
// Windows-1251 bytes, a catalogue UTF-8. A byte 0x04, which gettext refuses
// inside a string (it keeps msgctxt apart from msgid with it), stands there as
// its symbol '␄' (U+2404), and the symbol comes back as the byte.
#pragma once

#include "recoding/Windows1251.h"
#include "text/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::translation {

inline constexpr char32_t EndOfTransmissionSymbol = U'\u2404'; // ␄

// The game's bytes as a catalogue's msgid or msgstr.
std::string CatalogueText(std::string_view bytes);

// Whether a UTF-8 text is the game's bytes as CatalogueText writes them.
bool SameText(std::string_view utf8, std::string_view bytes);

// A catalogue's text in Windows-1251, and for each of its bytes the byte of
// the UTF-8 text it came from.
struct Cp1251Text {
    std::string bytes;
    std::vector<std::size_t> utf8Offsets;
};

// Characters that Windows-1251 lacks become '?', each reported through
// `lacking(character, offset)`. The offsets only when asked: most strings
// never need them.
template <class OnLacking>
Cp1251Text ToCp1251(std::string_view utf8, OnLacking&& lacking, bool withOffsets = true)
{
    Cp1251Text text;
    text.bytes.reserve(utf8.size());
    if (withOffsets)
        text.utf8Offsets.reserve(utf8.size());
    text::Utf8Decoder decoder;
    std::size_t offset = 0;
    decoder.Decode(utf8, [&](char32_t character) {
        const std::size_t start = offset;
        offset += text::Utf8Length(character);
        const std::optional<std::uint8_t> byte =
            character == EndOfTransmissionSymbol ? std::uint8_t(0x04) : windows1251::FromUnicode(character);
        if (!byte)
            lacking(character, start);
        text.bytes += byte ? char(*byte) : '?';
        if (withOffsets)
            text.utf8Offsets.push_back(start);
        return true;
    });
    return text;
}

// The folded text (what the game cannot show replaced by its nearest drawable
// form), and for each of its bytes the byte it was folded from.
Cp1251Text Folded(const Cp1251Text& text);

} // namespace krlc::translation
