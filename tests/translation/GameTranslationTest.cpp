// The catalogue's names for strings, and the comparison of a translation's
// markup with its English; the commands themselves are run in ProgramTest.
#include "translation/GameTranslation.h"
#include "game/strings/StringFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace krlc::cli {
namespace {

// A key is written as four hexadecimal digits, a colon and a decimal number without padding. Apart
// from the case of the digits, each key has one accepted spelling, so two different texts cannot
// quietly name the same string.
TEST(StringKeys, ReadOnlyTheFormTheyAreWrittenIn)
{
    EXPECT_EQ(KeyText({0x0E25, 12}), "0E25:12");
    EXPECT_EQ(KeyText({0x0001, 0}), "0001:0");
    // Writing and reading back must give the same key, here also for the smallest and largest
    // block and for a number of four digits.
    for (const StringKey key : {StringKey{0, 0}, StringKey{0xFFFF, 511}, StringKey{0x0C0A, 1000}})
        EXPECT_EQ(ParseKey(KeyText(key)), key) << KeyText(key);
    // Hexadecimal is the same in either case; the key is written in capitals.
    for (const auto& [text, key] : {std::pair{"0e25:1", StringKey{0x0E25, 1}},
                                    std::pair{"0aBc:7", StringKey{0x0ABC, 7}},
                                    std::pair{"ffff:0", StringKey{0xFFFF, 0}}})
        EXPECT_EQ(ParseKey(text), key) << text;
    // Most of these break one rule each: too few or too many block digits, a leading zero, a sign,
    // a trailing space or letter, a digit that is not hexadecimal, a wrong separator. The last
    // number, 9999999999, does not fit in 32 bits and must be refused, not wrapped round.
    for (const char* bad : {"", "0001", "0001:", "001:5", "00001:5", "0001:05", "0001:-1", "0001:5 ", "0001:1x",
                            "G001:1", "g001:1", "0001;1", "0001:9999999999"})
        EXPECT_FALSE(ParseKey(bad)) << '"' << bad << '"';
}

TEST(StringKeys, SayWhereTheGameShowsABlock)
{
    // The number shown is the block's distance from the start of its range, in decimal: 0x0C1A -
    // 0x0C00 is 26, and 0x0F3A - 0x0E00 is 0x13A, or 314. Conversations therefore run on past
    // 0x0EFF. A block outside the known ranges gives an empty text.
    const std::pair<std::uint16_t, const char*> blocks[] = {
        {0x0001, "general messages"}, {0x0003, "books and scrolls"}, {0x0004, "item names"},
        {0x0C00, "cutscene 0"},       {0x0C1A, "cutscene 26"},       {0x0E00, "conversation 0"},
        {0x0F3A, "conversation 314"}, {0x0002, ""},                  {0x0D00, ""},
    };
    for (const auto& [block, where] : blocks)
        EXPECT_EQ(WhereShown(block), where) << std::hex << block;
}

// Codes are compared by how often each occurs, whatever their order, and line breaks by whether
// the text begins or ends with one.
TEST(TranslationMarkup, DifferencesFromTheEnglish)
{
    struct Case {
        const char* english;
        const char* translation;
        std::vector<std::string> messages; // in order
    };
    // The order of the messages is part of what is checked: codes the translation has too many of
    // come before those it lacks, and the beginning of the text before its end. A surplus gives
    // one message for the code: two against three @GS8 is reported once, as "fewer times", not
    // "lacks".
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
    // An assertion, not an expectation, because the next line reads the first element.
    ASSERT_EQ(added.size(), 1u);
    // The offset counts bytes: six Cyrillic letters of two bytes, a comma and a space make 14,
    // though only eight characters come before the '@'.
    EXPECT_EQ(added[0].offset, std::string_view("Привет, ").size());
}

// po-import's entry for one string of both files (the Russian in the Latin coding).
TEST(ImportedEntries, KeepEveryTranslationAndWhatGettextWouldRefuseFuzzy)
{
    // The members after the two texts have defaults, so a row states only what differs from an
    // unremarkable entry. With `entry` false the remaining members are not looked at.
    struct Case {
        const char* name;
        std::string english, russian;
        bool entry = true;
        std::string translation = {}; // msgstr
        std::vector<std::string> comments = {}; // the translator's comments; an entry with them is fuzzy
    };
    // ImportEntry puts this note last, after the differences that made the entry fuzzy.
    const std::string fuzzyNote = "kept fuzzy: msgfmt --check refuses the entry until both ends agree";
    // Only the presence of a line break at each end matters, not the number: "\nHello\n" against
    // "\n\nMphber\n" agrees at both ends and gets no comment. A Russian text equal to the English
    // counts as untranslated and leaves msgstr empty.
    const Case cases[] = {
        {"translated", "Hello, @GS8.", "Mphber, @GS8.", true, "Привет, @GS8."},
        {"equal: untranslated", "Hello", "Hello", true, ""},
        {"both empty: no entry", "", "", false},
        {"an empty English keeps its translation", "", "EnaZbkemn", true, "Добавлено"},
        {"an empty Russian: untranslated", "Hello", "", true, ""},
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
        // This comes before any use of the entry: where none is expected there is nothing more to
        // compare, and dereferencing the empty optional would be undefined.
        ASSERT_EQ(entry.has_value(), c.entry);
        if (!entry)
            continue;
        // In a PO file an empty msgid without a context marks the header. The rows with an empty
        // English string have an empty msgid too, and only their context keeps them from being
        // taken for it.
        EXPECT_FALSE(entry->IsHeader());
        EXPECT_EQ(entry->context->text, "0E01:3");
        EXPECT_EQ(entry->id.text, c.english);
        EXPECT_EQ(entry->translation.text, c.translation);
        EXPECT_EQ(entry->translatorComments, c.comments);
        EXPECT_EQ(entry->Fuzzy(), !c.comments.empty());
    }
}

// A translation as the game's file gets it, and what pack --po refuses in it:
// each fault at the byte of the UTF-8 text it is about, named as check names it.
TEST(CodedTranslations, TheGamesBytesOrEveryFault)
{
    // What a row expects of one fault. The offset counts bytes of the UTF-8 translation and is
    // turned into a line and column only when compared.
    struct Fault {
        std::size_t offset;
        check::FindingKind kind;
        std::string message;
    };
    struct Case {
        std::string translation;
        bool fold;
        std::string bytes; // when there is no fault
        std::vector<Fault> faults;
    };
    const std::string endsString = "'|' inside a string: the game ends the string there";
    // 300 + 1 + 300 makes 601 characters. The fault is expected at offset 511, the first character
    // past the limit.
    const std::string tooLong = std::string(300, 'a') + " " + std::string(300, 'b');
    // Offsets follow from the UTF-8 lengths: in "да|нет" two letters of two bytes come before the
    // '|', hence 4, and in the row with U+2713 the space adds one, hence 5. A markup fault is
    // placed at the letter after the backslash, not at the backslash. In the last row 509 + 3 dots
    // make 512, one too many, and the fault is placed at the '…' that produced the dots, at 509.
    const Case cases[] = {
        {"Привет, @GS8!\n\\m", false, "Mphber, @GS8!\n\\m", {}},
        {"я", false, "`", {}}, // 0xFF in Windows-1251: coded, it is no string end
        {"Ёж", false, "",
         {{0, check::FindingKind::NoCode,
           "'Ё' (byte 0xA8) has no code in the Latin coding; the game shows '?'; --fold writes 'Е'"}}},
        {"Ёж", true, "Ff", {}},
        {"да|нет", false, "", {{4, check::FindingKind::Undrawable, endsString}}},
        {"a|b|c", false, "", {{1, check::FindingKind::Undrawable, endsString}}}, // the first only, as the writer does
        {"да \u2713", false, "",
         {{5, check::FindingKind::Undrawable, "'\u2713' (U+2713) is not in Windows-1251 and not drawn by the game"}}},
        {"\\нет", false, "",
         {{1, check::FindingKind::Markup,
           "'н' (byte 0xED) would change the game's markup: recoded, the game reads the code '\\m'"}}},
        {std::string(511, 'x'), false, std::string(511, 'x'), {}},
        {tooLong, false, "",
         {{511, check::FindingKind::TooLong, "the string has 601 characters; the game shows at most 511"}}},
        // Folding can make a string longer: '…' becomes three dots.
        {std::string(509, 'x') + "\u2026", true, "",
         {{509, check::FindingKind::TooLong, "the string has 512 characters; the game shows at most 511"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.translation.substr(0, 40) + (c.fold ? " (folded)" : ""));
        po::PoString translation;
        translation.text = c.translation;
        translation.runs = {{0, {7, 8}}}; // the whole text on one line from column 8
        const CodedTranslation coded = CodeTranslation(translation, c.fold);
        // The bytes are compared only for a translation without faults. For the others the row's
        // empty string is a filler and says nothing about what `bytes` holds.
        if (c.faults.empty()) {
            EXPECT_EQ(coded.bytes, c.bytes);
        }
        // The sizes must agree before the loop, which indexes both lists by the same number.
        ASSERT_EQ(coded.faults.size(), c.faults.size());
        for (std::size_t i = 0; i < c.faults.size(); ++i) {
            EXPECT_EQ(coded.faults[i].where, translation.PlaceOf(c.faults[i].offset)) << i;
            EXPECT_EQ(coded.faults[i].kind, c.faults[i].kind) << i;
            EXPECT_EQ(coded.faults[i].message, c.faults[i].message) << i;
        }
    }
}

// pack --po takes its faults from the same functions as check --po.
TEST(PackedTranslations, RefuseWhatCodeTranslationAndNameEntriesFind)
{
    // One block whose string 0 is empty in English, so the test also covers a translation that has
    // no English text behind it.
    game::StringFile english;
    english.blocks.push_back({0x0E01, {"", "Hello", "Bye"}});
    // The five entries are, in order: a good one, one with '|' in its text, one with 'Ё' and no
    // folding, a second entry for 0E01:2 under a lowercase name, and one whose block has only
    // three digits. The last two are faults of the name, the second and third faults of the text.
    const po::PoReadResult read = po::ReadPo("msgctxt \"0e01:0\"\nmsgid \"\"\nmsgstr \"Добавлено\"\n\n"
                                             "msgctxt \"0E01:1\"\nmsgid \"Hello\"\nmsgstr \"Прив|ет\"\n\n"
                                             "msgctxt \"0E01:2\"\nmsgid \"Bye\"\nmsgstr \"Ёж\"\n\n"
                                             "msgctxt \"0e01:2\"\nmsgid \"Bye \"\nmsgstr \"Пока\"\n\n"
                                             "msgctxt \"E01:2\"\nmsgid \"Bye\"\nmsgstr \"Пока\"\n");
    ASSERT_FALSE(read.error) << read.error->message;
    const PackedTranslation packed = PackTranslation(english, read.file, false);
    std::vector<std::pair<text::TextPosition, std::string>> expected;
    for (const CatalogueFinding& fault : NameEntries(read.file).faults)
        expected.emplace_back(fault.where, fault.message);
    // Only entries 1 and 2 have faults in their text, so coding just these gives the complete
    // list.
    for (const std::size_t entry : {1u, 2u})
        for (const CatalogueFinding& fault : CodeTranslation(read.file.entries[entry].translation, false).faults)
            expected.emplace_back(fault.where, fault.message);
    // The expected faults were gathered by function, names first and then texts, while
    // PackTranslation reports them by their place in the file. Sorting by line and column brings
    // the two into the same order.
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.line, a.first.column) < std::pair(b.first.line, b.first.column);
    });
    std::vector<std::pair<text::TextPosition, std::string>> faults;
    for (const CatalogueFinding& fault : packed.faults)
        faults.emplace_back(fault.where, fault.message);
    // The number is fixed separately, two from names and two from texts: if the shared functions
    // found nothing at all, both lists would be empty and still equal.
    EXPECT_EQ(faults.size(), 4u);
    EXPECT_EQ(faults, expected);
    // A single fault is enough to withhold the file: no partly translated one is returned.
    EXPECT_EQ(packed.pak, "");

