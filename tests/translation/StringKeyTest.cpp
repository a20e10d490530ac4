// The catalogue's names for strings; the commands themselves are run in tests/cli/CatalogueCommandsTest.cpp.
#include "translation/StringKey.h"

#include <gtest/gtest.h>

#include <utility>

namespace krlc::translation {
namespace {

// Checks the names the catalogue gives to strings, a block of four hex digits and a decimal index,
// and the words that tell a translator where a block is shown. KeyText writes a name, and ParseKey
// must read back exactly what it wrote.
TEST(StringKeys, ReadOnlyTheFormTheyAreWrittenIn)
{
    EXPECT_EQ(KeyText({0x0E25, 12}), "0E25:12");
    EXPECT_EQ(KeyText({0x0001, 0}), "0001:0");
    for (const StringKey key : {StringKey{0, 0}, StringKey{0xFFFF, 511}, StringKey{0x0C0A, 1000}})
        EXPECT_EQ(ParseKey(KeyText(key)), key) << KeyText(key);
    // Hexadecimal is the same in either case; the key is written in capitals.
    for (const auto& [text, key] : {std::pair{"0e25:1", StringKey{0x0E25, 1}},
                                    std::pair{"0aBc:7", StringKey{0x0ABC, 7}},
                                    std::pair{"ffff:0", StringKey{0xFFFF, 0}}})
        EXPECT_EQ(ParseKey(text), key) << text;
    // Each string has one spelling, so padding, signs, trailing characters and an index too big
    // for 32 bits are refused.
    for (const char* bad : {"", "0001", "0001:", "001:5", "00001:5", "0001:05", "0001:-1", "0001:5 ", "0001:1x",
                            "G001:1", "g001:1", "0001;1", "0001:9999999999"})
        EXPECT_FALSE(ParseKey(bad)) << '"' << bad << '"';
}

TEST(StringKeys, SayWhereTheGameShowsABlock)
{
    // Numbers count from the start of a range: 0x0F3A - 0x0E00 = 314, so conversations run on past
    // 0x0EFF. Unknown blocks give an empty text.
    const std::pair<std::uint16_t, const char*> blocks[] = {
        {0x0001, "general messages"}, {0x0003, "books and scrolls"}, {0x0004, "item names"},
        {0x0C00, "cutscene 0"},       {0x0C1A, "cutscene 26"},       {0x0E00, "conversation 0"},
        {0x0F3A, "conversation 314"}, {0x0002, ""},                  {0x0D00, ""},
    };
    for (const auto& [block, where] : blocks)
        EXPECT_EQ(WhereShown(block), where) << std::hex << block;
}

} // namespace
} // namespace krlc::translation
