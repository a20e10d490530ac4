// The characters of a Cyrillic text, in either of the encodings the tool
// reads, each with its position and its Windows-1251 byte.
#pragma once

#include "TextPosition.h"
#include "Utf8.h"

#include "recoding/Windows1251.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace krlc::text {

enum class TextEncoding : std::uint8_t {
    Cp1251, // Windows-1251, one byte per character
    Utf8,   // UTF-8; a leading byte-order mark is dropped
};

struct TextCharacter {
    char32_t code;
    std::optional<std::uint8_t> byte; // none when Windows-1251 lacks the character
    TextPosition where;
};

// A fault in the text itself, at a position.
struct TextError {
    TextPosition where;
    std::string message;
};

class CharacterReader {
public:
    explicit CharacterReader(TextEncoding encoding) noexcept : encoding_(encoding) {}

    // Reads the next piece of the text, calling `onCharacter(const TextCharacter&)`
    // for each character. Returns false at invalid UTF-8 (Error() tells what
    // and where) or when `onCharacter` returns false.
    template <class OnCharacter>
    bool Read(std::string_view piece, OnCharacter&& onCharacter);

    // After the last piece: false when the text ended inside a UTF-8 sequence.
    bool Finish();

    // The position of the next character, which is where a fault lies.
    TextPosition Next() const noexcept { return position_.Next(); }

    const TextError& Error() const noexcept { return error_; }

private:
    bool Failed();

    TextEncoding encoding_;
    Utf8Decoder decoder_;
    PositionTracker position_;
    bool atStart_ = true;
    TextError error_;
};

template <class OnCharacter>
bool CharacterReader::Read(std::string_view piece, OnCharacter&& onCharacter)
{
    if (encoding_ == TextEncoding::Cp1251) {
        for (const char c : piece) {
            const auto byte = std::uint8_t(c);
            const TextCharacter character{windows1251::ToUnicode(byte), byte, position_.Next()};
            position_.Advance(character.code);
            if (!onCharacter(character))
                return false;
        }
        return true;
    }
    const bool ok = decoder_.Decode(piece, [&](char32_t code) {
        if (atStart_) {
            atStart_ = false;
            if (code == U'\uFEFF') // a byte-order mark: not part of the text
                return true;
        }
        const TextCharacter character{code, windows1251::FromUnicode(code), position_.Next()};
        position_.Advance(code);
        return onCharacter(character);
    });
    return ok || Failed();
}

} // namespace krlc::text
