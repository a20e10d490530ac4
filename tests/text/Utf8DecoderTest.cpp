/*
 * Checks that a streaming UTF-8 decoder delivers the same characters and reports the same fault
 * however its input is cut. DecodePieces feeds one decoder a list of pieces and gathers
 * characters, problem and message into a Decoded, which ExpectSameInEveryPiecing compares for the
 * whole text, cuts in two and single bytes. The tables of boundary characters and of faults go
 * through that helper. The last test uses the decoder, by way of DecodedFirst, as the reference
 * for Utf8SequenceLength and DecodeUtf8At.
 */
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::text {
namespace {

// Compared as a whole, so a run that finds the right problem still fails on a wrong message or on
// lost characters before the fault.
struct Decoded {
    std::u32string characters;
    Utf8Problem problem = Utf8Problem::None;
    std::string message;

    friend bool operator==(const Decoded&, const Decoded&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Decoded. It prints the number of characters, not the characters themselves.
void PrintTo(const Decoded& d, std::ostream* os)
{
    *os << d.characters.size() << " characters, " << (d.message.empty() ? "valid" : d.message);
}

// Decodes `bytes` fed in the given pieces.
Decoded DecodePieces(const std::vector<std::string_view>& pieces)
{
    // One decoder serves all the pieces, because it carries a sequence left open at the end of one
    // piece into the next.
    Utf8Decoder decoder;
    Decoded result;
    bool ok = true;
    for (std::string_view piece : pieces) {
        // The callback never asks to stop, so a false result here means a fault in the bytes.
        ok = decoder.Decode(piece, [&](char32_t c) {
            result.characters += c;
            return true;
        });
        if (!ok)
            break;
    }
    // Only Finish can tell that the input ends inside a sequence: "ok\xE2\x82" passes Decode and
    // fails here as CutShortAtEnd. After a fault it is skipped, so the first report stands.
    if (ok)
        ok = decoder.Finish();
    result.problem = decoder.Error().problem;
    if (!ok)
        result.message = DescribeUtf8Error(decoder.Error());
    return result;
}

// Every way to cut `bytes` in two, and byte by byte, must decode as the whole.
void ExpectSameInEveryPiecing(std::string_view bytes, const Decoded& expected)
{
    EXPECT_EQ(DecodePieces({bytes}), expected);
    // The cut runs from 0 up to and including the size, so the first and last rounds also feed an
    // empty piece before or after the text.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut)
        EXPECT_EQ(DecodePieces({bytes.substr(0, cut), bytes.substr(cut)}), expected) << "cut at " << cut;
    std::vector<std::string_view> single;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        single.push_back(bytes.substr(i, 1));
    EXPECT_EQ(DecodePieces(single), expected) << "byte by byte";
}

TEST(Utf8Decoder, EveryScalarValueRoundTripsThroughTheEncoder)
{
    std::string text;
    std::u32string expected;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are no scalar values and have no UTF-8 form. Without these 2,048 values,
        // 1,112,064 characters remain.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        text += EncodeUtf8(c);
        expected += c;
    }
    // Cut in pieces of an odd size so that sequences straddle the borders.
    std::vector<std::string_view> pieces;
    // 4097 leaves 1 when divided by 4, so among the four-byte sequences the border moves on by one
    // byte with each piece and falls at every position within a sequence.
    for (std::size_t at = 0; at < text.size(); at += 4097)
        pieces.push_back(std::string_view(text).substr(at, 4097));
    const Decoded decoded = DecodePieces(pieces);
    EXPECT_EQ(decoded.problem, Utf8Problem::None);
    // A plain truth check, since EXPECT_EQ would print both strings of over a million characters
    // on failure.
    EXPECT_TRUE(decoded.characters == expected);
}

TEST(Utf8Decoder, BoundaryCharactersInEveryPiecing)
{
    // The values on both sides of each change in encoded length (0x7F and 0x80, 0x7FF and 0x800,
    // 0xFFFF and 0x10000) and of the surrogate gap. They make 29 bytes, so the helper tries 30
    // cuts.
    const std::u32string boundaries = {0x0,    0x7F,   0x80,   0x7FF,   0x800,   0xD7FF,
                                       0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF};
    std::string text;
    for (char32_t c : boundaries)
        text += EncodeUtf8(c);
    ExpectSameInEveryPiecing(text, {boundaries, Utf8Problem::None, ""});
}

struct InvalidCase {
    std::string_view bytes;
    std::u32string before; // what decodes before the fault
    Utf8Problem problem;
    std::string_view message;
};

TEST(Utf8Decoder, FaultsAreFoundInEveryPiecing)
{
    // A message names the bytes only as far as the one that settles the fault: 0xF4 0x90 already
    // means at least 0x110000, so the two bytes after it are not named. In "\xE2\x82" "A" the
    // literal is split because the hex escape would otherwise take in the 'A'.
    const InvalidCase cases[] = {
        {"a\x80", U"a", Utf8Problem::BadStartByte, "invalid UTF-8: byte 0x80 cannot start a character"},
        {"\xBF", U"", Utf8Problem::BadStartByte, "invalid UTF-8: byte 0xBF cannot start a character"},
        {"\xC0\xAF", U"", Utf8Problem::BadStartByte, "invalid UTF-8: byte 0xC0 cannot start a character"},
        {"\xC1\xBF", U"", Utf8Problem::BadStartByte, "invalid UTF-8: byte 0xC1 cannot start a character"},
        {"\xF5\x80\x80\x80", U"", Utf8Problem::BadStartByte, "invalid UTF-8: byte 0xF5 cannot start a character"},
        {"\xFF", U"", Utf8Problem::BadStartByte, "invalid UTF-8: byte 0xFF cannot start a character"},
        {"\xE0\x80\xAF", U"", Utf8Problem::Overlong, "invalid UTF-8: overlong sequence 0xE0 0x80"},
        {"\xE0\x9F\xBF", U"", Utf8Problem::Overlong, "invalid UTF-8: overlong sequence 0xE0 0x9F"},
        {"\xF0\x8F\xBF\xBF", U"", Utf8Problem::Overlong, "invalid UTF-8: overlong sequence 0xF0 0x8F"},
        {"\xED\xA0\x80", U"", Utf8Problem::Surrogate, "invalid UTF-8: sequence 0xED 0xA0 encodes a surrogate"},
        {"x\xED\xBF\xBF", U"x", Utf8Problem::Surrogate, "invalid UTF-8: sequence 0xED 0xBF encodes a surrogate"},
        {"\xF4\x90\x80\x80", U"", Utf8Problem::BeyondUnicode,
         "invalid UTF-8: sequence 0xF4 0x90 encodes a value beyond U+10FFFF"},
        {"\xE2\x82" "A", U"", Utf8Problem::CutShort, "invalid UTF-8: sequence 0xE2 0x82 is cut short by 0x41"},
        {"\xC3\xC3\xA9", U"", Utf8Problem::CutShort, "invalid UTF-8: sequence 0xC3 is cut short by 0xC3"},
        {"\xF0\x9F\x98\xF0", U"", Utf8Problem::CutShort,
         "invalid UTF-8: sequence 0xF0 0x9F 0x98 is cut short by 0xF0"},
        {"ok\xE2\x82", U"ok", Utf8Problem::CutShortAtEnd,
         "invalid UTF-8: sequence 0xE2 0x82 is cut short by the end of the input"},
        {"\xF0", U"", Utf8Problem::CutShortAtEnd, "invalid UTF-8: sequence 0xF0 is cut short by the end of the input"},
    };
    for (const InvalidCase& c : cases) {
        SCOPED_TRACE(c.message);
        ExpectSameInEveryPiecing(c.bytes, {c.before, c.problem, std::string(c.message)});
    }
}

TEST(Utf8Decoder, StopsWhenTheCallerSaysSo)
{
    Utf8Decoder decoder;
    std::u32string seen;
    // The callback stores 'b' before refusing it, so 'b' is in the result and the character after
    // it is not. Decode returns false here with no problem set, so a caller must look at Error()
    // to tell a stop from a fault.
    EXPECT_FALSE(decoder.Decode("ab\xD1\x8F", [&](char32_t c) {
        seen += c;
        return c != U'b';
    }));
    EXPECT_TRUE(seen == U"ab");
    EXPECT_EQ(decoder.Error().problem, Utf8Problem::None);
}

// The first character of `bytes` as the decoder takes it and the bytes it
// takes, or length 0 when it finds a fault or the end first.
Utf8Character DecodedFirst(std::string_view bytes)
{
    Utf8Decoder decoder;
    for (std::size_t used = 1; used <= bytes.size(); ++used) {
        std::optional<char32_t> decoded;
        // Decode's result is not used: it is false both for a delivered character and for a fault.
        // The two checks below tell them apart.
        decoder.Decode(bytes.substr(used - 1, 1), [&](char32_t character) {
            decoded = character;
            return false;
        });
        if (decoded)
            return {*decoded, used};
        if (decoder.Error().problem != Utf8Problem::None)
            return {};
    }
    // The bytes ran out inside a sequence, or there were none. Finish is not called, as both cases
    // count simply as length 0.
    return {};
}

TEST(Utf8SequenceLength, AgreesWithTheDecoderOnEverySequenceOfBoundaryBytes) // and DecodeUtf8At
{
    // Besides the edges of the start bytes, the list has the edges of the second byte's narrower
    // ranges, such as 0x9F and 0xA0 after 0xE0 or 0xED, and 0x8F and 0x90 after 0xF0 or 0xF4.
    const std::uint8_t boundaries[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                       0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                       0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    std::string bytes;
    // The lambda takes itself as a parameter, since it cannot name itself inside its own
    // initializer. All levels share `bytes` as a stack, so each push needs its pop. With 25 values
    // and up to four bytes it checks 406,900 strings.
    const auto each = [&](auto& self, std::size_t length) -> void {
        if (!bytes.empty()) {
            const Utf8Character expected = DecodedFirst(bytes);
            ASSERT_EQ(Utf8SequenceLength(bytes, 0), expected.length) << testing::PrintToString(bytes);
            // Further into a text, the same sequence reads the same.
            ASSERT_EQ(Utf8SequenceLength("a" + bytes, 1), expected.length) << testing::PrintToString(bytes);
            const Utf8Character at = DecodeUtf8At("a" + bytes, 1);
            ASSERT_EQ(at.length, expected.length) << testing::PrintToString(bytes);
            ASSERT_EQ(at.character, expected.character) << testing::PrintToString(bytes);
        }
        if (length == 0)
            return;
        for (const std::uint8_t byte : boundaries) {
            bytes.push_back(char(byte));
            self(self, length - 1);
            bytes.pop_back();
        }
    };
    each(each, 4);
}

} // namespace
} // namespace krlc::text
