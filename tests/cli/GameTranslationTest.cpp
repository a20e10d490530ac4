// The catalogue's names for strings, and the comparison of a translation's
// markup with its English; the commands themselves are run in ProgramTest.
#include "cli/GameTranslation.h"

#include <gtest/gtest.h>

namespace krlc::cli {
namespace {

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
    for (const char* bad : {"", "0001", "0001:", "001:5", "00001:5", "0001:05", "0001:-1", "0001:5 ", "0001:1x",
                            "G001:1", "g001:1", "0001;1", "0001:9999999999"})
        EXPECT_FALSE(ParseKey(bad)) << '"' << bad << '"';
}

TEST(StringKeys, SayWhereTheGameShowsABlock)
{
    const std::pair<std::uint16_t, const char*> blocks[] = {
        {0x0001, "general messages"}, {0x0003, "books and scrolls"}, {0x0004, "item names"},
        {0x0C00, "cutscene 0"},       {0x0C1A, "cutscene 26"},       {0x0E00, "conversation 0"},
        {0x0F3A, "conversation 314"}, {0x0002, ""},                  {0x0D00, ""},
    };
    for (const auto& [block, where] : blocks)
        EXPECT_EQ(WhereShown(block), where) << std::hex << block;
}

TEST(TranslationMarkup, DifferencesFromTheEnglish)
{
    struct Case {
        const char* english;
        const char* translation;
        std::vector<std::string> messages; // in order
    };
    const Case cases[] = {
        {"\\mThe @GS8 scroll", "\\mСвиток @GS8", {}},
        {"@GS8 and @SS1", "@SS1 и @GS8", {}}, // the order may change
        {"Hello, @GS8.", "Привет.", {"the translation lacks the code '@GS8' of its English"}},
        {"Hello.", "Привет, @GS8.", {"the translation has the code '@GS8', which its English lacks"}},
        {"@GS8 @GS8", "@GS8 @GS8 @GS8", {"the translation has the code '@GS8', which its English has fewer times"}},
        {"@GS8", "@GS9",
         {"the translation has the code '@GS9', which its English lacks",
          "the translation lacks the code '@GS8' of its English"}},
        {"a@@b", "а@б", {}},       // @@ is a literal '@', not a code
        {"\\m", "\\н", {"the translation lacks the code '\\m' of its English"}}, // \н: the checker's finding
        {"\nHello\n", "\nПривет\n", {}},
        {"\nHello", "Привет", {"the English begins with a line break and the translation does not"}},
        {"Hello", "Привет\n", {"the translation ends with a line break and the English does not"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> messages;
        for (const MarkupDifference& difference : CompareMarkup(c.english, c.translation))
            messages.push_back(difference.message);
        EXPECT_EQ(messages, c.messages) << c.english << " / " << c.translation;
    }
    // A code of the translation is placed at its backslash or '@' (a byte of the UTF-8 text).
    const std::vector<MarkupDifference> added = CompareMarkup("Hello.", "Привет, @GS8.");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].offset, std::string_view("Привет, ").size());
}

} // namespace
} // namespace krlc::cli
