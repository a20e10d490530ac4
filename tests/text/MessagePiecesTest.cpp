// How messages name a place and write bytes: the same in every message.
#include "text/Hex.h"
#include "text/TextPosition.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace krlc::text {
namespace {

TEST(FormatPosition, FileLineAndColumnOrTheFileAlone)
{
    const struct {
        std::string_view source;
        TextPosition where;
        std::string_view formatted;
    } cases[] = {
        {"x.txt", {3, 5}, "x.txt:3:5"},
        {"<stdin>", {1, 1}, "<stdin>:1:1"},
        {"dir/a b.po", {12345678901, 2}, "dir/a b.po:12345678901:2"},
        {"x.po", {}, "x.po"}, // no place: a finding about the whole file
        {"x.po", {0, 7}, "x.po"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPosition(c.source, c.where), c.formatted);
}

TEST(TextPosition, OrderedByLineThenColumn)
{
    // The larger column 9 must not outweigh the smaller line.
    EXPECT_LT((TextPosition{1, 9}), (TextPosition{2, 1}));
    EXPECT_LT((TextPosition{2, 1}), (TextPosition{2, 2}));
    EXPECT_EQ((TextPosition{2, 2}), (TextPosition{2, 2}));
    EXPECT_LT(TextPosition{}, (TextPosition{1, 1})) << "no place comes first";
}

TEST(Hex, BytesInCapitalDigits)
{
    EXPECT_EQ(HexByte(0x00), "0x00");
    EXPECT_EQ(HexByte(0x0A), "0x0A");
    EXPECT_EQ(HexByte(0xFF), "0xFF");
    EXPECT_EQ(HexEscape(0x98), "\\x98");
    EXPECT_EQ(HexEscape(0xAB), "\\xAB");
}

TEST(Hex, DigitValuesOfEveryCharacter)
{
    // strtol serves as the reference for all 256 byte values.
    for (unsigned c = 0; c < 256; ++c) {
        const char digit[2] = {char(c), '\0'};
        char* end = nullptr;
        const long value = std::strtol(digit, &end, 16);
        // `end` moves past the character only if strtol took it as a digit: 'f' gives 15, while
        // 'g', a space, '-' and the 0 byte leave `end` at the start and expect -1.
        EXPECT_EQ(HexDigitValue(char(c)), end == digit + 1 ? int(value) : -1) << c;
    }
}

} // namespace
} // namespace krlc::text
