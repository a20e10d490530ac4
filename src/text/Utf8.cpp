/*
 * Checks, decodes and encodes UTF-8, and words the faults found in it. Text held whole is measured
 * first and its bits gathered only once the sequence is known to be well formed. The decoder for
 * text in pieces instead keeps the open sequence in its members: the bits so far, the continuation
 * bytes still due and the range allowed next. Both ways take their rules from StartOf, so they
 * agree on what may start a character. A fault is recorded with its bytes, from which the message
 * is later made.
 */
#include "Utf8.h"

#include "i18n/Translate.h"

#include "Hex.h"

namespace krlc::text {
namespace {

// What a byte allows after it where a character starts: how many
// continuation bytes (none: it starts no character) and the range of the
// first of them, which rules out overlong forms, surrogates and values beyond
// U+10FFFF (the table of well-formed sequences in the standard).
struct SequenceStart {
    std::uint8_t continuations = 0;
    std::uint8_t lowest = 0x80;
    std::uint8_t highest = 0xBF;
    Utf8Problem outOfRange = Utf8Problem::None; // what a byte outside that range means
};

// ASCII also gets zero continuations here, so callers must deal with bytes below 0x80 first. 0xC0
// and 0xC1 could only begin overlong forms, and 0xF5 and above only values beyond U+10FFFF.
constexpr SequenceStart StartOf(std::uint8_t byte) noexcept
{
    if (byte >= 0xC2 && byte <= 0xDF)
        return {1};
    // The narrowed ranges sit exactly on the limits: E0 A0 80 is U+0800, ED 9F BF is U+D7FF, F0 90
    // 80 80 is U+10000 and F4 8F BF BF is U+10FFFF.
    if (byte == 0xE0)
        return {2, 0xA0, 0xBF, Utf8Problem::Overlong};
    if (byte == 0xED)
        return {2, 0x80, 0x9F, Utf8Problem::Surrogate};
    if (byte >= 0xE1 && byte <= 0xEF)
        return {2};
    if (byte == 0xF0)
        return {3, 0x90, 0xBF, Utf8Problem::Overlong};
    if (byte == 0xF4)
        return {3, 0x80, 0x8F, Utf8Problem::BeyondUnicode};
    if (byte >= 0xF1 && byte <= 0xF3)
        return {3};
    return {};
}

} // namespace

// Returns 0 for a malformed or incomplete sequence. `at` must lie inside the text, since the lead
// byte is read unchecked.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) noexcept
{
    const auto lead = std::uint8_t(text[at]);
    if (lead < 0x80)
        return 1;
    const SequenceStart start = StartOf(lead);
    // With E2 82 at the very end, 2 bytes are left and 2 continuations are due; 2 <= 2, so the
    // sequence is incomplete.
    if (start.continuations == 0 || text.size() - at <= start.continuations)
        return 0;
    const auto second = std::uint8_t(text[at + 1]);
    if (second < start.lowest || second > start.highest)
        return 0;
    for (std::size_t i = 2; i <= start.continuations; ++i)
        if ((std::uint8_t(text[at + i]) & 0xC0) != 0x80)
            return 0;
    return 1u + start.continuations;
}

Utf8Character DecodeUtf8At(std::string_view text, std::size_t at) noexcept
{
    const std::size_t length = Utf8SequenceLength(text, at);
    if (length == 0)
        return {};
    const auto lead = std::uint8_t(text[at]);
    // Well-formed, so only the bits are left to gather.
    char32_t character = length == 1 ? lead : lead & (0x7Fu >> length);
    // Each continuation byte adds six bits: D0 81 starts as 0x10, then 0x10 << 6 | 0x01 gives
    // U+0401.
    for (std::size_t i = 1; i < length; ++i)
        character = (character << 6) | (std::uint8_t(text[at + i]) & 0x3Fu);
    return {character, length};
}

bool Utf8Decoder::Start(std::uint8_t byte) noexcept
{
    error_.bytes[0] = byte;
    error_.length = 1;
    const SequenceStart start = StartOf(byte);
    if (start.continuations == 0) {
        // Fail appends the byte itself, so the length goes back to 0 to keep it from being listed
        // twice.
        error_.length = 0;
        return Fail(Utf8Problem::BadStartByte, byte);
    }
    // Keeps the lead byte's payload bits: 0xE2 has two continuations, so the mask is 0x0F and 2
    // remains.
    character_ = byte & (0x3Fu >> start.continuations);
    remaining_ = start.continuations;
    lowest_ = start.lowest;
    highest_ = start.highest;
    outOfRange_ = start.outOfRange;
    return true;
}

bool Utf8Decoder::Fail(Utf8Problem problem, std::uint8_t byte) noexcept
{
    error_.problem = problem;
    error_.bytes[error_.length++] = byte;
    return false;
}

bool Utf8Decoder::Finish() noexcept
{
    // An earlier fault stays as it was recorded and is not replaced by a cut-short one.
    if (error_.problem != Utf8Problem::None)
        return false;
    if (remaining_ == 0)
        return true;
    // Set directly, not through Fail, because no offending byte exists to append.
    error_.problem = Utf8Problem::CutShortAtEnd;
    return false;
}

namespace {

// "0xE0 0x80".
std::string HexBytes(const std::uint8_t* bytes, std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += (i == 0 ? "" : " ") + HexByte(bytes[i]);
    return text;
}

} // namespace

std::string DescribeUtf8Error(const Utf8Error& error)
{
    using i18n::Fill;
    using i18n::Tr;
    const std::string all = HexBytes(error.bytes.data(), error.length);
    switch (error.problem) {
    case Utf8Problem::None:
        return Tr("valid UTF-8");
    case Utf8Problem::BadStartByte:
        return Fill(Tr("invalid UTF-8: byte %1 cannot start a character"), {all});
    case Utf8Problem::CutShort:
        // The last recorded byte is the one that broke in: E2 82 41 reads as sequence "0xE2 0x82"
        // cut short by "0x41".
        return Fill(Tr("invalid UTF-8: sequence %1 is cut short by %2"),
                    {HexBytes(error.bytes.data(), error.length - 1u), HexBytes(&error.bytes[error.length - 1u], 1)});
    case Utf8Problem::CutShortAtEnd:
        return Fill(Tr("invalid UTF-8: sequence %1 is cut short by the end of the input"), {all});
    case Utf8Problem::Overlong:
        return Fill(Tr("invalid UTF-8: overlong sequence %1"), {all});
    case Utf8Problem::Surrogate:
        return Fill(Tr("invalid UTF-8: sequence %1 encodes a surrogate"), {all});
    case Utf8Problem::BeyondUnicode:
        return Fill(Tr("invalid UTF-8: sequence %1 encodes a value beyond U+10FFFF"), {all});
    }
    return Tr("invalid UTF-8");
}

// `out` needs room for up to 4 bytes; no terminator is written, and the return value is the
// length.
std::size_t EncodeUtf8(char32_t character, char* out) noexcept
{
    const auto c = std::uint32_t(character);
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        // U+20AC splits into 2, 0x02 and 0x2C, giving E2 82 AC.
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

std::string EncodeUtf8(char32_t character)
{
    char bytes[4];
    return std::string(bytes, EncodeUtf8(character, bytes));
}

} // namespace krlc::text
