// UTF-8 as the Unicode standard defines it (no overlong forms, no surrogates,
// nothing beyond U+10FFFF), decoded from a stream that arrives in pieces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace krlc::text {

enum class Utf8Problem : std::uint8_t {
    None,
    BadStartByte,    // a continuation byte, 0xC0, 0xC1 or 0xF5-0xFF where a character starts
    CutShort,        // a sequence interrupted by a byte that does not continue it
    CutShortAtEnd,   // a sequence interrupted by the end of the input
    Overlong,        // a longer form of a character that has a shorter one
    Surrogate,       // U+D800-U+DFFF, which UTF-16 reserves
    BeyondUnicode,   // above U+10FFFF
};

struct Utf8Error {
    Utf8Problem problem = Utf8Problem::None;
    // The bytes of the faulty sequence, including the byte that broke it.
    std::array<std::uint8_t, 4> bytes{};
    std::uint8_t length = 0;
};

// "invalid UTF-8: overlong sequence 0xE0 0x80".
std::string DescribeUtf8Error(const Utf8Error& error);

// Writes the UTF-8 form of a valid character to `out` (room for 4 bytes);
// returns its length.
std::size_t EncodeUtf8(char32_t character, char* out) noexcept;

// The length of a valid character's UTF-8 form.
constexpr std::size_t Utf8Length(char32_t character) noexcept
{
    return character < 0x80 ? 1 : character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
}
std::string EncodeUtf8(char32_t character);

// The length of the character that starts at `text[at]`, a byte within the
// text, or 0 where none does: a sequence that is not well-formed or is cut
// short by the end of the text.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) noexcept;

// The character that starts at `text[at]` and its length, as
// Utf8SequenceLength gives it; length 0 (and no character) where none does.
struct Utf8Character {
    char32_t character = 0;
    std::size_t length = 0;
};
Utf8Character DecodeUtf8At(std::string_view text, std::size_t at) noexcept;

class Utf8Decoder {
public:
    // Decodes the next piece of the stream, calling `onCharacter(char32_t)`
    // for each complete character; a sequence cut by the end of the piece is
    // completed by the next piece. Stops at the first fault (Error() tells
    // which) or when `onCharacter` returns false, and returns false then.
    template <class OnCharacter>
    bool Decode(std::string_view piece, OnCharacter&& onCharacter);

    // After the last piece: false when the stream ended inside a sequence.
    bool Finish() noexcept;

    const Utf8Error& Error() const noexcept { return error_; }

private:
    bool Start(std::uint8_t byte) noexcept;
    bool Fail(Utf8Problem problem, std::uint8_t byte) noexcept;

    char32_t character_ = 0;
    std::uint8_t remaining_ = 0; // continuation bytes still to come
    std::uint8_t lowest_ = 0x80; // allowed range of the next continuation byte
    std::uint8_t highest_ = 0xBF;
    Utf8Problem outOfRange_ = Utf8Problem::None; // what a byte outside that range means
    Utf8Error error_;            // the bytes of the open sequence until a fault
};

template <class OnCharacter>
bool Utf8Decoder::Decode(std::string_view piece, OnCharacter&& onCharacter)
{
    if (error_.problem != Utf8Problem::None)
        return false;
    for (const char c : piece) {
        const auto byte = std::uint8_t(c);
        if (remaining_ == 0) {
            if (byte < 0x80) {
                if (!onCharacter(char32_t(byte)))
                    return false;
            } else if (!Start(byte)) {
                return false;
            }
            continue;
        }
        if (byte < lowest_ || byte > highest_) {
            const bool continuation = byte >= 0x80 && byte <= 0xBF;
            return Fail(continuation ? outOfRange_ : Utf8Problem::CutShort, byte);
        }
        error_.bytes[error_.length++] = byte;
        character_ = (character_ << 6) | (byte & 0x3Fu);
        lowest_ = 0x80;
        highest_ = 0xBF;
        if (--remaining_ == 0) {
            error_.length = 0;
            if (!onCharacter(character_))
                return false;
        }
    }
    return true;
}

} // namespace krlc::text
