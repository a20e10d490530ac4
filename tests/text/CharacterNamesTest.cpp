// The table of invisible characters made from the Unicode Character Database.
#include "text/CharacterNames.h"

#include <gtest/gtest.h>

namespace krlc::text {
namespace {

TEST(CategoryOf, KnownCharactersFromTheDatabase)
{
    // The last entries guard the edges of the table: 0x2065 is an unassigned code among format
    // characters, and 0xE0000 comes right before 0xE0001, which is Cf. Codes above 0xFFFF check
    // that nothing is cut to 16 bits.
    const std::pair<char32_t, UnicodeCategory> cases[] = {
        {U'\t', UnicodeCategory::Cc},      {0x85, UnicodeCategory::Cc},     {0x20, UnicodeCategory::Zs},
        {0xA0, UnicodeCategory::Zs},       {0x3000, UnicodeCategory::Zs},   {0x2028, UnicodeCategory::Zl},
        {0x2029, UnicodeCategory::Zp},     {0xAD, UnicodeCategory::Cf},     {0x200B, UnicodeCategory::Cf},
        {0xFEFF, UnicodeCategory::Cf},     {0x110BD, UnicodeCategory::Cf},  {0xE0001, UnicodeCategory::Cf},
        {U'A', UnicodeCategory::Other},    {U'Ж', UnicodeCategory::Other},  {0x2065, UnicodeCategory::Other},
        {0xE0000, UnicodeCategory::Other}, {0x10FFFF, UnicodeCategory::Other},
    };
    for (const auto& [code, category] : cases)
        EXPECT_EQ(CategoryOf(code), category) << std::hex << unsigned(code);
}

TEST(NameCharacter, NamesWhatCannotBeShown)
{
    // The second argument is the source byte, named only when there is one.
    EXPECT_EQ(NameCharacter(0x200B, std::nullopt), "invisible character U+200B");
    EXPECT_EQ(NameCharacter(0x2029, std::nullopt), "invisible character U+2029");
    EXPECT_EQ(NameCharacter(0x85, std::nullopt), "control character");
    EXPECT_EQ(NameCharacter(U' ', 0x20), "' ' (byte 0x20)");
    EXPECT_EQ(NameCharacter(U'«', 0xAB), "'«' (byte 0xAB)");
}

TEST(QuoteWindows1251, ShowsWhatWouldNotShowAsItsByte)
{
    EXPECT_EQ(QuoteWindows1251("\xC7"), "'З'");
    // A lone space between quotes would be easy to miss, so it gets words.
    EXPECT_EQ(QuoteWindows1251(" "), "a space");
    EXPECT_EQ(QuoteWindows1251("\\m"), "'\\m'");
    // A backslash is not doubled: the result is the backslash itself followed by the escape \x98.
    EXPECT_EQ(QuoteWindows1251("\\\x98"), "'\\\\x98'");
    // 0xA0, the no-break space, is escaped because it would look like a plain space.
    EXPECT_EQ(QuoteWindows1251("a\tb\xA0"), "'a\\x09b\\xA0'");
}

} // namespace
} // namespace krlc::text