    // Mended, the empty English string takes its translation: lowercase ids are the same strings.
    po::PoFile mended = read.file;
    // Keeps the first three entries and so drops the two with faulty names. The two faulty texts
    // are replaced below.
    mended.entries.resize(3);
    mended.entries[1].translation.text = "Привет";
    mended.entries[2].translation.text = "Пока";
    const PackedTranslation built = PackTranslation(english, mended, false);
    // The message after << is evaluated only when the assertion fails, that is, when there is a
    // first fault to read.
    ASSERT_EQ(built.faults.size(), 0u) << built.faults[0].message;
    // All three count, including the one whose English is empty.
    EXPECT_EQ(built.translated, 3u);
    EXPECT_EQ(built.untranslated, 0u);
    // Reading the built file back checks the strings as the game's own format holds them, not
    // merely as the packer reports them.
    const game::StringFileReadResult back = game::ReadStringFile(built.pak);
    ASSERT_FALSE(back.error) << back.error->message;
    ASSERT_EQ(back.file.blocks.size(), 1u);
    // Each string must sit at the number its msgctxt names, in the Latin coding: "Привет" has
    // become "Mphber".
    EXPECT_EQ(back.file.blocks[0].strings, (std::vector<std::string>{"EnaZbkemn", "Mphber", "MnjZ"}));
}

} // namespace
} // namespace krlc::cli
