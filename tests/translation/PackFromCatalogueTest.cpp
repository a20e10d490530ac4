// pack --po's faults and the file it builds.
#include "translation/PackFromCatalogue.h"
#include "game/strings/StringFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace krlc::translation {
namespace {

// pack --po takes its faults from the same functions as check --po.
TEST(PackedTranslations, RefuseWhatCodeTranslationAndNameEntriesFind)
{
    game::StringFile english;
    english.blocks.push_back({0x0E01, {"", "Hello", "Bye"}});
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
    for (const std::size_t entry : {1u, 2u})
        for (const CatalogueFinding& fault : CodeTranslation(read.file.entries[entry].translation, false).faults)
            expected.emplace_back(fault.where, fault.message);
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.line, a.first.column) < std::pair(b.first.line, b.first.column);
    });
    std::vector<std::pair<text::TextPosition, std::string>> faults;
    for (const CatalogueFinding& fault : packed.faults)
        faults.emplace_back(fault.where, fault.message);
    EXPECT_EQ(faults.size(), 3u); // 'Ё' is packed as it is, with a warning, as pack packs it
    EXPECT_EQ(faults, expected);
    EXPECT_EQ(packed.pak, "");

    // Mended, the empty English string takes its translation: lowercase ids are the same strings.
    po::PoFile mended = read.file;
    mended.entries.resize(3);
    mended.entries[1].translation.text = "Привет";
    mended.entries[2].translation.text = "Пока";
    const PackedTranslation built = PackTranslation(english, mended, false);
    ASSERT_EQ(built.faults.size(), 0u) << built.faults[0].message;
    EXPECT_EQ(built.translated, 3u);
    EXPECT_EQ(built.untranslated, 0u);
    const game::StringFileReadResult back = game::ReadStringFile(built.pak);
    ASSERT_FALSE(back.error) << back.error->message;
    ASSERT_EQ(back.file.blocks.size(), 1u);
    EXPECT_EQ(back.file.blocks[0].strings, (std::vector<std::string>{"EnaZbkemn", "Mphber", "MnjZ"}));
}

// An empty msgstr is a translation only with the translator's comment that
// says so, and only when the entry is not fuzzy; a translator may write the
// comment by hand, in any case.
TEST(PackedTranslations, AnEntryMarkedTranslatedAsEmptyPacksAnEmptyString)
{
    struct Case {
        const char* name;
        std::string comments; // before the entry
        bool empty;           // packed as an empty string; else the English stays
    };
    const Case cases[] = {
        {"po-import's mark", "# translated as empty\n", true},
        {"written by hand", "#   Translated as EMPTY  \n", true},
        {"among other comments", "# an article\n# translated as empty\n", true},
        {"no mark", "", false},
        {"another comment", "# translated as empty, maybe\n", false},
        {"an extracted comment", "#. translated as empty\n", false},
        {"fuzzy", "# translated as empty\n#, fuzzy\n", false},
    };
    game::StringFile english;
    english.blocks.push_back({0x0001, {"a ", "Hello"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const po::PoReadResult read = po::ReadPo(c.comments + "msgctxt \"0001:0\"\nmsgid \"a \"\nmsgstr \"\"\n\n"
                                                 "msgctxt \"0001:1\"\nmsgid \"Hello\"\nmsgstr \"Привет\"\n");
        ASSERT_FALSE(read.error) << read.error->message;
        const PackedTranslation packed = PackTranslation(english, read.file, false);
        ASSERT_TRUE(packed.faults.empty()) << packed.faults[0].message;
        EXPECT_TRUE(packed.warnings.empty());
        EXPECT_EQ(packed.translated, c.empty ? 2u : 1u);
        EXPECT_EQ(packed.untranslated + packed.fuzzy, c.empty ? 0u : 1u);
        const game::StringFileReadResult back = game::ReadStringFile(packed.pak);
        ASSERT_FALSE(back.error) << back.error->message;
        EXPECT_EQ(back.file.blocks[0].strings, (std::vector<std::string>{c.empty ? "" : "a ", "Mphber"}));
    }
}

} // namespace
} // namespace krlc::translation
