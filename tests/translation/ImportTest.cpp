// po-import: the entries it makes.
#include "translation/Import.h"
#include "translation/TranslationCoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krlc::translation {
namespace {

// po-import's entry for one string of both files (the Russian in the Latin coding).
TEST(ImportedEntries, KeepEveryTranslationAndWhatGettextWouldRefuseFuzzy)
{
    // A row without an entry leaves the last two members at their defaults. Comments alone do not
    // decide whether an entry is fuzzy; see the check at the end of the loop.
    struct Case {
        const char* name;
        std::string english, russian;
        bool entry = true;
        std::string translation = {}; // msgstr
        std::vector<std::string> comments = {}; // the translator's comments; an entry with them is fuzzy
    };
    // The wording and the place matter: the loop below takes a row as fuzzy only when this note is
    // its last comment.
    const std::string fuzzyNote = "kept fuzzy: msgfmt --check refuses the entry until both ends agree";
    // Two different bytes can stand for the same letter: 'Z' is 'а' in the Latin coding, and 0xE0
    // is 'а' in Windows-1251. Written alike they could not be told apart when packed, so the raw
    // byte becomes \xE0 and "Z\xE0Z" reads "а\xE0а". For the same reason a real backslash is
    // doubled where the text would otherwise read as an escape.
    const Case cases[] = {
        {"translated", "Hello, @GS8.", "Mphber, @GS8.", true, "Привет, @GS8."},
        {"equal: untranslated", "Hello", "Hello", true, ""},
        {"both empty: no entry", "", "", false},
        {"an empty English keeps its translation", "", "EnaZbkemn", true, "Добавлено"},
        {"an empty Russian: translated as empty", "a ", "", true, "", {"translated as empty"}},
        // What the Cyrillic text cannot carry is written \xHH, as unpack writes it.
        {"a Windows-1251 letter the game shows as '?'", "ZaZ", "Z\xE0Z", true, "а\\xE0а"},
        {"Windows-1251 capitals", "ABC", "\xC0\xC1\xC2", true, "\\xC0\\xC1\\xC2"},
        {"a letter after a backslash", "\\m", "\\\xED", true, "\\\\\\xED"},
        {"text that reads as an escape", "A", "\\x12\xE0", true, "\\\\x12\\xE0"},
        {"letters without a code are themselves", "Yo", "\xC9\xA8\xAB", true, "ЙЁ«"},
        {"line breaks at both ends in both", "\nHello\n", "\n\nMphber\n", true, "\n\nПривет\n"},
        {"a line break the English lacks", "Hello", "\nMphber", true, "\nПривет",
         {"the translation begins with a line break and the English does not", fuzzyNote}},
        {"line breaks the translation lacks", "\nHello\n", "Mphber", true, "Привет",
         {"the English begins with a line break and the translation does not",
          "the English ends with a line break and the translation does not", fuzzyNote}},
        {"an empty English with line breaks", "", "\nEnaZbkemn\n", true, "\nДобавлено\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<po::PoEntry> entry = ImportEntry({0x0E01, 3}, c.english, c.russian);
        ASSERT_EQ(entry.has_value(), c.entry);
        if (!entry)
            continue;
        EXPECT_FALSE(entry->IsHeader());
        EXPECT_EQ(entry->context->text, "0E01:3");
        EXPECT_EQ(entry->id.text, c.english);
        EXPECT_EQ(entry->translation.text, c.translation);
        EXPECT_EQ(entry->translatorComments, c.comments);
        // The test for an empty list comes first because back() on an empty vector is undefined.
        // The row marked "translated as empty" has a comment and still must not be fuzzy.
        EXPECT_EQ(entry->Fuzzy(), !c.comments.empty() && c.comments.back() == fuzzyNote);
        // An empty msgstr is not enough: "Hello" left equal in both files has one too, yet counts
        // as untranslated.
        EXPECT_EQ(TranslatedAsEmpty(*entry), c.russian.empty() && !c.english.empty());
    }
}

} // namespace
} // namespace krlc::translation
