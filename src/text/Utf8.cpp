#include "Utf8.h"

#include <cstdio>

namespace krlc::cli {

bool Utf8Decoder::Start(std::uint8_t byte) noexcept
{
    error_.bytes[0] = byte;
    error_.length = 1;
    lowest_ = 0x80;
    highest_ = 0xBF;
    outOfRange_ = Utf8Problem::None;
    // The second byte's range rules out overlong forms, surrogates and values
    // beyond U+10FFFF (the table of well-formed sequences in the standard).
    if (byte >= 0xC2 && byte <= 0xDF) {
        character_ = byte & 0x1Fu;
        remaining_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        character_ = byte & 0x0Fu;
        remaining_ = 2;
        if (byte == 0xE0) {
            lowest_ = 0xA0;
            outOfRange_ = Utf8Problem::Overlong;
        } else if (byte == 0xED) {
            highest_ = 0x9F;
            outOfRange_ = Utf8Problem::Surrogate;
        }
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        character_ = byte & 0x07u;
        remaining_ = 3;
        if (byte == 0xF0) {
            lowest_ = 0x90;
            outOfRange_ = Utf8Problem::Overlong;
        } else if (byte == 0xF4) {
            highest_ = 0x8F;
            outOfRange_ = Utf8Problem::BeyondUnicode;
        }
    } else {
        error_.length = 0;
        return Fail(Utf8Problem::BadStartByte, byte);
    }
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
    if (error_.problem != Utf8Problem::None)
        return false;
    if (remaining_ == 0)
        return true;
    error_.problem = Utf8Problem::CutShortAtEnd;
    return false;
}

namespace {

std::string HexBytes(const std::uint8_t* bytes, std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%s0x%02X", i == 0 ? "" : " ", unsigned(bytes[i]));
        text += hex;
    }
    return text;
}

} // namespace

std::string DescribeUtf8Error(const Utf8Error& error)
{
    const std::string all = HexBytes(error.bytes.data(), error.length);
    std::string text = "invalid UTF-8: ";
    switch (error.problem) {
    case Utf8Problem::None:
        return "valid UTF-8";
    case Utf8Problem::BadStartByte:
        return text + "byte " + all + " cannot start a character";
    case Utf8Problem::CutShort:
        return text + "sequence " + HexBytes(error.bytes.data(), error.length - 1u) +
               " is cut short by " + HexBytes(&error.bytes[error.length - 1u], 1);
    case Utf8Problem::CutShortAtEnd:
        return text + "sequence " + all + " is cut short by the end of the input";
    case Utf8Problem::Overlong:
        return text + "overlong sequence " + all;
    case Utf8Problem::Surrogate:
        return text + "sequence " + all + " encodes a surrogate";
    case Utf8Problem::BeyondUnicode:
        return text + "sequence " + all + " encodes a value beyond U+10FFFF";
    }
    return text;
}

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

} // namespace krlc::cli
