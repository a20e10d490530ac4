// The game's strings as a catalogue's text and back: the game's file holds
// Windows-1251 bytes, a catalogue UTF-8. Where that is not the byte itself:
//
//   0x04        '␄' (U+2404): gettext refuses the byte inside a string (it
//               keeps msgctxt apart from msgid with it)
//   \xHH        the byte HH as it is, where the writer is asked to: a byte of
//               a Russian file that its Cyrillic text cannot carry (a
//               Windows-1251 letter, which packing would recode; a byte above
//               0x7F inside a code), as unpack writes it in a dump
//   \\          a backslash right before such an escape or before "x" and two
//               hex digits that are text: a run of backslashes there is
//               written doubled, and an odd one starts the escape
//
// so that every string comes back byte for byte, and everything else is the
// text as it stands: \m, @GS8 and any other backslash are the game's.
#pragma once

#include "recoding/Windows1251.h"
#include "text/Hex.h"
#include "text/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::translation {

inline constexpr char32_t EndOfTransmissionSymbol = U'\u2404'; // ␄

// The game's bytes as a catalogue's msgid or msgstr; the bytes at `kept`
// (ascending indexes) written \xHH.
std::string CatalogueText(std::string_view bytes, std::span<const std::uint32_t> kept = {});

// Whether a UTF-8 text is the game's bytes as CatalogueText writes them.
bool SameText(std::string_view utf8, std::string_view bytes);

// A catalogue's text in Windows-1251, and for each of its bytes the byte of
// the UTF-8 text it came from.
struct Cp1251Text {
    std::string bytes;
    std::vector<std::size_t> utf8Offsets; // a byte written \xHH: the place of its backslash
    std::vector<std::uint32_t> kept;      // the bytes written \xHH, ascending
};

// Whether `utf8` holds "x" and two hex digits at `at`.
bool IsHexEscapeAt(std::string_view utf8, std::size_t at) noexcept;

// The escapes above are read back (`kept` says which bytes were written
// \xHH); characters that Windows-1251 lacks become '?', each reported through
// `lacking(character, offset)`. The offsets only when asked: most strings
// never need them.
template <class OnLacking>
Cp1251Text ToCp1251(std::string_view utf8, OnLacking&& lacking, bool withOffsets = true)
{
    Cp1251Text text;
    text.bytes.reserve(utf8.size());
    if (withOffsets)
        text.utf8Offsets.reserve(utf8.size());
    const auto add = [&](char byte, std::size_t offset) {
        text.bytes += byte;
        if (withOffsets)
            text.utf8Offsets.push_back(offset);
    };
    text::Utf8Decoder decoder;
    std::size_t offset = 0;
    std::size_t skipped = 0; // characters of an escape's run already taken
    decoder.Decode(utf8, [&](char32_t character) {
        const std::size_t start = offset;
        offset += text::Utf8Length(character);
        if (skipped > 0) {
            --skipped;
            return true;
        }
        if (character == U'\\') {
            // A whole run of backslashes at once, so that a long one costs its length.
            std::size_t run = 1;
            while (start + run < utf8.size() && utf8[start + run] == '\\')
                ++run;
            skipped = run - 1;
            if (!IsHexEscapeAt(utf8, start + run)) {
                for (std::size_t k = 0; k < run; ++k)
                    add('\\', start + k);
                return true;
            }
            for (std::size_t k = 0; k + 1 < run; k += 2)
                add('\\', start + k);
            if (run % 2 == 1) {
                text.kept.push_back(std::uint32_t(text.bytes.size()));
                add(char(text::HexDigitValue(utf8[start + run + 1]) << 4 |
                         text::HexDigitValue(utf8[start + run + 2])),
                    start + run - 1);
                skipped += 3;
            }
            return true;
        }
        const std::optional<std::uint8_t> byte =
            character == EndOfTransmissionSymbol ? std::uint8_t(0x04) : windows1251::FromUnicode(character);
        if (!byte)
            lacking(character, start);
        add(byte ? char(*byte) : '?', start);
        return true;
    });
    return text;
}

// The folded text (what the game cannot show replaced by its nearest drawable
// form), and for each of its bytes the byte it was folded from. A byte
// written \xHH is the game's already and stays as it is.
Cp1251Text Folded(const Cp1251Text& text);

} // namespace krlc::translation
