// The program's words as a catalogue: the template's entries, the patch with
// its refusals, the import back, and check --po's same rule.
#include "translation/ProgramCatalogue.h"

#include "translation/CatalogueCheck.h"

#include "ProgramBytes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace krlc::translation {
namespace {

using game::test::MadeUpProgram;

// Checks that translations from a PO catalogue go into a program's bytes in place and come back
// out again. One made-up program with five planted strings is built on first use and shared by the
// tests that need one; altered bytes are made in copies. A patch test writes catalogue text, reads
// it with ReadPo, hands it to PatchProgram and compares the bytes or the placed findings. Import
// goes the other way: it pairs the English bytes with the translated ones, and ProgramDifference
// says whether the two may be paired at all.
const MadeUpProgram& Program()
{
    // The position in this list is the index the tests use, so index 1 is "Yes", which lands at
    // 0x3C. The last string holds one real backslash, six bytes in all: C, colon, backslash, x, 4,
    // 1.
    static const MadeUpProgram program = game::test::MakeProgram({"[MORE]", "Yes", "Level %d of %s", "Str:", "C:\\x41"});
    return program;
}

// A catalogue of one entry for planted string `index`: the header on lines
// 1-2, `comments` from line 4, then msgctxt, msgid and msgstr.
std::string OneEntry(std::size_t index, std::string_view english, std::string_view translation,
                     std::string_view comments = {})
{
    return "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + std::string(comments) +
           "msgctxt \"" + OffsetText(Program().offsets[index]) + "\"\nmsgid \"" + std::string(english) +
           "\"\nmsgstr \"" + std::string(translation) + "\"\n";
}

// Puts place and message into one string, so that a single vector comparison checks the number,
// order, position and wording of the findings.
std::vector<std::string> Placed(const std::vector<CatalogueFinding>& findings)
{
    std::vector<std::string> placed;
    for (const CatalogueFinding& finding : findings)
        placed.push_back(std::to_string(finding.where.line) + ":" + std::to_string(finding.where.column) + ": " +
                         finding.message);
    return placed;
}

struct PatchCase {
    const char* name;
    std::size_t index;       // of the planted string
    const char* english;     // msgid; nullptr: the planted string
    const char* translation; // msgstr
    const char* comments = "";
    // Holds the recoded text with its padding, as long as the planted string. An empty optional
    // means a refusal, which is not the same as a room full of 0 bytes.
    std::optional<std::string> room{}; // what its room holds after; none: refused
    std::vector<std::string> faults{};
    std::vector<std::string> warnings{};
};

TEST(ProgramCatalogue, PatchWritesEachTranslationInItsRoomOrRefuses)
{
    using namespace std::string_literals;
    // Each backslash is escaped twice, once for the PO file and once for the catalogue text. The
    // four written here become two when the PO file is read and one byte in the program.
    const std::vector<std::string> english = {"[MORE]", "Yes", "Level %d of %s", "Str:", R"(C:\\\\x41)"};
    // The s suffix keeps the 0 bytes of the expected rooms, which a plain literal would end at.
    // Columns point at the offending letter: seven letters in a room for three fail at column 9 +
    // 3 = 12. In the last escape case four backslashes are one byte, so the seventh byte, the
    // final 1, stands at column 18.
    const PatchCase kCases[] = {
        {"fits exactly", 1, nullptr, "Нет", "", "Ler"s},
        {"shorter, padded with 0 bytes", 0, nullptr, "Да", "", "EZ\0\0\0\0"s},
        {"longer", 1, nullptr, "Конечно", "", std::nullopt,
         {"6:12: the translation takes 7 bytes where the program has room for 3"}},
        {"printf kept", 2, nullptr, "Ур. %d из %s", "", "Qp. %d hg %s\0\0"s},
        {"printf with another width", 2, nullptr, "Ур %3d из %s", "", "Qp %3d hg %s\0\0"s},
        {"printf dropped", 2, nullptr, "Уровень %d", "", std::nullopt,
         {"6:1: printf directives %d where the English has %d %s: the game would read the wrong argument"}},
        {"printf reordered", 2, nullptr, "%s: ур. %d", "", std::nullopt,
         {"6:1: printf directives %s %d where the English has %d %s: the game would read the wrong argument"}},
        {"a letter recoded into a directive", 3, nullptr, "С%д", "", std::nullopt,
         {"6:11: 'д' (byte 0xE4) would change the game's markup: recoded, the game reads the code '%d'"}},
        {"a byte that ends a string", 1, nullptr, "Д|Н", "", std::nullopt,
         {"6:10: '|' inside a string: the game ends the string there"}},
        {"a letter Windows-1251 lacks", 1, nullptr, "Ѣ", "", std::nullopt,
         {"6:9: 'Ѣ' (U+0462) is not in Windows-1251 and not drawn by the game"}},
        {"a letter without a code, with a warning", 1, nullptr, "Ёж", "", "\xA8" "f\0"s, {},
         {"6:9: 'Ё' (byte 0xA8) has no code in the Latin coding; the game shows '?'; --fold writes 'Е'"}},
        {"untranslated", 1, nullptr, "", "", "Yes"s},
        {"fuzzy", 1, nullptr, "Нет", "#, fuzzy\n", "Yes"s},
        {"translated as empty", 0, nullptr, "", "# translated as empty\n", "\0\0\0\0\0\0"s},
        {"room of an English written with an escape", 4, nullptr, R"(Д:\\\\x41)", "", "E:\\x41"s},
        {"longer than it, escape and all", 4, nullptr, R"(Да:\\\\x41)", "", std::nullopt,
         {"6:18: the translation takes 7 bytes where the program has room for 6"}},
        {"another version", 1, "Oui", "Да", "", std::nullopt,
         {"4:1: the English at 0x0000003C is \"Oui\" in the catalogue, but \"Yes\" in 'GAME.EXE': another "
          "version of the program"}},
    };
    for (const PatchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A null msgid stands for the planted text in its catalogue spelling. Only the case about
        // another version gives a different English.
        const po::PoReadResult read =
            po::ReadPo(OneEntry(c.index, c.english ? c.english : english[c.index], c.translation, c.comments));
        ASSERT_FALSE(read.error) << read.error->message;
        const PatchedProgram patched = PatchProgram(Program().bytes, read.file, "'GAME.EXE'");
        EXPECT_EQ(Placed(patched.faults), c.faults);
        EXPECT_EQ(Placed(patched.warnings), c.warnings);
        if (!c.room) {
            // One fault refuses the whole patch: no partly patched program is handed back.
            EXPECT_EQ(patched.bytes, "");
            continue;
        }
        // Every other byte as it was.
        std::string expected = Program().bytes;
        // The replacement is as long as what it replaces, so no later offset moves, and the
        // comparison covers the whole program and not only the room.
        expected.replace(Program().offsets[c.index], c.room->size(), *c.room);
        EXPECT_EQ(patched.bytes, expected);
        // A warning does not stop the patch, but it must set this flag; without warnings the flag
        // must be clear.
        EXPECT_EQ(patched.shownWrong, !c.warnings.empty());
    }
}

// check --po finds in a catalogue of the program what exe patch refuses, in
// its words; the letter of a directive is markup, no Latin text.
TEST(ProgramCatalogue, CheckOfTheCatalogueHasThePatchsRule)
{
    const std::string catalogue = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                  "msgctxt \"" + OffsetText(Program().offsets[1]) + "\"\n"
                                  "msgid \"Yes\"\n"
                                  "msgstr \"Конечно\"\n\n"
                                  "msgctxt \"" + OffsetText(Program().offsets[2]) + "\"\n"
                                  "msgid \"Level %d of %s\"\n"
                                  "msgstr \"%s: ур. %d\"\n\n"
                                  "msgctxt \"0001:5\"\n"
                                  "msgid \"Hi\"\n"
                                  "msgstr \"\"\n";
    const po::PoReadResult read = po::ReadPo(catalogue);
    ASSERT_FALSE(read.error) << read.error->message;
    // One entry with a foreign key does not change what kind of catalogue this is; it is reported
    // as a fault of that entry instead.
    ASSERT_TRUE(IsProgramCatalogue(read.file));
    const std::vector<std::string> expected = {
        "6:12: the translation takes 7 bytes where the program has room for 3",
        "10:1: printf directives %s %d where the English has %d %s: the game would read the wrong argument",
        "12:1: msgctxt \"0001:5\" names no string of the program: it should be its offset, as 0x00001A2F",
    };
    // Both calls are held to the same list, so a rule or wording changed in the check alone, or in
    // the patch alone, fails here.
    EXPECT_EQ(Placed(CheckCatalogue(read.file, nullptr, game::TextArea::Scroll)), expected);
    EXPECT_EQ(Placed(PatchProgram(Program().bytes, read.file, "'GAME.EXE'").faults), expected);
}

TEST(ProgramCatalogue, TemplateEntriesAreNamedByOffsetWithTheirRoom)
{
    struct Case {
        std::string_view english;
        bool cFormat;
    };
    // A string gets c-format only if every percent sign in it belongs to a whole directive. "50%%
    // off" counts, while "%d%" does not: its last sign has nothing after it, which spoils the
    // valid %d before it.
    const Case kCases[] = {
        {"Level %d of %s", true}, {"50%% off", true}, {"100%", false}, {"%d%", false}, {"[MORE]", false},
    };
    for (const Case& c : kCases) {
        // The leading byte puts the string at offset 1, so a mix-up of offset and index shows. The
        // 0 byte ends the string and is not part of the length passed on.
        const std::string program = "\x01" + std::string(c.english) + std::string(1, '\0');
        const po::PoEntry entry = ProgramTemplateEntry(program, {1, c.english.size()});
        EXPECT_EQ(entry.context->text, "0x00000001");
        EXPECT_EQ(entry.id.text, c.english);
        EXPECT_EQ(entry.translatorComments,
                  std::vector<std::string>{"room: " + std::to_string(c.english.size()) + " bytes"});
        EXPECT_EQ(entry.HasFlag("c-format"), c.cFormat) << c.english;
    }
    // Hex digits are read in either case, but the prefix must be a small 0x and exactly eight
    // digits must follow.
    EXPECT_EQ(ParseOffset("0x00001a2F"), 0x1A2Fu);
    for (const char* name : {"0x1A2F", "00001A2F", "0X00001A2F", "0x00001A2G", "0001:5"})
        EXPECT_EQ(ParseOffset(name), std::nullopt) << name;
}

// A program patched from a catalogue, imported again: the same translations,
// the untouched entry untranslated, the emptied one marked.
TEST(ProgramCatalogue, ImportOfAPatchedProgramGivesTheTranslationsBack)
{
    // The empty first translation leaves "[MORE]" in English, and the import must give it back as
    // untranslated, not as a translation equal to the English.
    const std::vector<std::string> translations = {"", "Да", "Ур. %d из %s", "Сил:"};
    std::string catalogue = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    const std::vector<std::string> english = {"[MORE]", "Yes", "Level %d of %s", "Str:"};
    for (std::size_t i = 0; i < english.size(); ++i)
        catalogue += "\nmsgctxt \"" + OffsetText(Program().offsets[i]) + "\"\nmsgid \"" + english[i] +
                     "\"\nmsgstr \"" + translations[i] + "\"\n";
    const po::PoReadResult read = po::ReadPo(catalogue);
    ASSERT_FALSE(read.error) << read.error->message;
    const PatchedProgram patched = PatchProgram(Program().bytes, read.file, "'GAME.EXE'");
    // The streamed message is evaluated only when the assertion fails, and then there is a first
    // fault to index.
    ASSERT_EQ(patched.faults.size(), 0u) << patched.faults[0].message;
    // Import relies on both programs matching outside their strings, so that is checked before any
    // entry is read back.
    ASSERT_EQ(ProgramDifference(Program().bytes, patched.bytes, 3, "'EN'", "'RU'"), std::nullopt);
    for (std::size_t i = 0; i < english.size(); ++i) {
        const po::PoEntry entry = ImportedProgramEntry(Program().bytes, patched.bytes, {Program().offsets[i], english[i].size()});
        EXPECT_EQ(entry.translation.text, translations[i]) << english[i];
        EXPECT_FALSE(entry.Fuzzy());
    }

    // A translation whose directives are not the English's is kept, fuzzy.
    std::string dropped = patched.bytes;
    // The explicit length 4 takes in the 0 byte, which ends the string after "Qp.". The next line
    // clears the other ten of the 14 bytes, so no leftover English follows the end.
    dropped.replace(Program().offsets[2], 4, std::string("Qp.\0", 4));
    dropped.replace(Program().offsets[2] + 4, 10, std::string(10, '\0'));
    const po::PoEntry fuzzy = ImportedProgramEntry(Program().bytes, dropped, {Program().offsets[2], 14});
    EXPECT_EQ(fuzzy.translation.text, "Ур.");
    EXPECT_TRUE(fuzzy.Fuzzy());
    // The order is fixed: the room first, then what is wrong, then why the entry stays fuzzy.
    EXPECT_EQ(fuzzy.translatorComments,
              (std::vector<std::string>{"room: 14 bytes", "printf directives none where the English has %d %s",
                                        "kept fuzzy: msgfmt --check refuses the entry as it is"}));
}

TEST(ProgramCatalogue, ProgramsThatAreNoTranslationAreRefusedWithTheFirstDifference)
{
    const std::string& english = Program().bytes;
    const std::size_t yes = Program().offsets[1];
    struct Case {
        const char* name;
        std::string translated;
        std::optional<std::string> difference;
    };
    std::string code = english, junk = english, longer = english;
    // Offset 0x20 lies before the planted strings, so no translation could account for a change
    // there.
    code[0x20] = '\x90';
    // The translation is "D", ended at 0x3D. The X at 0x3E is still inside the room of "Yes", but
    // after an end only 0 bytes may follow.
    junk.replace(yes, 3, std::string("D\0X", 3));
    // The first three letters fit the room at 0x3C to 0x3E, so the first difference is the n
    // (0x6E) on the terminator at 0x3F.
    longer.replace(yes, 4, "Nein"); // over the 0 byte
    const Case kCases[] = {
        {"the same program", english, std::nullopt},
        {"another size", english + "x", "'RU' is no translation of 'EN': it has 513 bytes, not 512"},
        {"a byte of code", code, "'RU' is no translation of 'EN': they differ at 0x00000020, outside the strings "
                                 "(0x90 where the English has 0xB8)"},
        {"a byte after a translation's end", junk,
         "'RU' is no translation of 'EN': they differ at 0x0000003E (0x58 after the end of the translation of "
         "the string at 0x0000003C)"},
        {"a translation over its 0 byte", longer,
         "'RU' is no translation of 'EN': they differ at 0x0000003F, outside the strings (0x6E where the English "
         "has 0x00)"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ProgramDifference(english, c.translated, 3, "'EN'", "'RU'"), c.difference) << c.name;
}

} // namespace
} // namespace krlc::translation
