// check --po's findings in a catalogue.
#include "translation/CatalogueCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace krlc::translation {
namespace {

// One finding for each fault: where pack --po has words for what the checker
// finds at the same place, pack's stand alone; the letters of a code are the
// game's, no Latin text; every entry's and name's findings in the file's order.
TEST(CatalogueChecks, FindEachFaultOnceInFileOrder)
{
    const po::PoReadResult read = po::ReadPo("msgid \"\"\n"
                                             "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                             "\n"
                                             "msgctxt \"0001:0\"\n"
                                             "msgid \"Hello, @GS8.\"\n"
                                             "msgstr \"Привет, @GS8 Ёж.\"\n"
                                             "\n"
                                             "msgctxt \"0001:1\"\n"
                                             "msgid \"\\\\mThe scroll\"\n"
                                             "msgstr \"\\\\нет, sc\"\n"
                                             "\n"
                                             "msgctxt \"1:2\"\n"
                                             "msgid \"Bye\"\n"
                                             "msgstr \"Пока\"\n"
                                             "\n"
                                             "msgctxt \"0001:0\"\n"
                                             "msgid \"Hello again\"\n"
                                             "msgstr \"Снова @GS9\"\n");
    ASSERT_FALSE(read.error) << read.error->message;
    using Kind = check::FindingKind;
    const std::vector<std::tuple<std::uint32_t, std::uint32_t, Kind, std::string>> expected = {
        {6, 22, Kind::NoCode,
         "'Ё' (byte 0xA8) has no code in the Latin coding; the game shows '?'; --fold writes 'Е'"},
        {10, 1, Kind::Markup, "the translation lacks the code '\\m' of its English"},
        {10, 11, Kind::Markup,
         "'н' (byte 0xED) would change the game's markup: recoded, the game reads the code '\\m'"},
        {10, 16, Kind::Ambiguous, "'s' (byte 0x73) reads as 'у' in the game; to-cyrillic makes it 'у'"},
        {10, 17, Kind::Ambiguous, "'c' (byte 0x63) reads as 'г' in the game; to-cyrillic makes it 'г'"},
        {12, 1, Kind::Context, "msgctxt \"1:2\" names no string: it should be a block and a number, as 0001:5"},
        {16, 1, Kind::Context, "a second entry for 0001:0 (the first on line 4)"},
        {18, 15, Kind::Markup, "the translation has the code '@GS9', which its English lacks"},
    };
    // Each finding is flattened into a tuple with its position, so that one comparison covers
    // place, kind and wording.
    std::vector<std::tuple<std::uint32_t, std::uint32_t, Kind, std::string>> found;
    for (const CatalogueFinding& finding : CheckCatalogue(read.file, nullptr, game::TextArea::Scroll))
        found.emplace_back(finding.where.line, finding.where.column, finding.kind, finding.message);
    EXPECT_EQ(found, expected);
}

} // namespace
} // namespace krlc::translation
