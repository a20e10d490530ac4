// The comparison of a translation's markup with its English.
#include "translation/MarkupComparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krlc::translation {
namespace {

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
        {"Hello\n", "\nПривет",
         {"the translation begins with a line break and the English does not",
          "the English ends with a line break and the translation does not"}},
        {"", "\nДобавлено\n", {}}, // an empty English has no ends to keep
        {"", "Добавлено @GS8", {"the translation has the code '@GS8', which its English lacks"}},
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
} // namespace krlc::translation
