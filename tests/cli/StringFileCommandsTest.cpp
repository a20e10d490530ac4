// krlc-cli run from outside: unpack and pack: the game's string file and its dump, round trips and
// hostile files.
#include "ProgramSupport.h"

namespace krlc::program_test {
namespace {

// The game's string file: unpack and pack. The dumps are written by hand;
// the string files are made by pack (the game module's tests check its
// bytes against files assembled by hand).
const ProgramCase StringFileCases[] = {
    {.name = "PackRefusesEveryFaultAndKeepsTheEarlierFile",
     .arguments = {"pack", "-e", "utf-8", "-o", "STRINGS.PAK", "strings-faults-utf8.dump"},
     .placed = {"strings-faults-utf8.dump", "earlier.pak:STRINGS.PAK"},
     .status = 2,
     .standardError =
         "krlc-cli: strings-faults-utf8.dump:2:4: warning: 'Ё' (byte 0xA8) has no code in the Latin coding; the "
         "game shows '?'; --fold writes 'Е'\n"
         "krlc-cli: strings-faults-utf8.dump:2:8: warning: '…' (byte 0x85) is not drawn by the game; --fold writes "
         "'...'\n"
         "krlc-cli: strings-faults-utf8.dump:2:13: 'н' (byte 0xED) would change the game's markup: recoded, the "
         "game reads the code '\\m'\n"
         "krlc-cli: strings-faults-utf8.dump:3:8: 'О' (byte 0xCE) would change the game's markup: recoded, the "
         "game reads the code '@GS80'\n"
         "krlc-cli: strings-faults-utf8.dump:3:13: '|' inside a string: the game ends the string there\n"
         "krlc-cli: strings-faults-utf8.dump:4:1: string 1 comes after string 1 (out of order or twice)\n"
         "krlc-cli: nothing was written to 'STRINGS.PAK' (4 faults)\n",
     .files = {{"STRINGS.PAK", "@earlier.pak"}}},
    // Folding mends the letters without a code and the ellipsis; the columns
    // after the ellipsis are still those of the text as written.
    {.name = "PackFoldsAndNamesColumnsAsWritten",
     .arguments = {"pack", "-e", "utf-8", "-f", "-o", "STRINGS.PAK", "strings-faults-utf8.dump"},
     .placed = {"strings-faults-utf8.dump"},
     .status = 2,
     .standardError =
         "krlc-cli: strings-faults-utf8.dump:2:13: 'н' (byte 0xED) would change the game's markup: recoded, the "
         "game reads the code '\\m'\n"
         "krlc-cli: strings-faults-utf8.dump:3:8: 'О' (byte 0xCE) would change the game's markup: recoded, the "
         "game reads the code '@GS80'\n"
         "krlc-cli: strings-faults-utf8.dump:3:13: '|' inside a string: the game ends the string there\n"
         "krlc-cli: strings-faults-utf8.dump:4:1: string 1 comes after string 1 (out of order or twice)\n"
         "krlc-cli: nothing was written to 'STRINGS.PAK' (4 faults)\n",
     .files = {{"STRINGS.PAK", nullptr}}},
    {.name = "PackOfTextThatIsNotInWindows1251",
     .arguments = {"pack", "-e", "utf-8", "-o", "STRINGS.PAK"},
     .standardInput = "block: 0001; 1 strings.\n0: \u2713\n",
     .status = 2,
     .standardError = "krlc-cli: <stdin>:2:4: '\u2713' (U+2713) is not in Windows-1251; nothing was written\n",
     .files = {{"STRINGS.PAK", nullptr}}},
    // What the game shows as '?' is packed as it is, with a warning each.
    {.name = "PackWarnsOfWhatTheGameShowsAsQuestionMarks",
     .arguments = {"pack", "-e", "utf-8", "-o", "STRINGS.PAK"},
     .standardInput = "block: 0001; 1 strings.\n0: «Йод» \\xE0 \\\\\\xED\n",
     .status = 1,
     .standardError =
         "krlc-cli: <stdin>:2:4: warning: '«' (byte 0xAB) is not drawn by the game; --fold writes '\"'\n"
         "krlc-cli: <stdin>:2:5: warning: 'Й' (byte 0xC9) has no code in the Latin coding; the game shows '?'; "
         "--fold writes 'И'\n"
         "krlc-cli: <stdin>:2:8: warning: '»' (byte 0xBB) is not drawn by the game; --fold writes '\"'\n"
         "krlc-cli: <stdin>:2:10: warning: \\xE0 packs byte 0xE0 as it is: the game would show '?'\n"
         "krlc-cli: <stdin>:2:17: warning: \\xED packs byte 0xED as it is: after the backslash, no code the game "
         "knows\n"},
    {.name = "UnpackOfADamagedFile",
     .arguments = {"unpack", "damaged.pak"},
     .placed = {"damaged.pak"},
     .status = 2,
     .standardError = "krlc-cli: cannot read 'damaged.pak' as the game's string file: byte 0: 32767 nodes and the "
                      "block count need 131072 bytes, the file has 4\n"},
    {.name = "UnpackNeverWritesItsInput",
     .arguments = {"unpack", "-o", "damaged.pak", "damaged.pak"},
     .placed = {"damaged.pak"},
     .status = 2,
     .standardError = "krlc-cli: cannot read 'damaged.pak' as the game's string file: byte 0: 32767 nodes and the "
                      "block count need 131072 bytes, the file has 4\n",
     .files = {{"damaged.pak", "@damaged.pak"}}},
    {.name = "PackNeedsItsOutput",
     .arguments = {"pack", "strings-en.dump"},
     .status = 2,
     .standardError = "krlc-cli: pack needs -o PAK, the string file to write (see 'krlc-cli pack --help')\n"},
    // check knows the dump by its first line and finds what pack refuses, at
    // the same places; '|' is one the game does not draw.
    {.name = "CheckOfADumpPlacesFaultsWherePackDoes",
     .arguments = {"check", "-e", "utf-8", "strings-faults-utf8.dump"},
     .placed = {"strings-faults-utf8.dump"},
     .status = 1,
     .standardOutput =
         "strings-faults-utf8.dump:2:4: no-code: 'Ё' (byte 0xA8) has no code in the Latin coding; the game "
         "shows '?'; --fold writes 'Е'\n"
         "strings-faults-utf8.dump:2:8: undrawable: '…' (byte 0x85) is not drawn by the game; --fold writes '...'\n"
         "strings-faults-utf8.dump:2:13: markup: 'н' (byte 0xED) would change the game's markup: recoded, the "
         "game reads the code '\\m'\n"
         "strings-faults-utf8.dump:3:8: markup: 'О' (byte 0xCE) would change the game's markup: recoded, the "
         "game reads the code '@GS80'\n"
         "strings-faults-utf8.dump:3:13: undrawable: '|' (byte 0x7C) is not drawn by the game\n"
         "strings-faults-utf8.dump:4:1: layout: string 1 comes after string 1 (out of order or twice)\n",
     .standardError = "6 findings in 1 file\n"},
    // --dump: a dump even without its first lines; its layout still counts.
    {.name = "CheckOfADumpByTheOption",
     .arguments = {"check", "--dump"},
     .standardInput = "\n0: \xCF\xF0\xE8\xE2\xE5\xF2\n",
     .status = 1,
     .standardOutput = "<stdin>:2:1: layout: a string before the first block line\n",
     .standardError = "1 finding in 1 file\n"},
    {.name = "CheckOfADumpWithInvalidUtf8",
     .arguments = {"check", "-e", "utf-8"},
     .standardInput = "block: 0001; 1 strings.\n0: \xD0\x9F\xD0 \n",
     .status = 2,
     .standardError = "krlc-cli: <stdin>:2:5: invalid UTF-8: sequence 0xD0 is cut short by 0x20; standard input is "
                      "not checked\n0 findings in 1 file\n"},
    {.name = "CheckOfADumpIsNoCheckOfACatalogue",
     .arguments = {"check", "--dump", "--po", "ru.po"},
     .status = 2,
     .standardError = "krlc-cli: --dump and --po do not go together: a PO file is no dump (see 'krlc-cli check "
                      "--help')\n"},
    {.name = "UnpackTakesOneFile",
     .arguments = {"unpack", "a.pak", "b.pak"},
     .status = 2,
     .standardError = "krlc-cli: unpack takes exactly one PAK, not 2 (see 'krlc-cli unpack --help')\n"},
};

INSTANTIATE_TEST_SUITE_P(KrlcCliStringFile, ProgramRun, testing::ValuesIn(StringFileCases),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

// Unpack gives back the text that was packed, byte for byte: raw (the English
// original: spaces at the ends, markup, a backslash before n, an empty
// string) and recoded from UTF-8 (a Russian translation).
TEST(KrlcCliStringFile, PackThenUnpackGivesTheTextBack)
{
    Folder folder;
    folder.Place("strings-en.dump");
    folder.Place("strings-ru-utf8.dump");

    const Result packedEnglish = folder.Run({"pack", "--raw", "-o", "EN.PAK", "strings-en.dump"});
    ASSERT_EQ(packedEnglish.status, 0) << packedEnglish.Describe();
    const Result english = folder.Run({"unpack", "--raw", "EN.PAK"});
    EXPECT_EQ(english.status, 0) << english.Describe();
    EXPECT_EQ(english.output, Fixture("strings-en.dump"));

    const Result packedRussian = folder.Run({"pack", "-e", "utf-8", "-o", "RU.PAK", "strings-ru-utf8.dump"});
    ASSERT_EQ(packedRussian.status, 0) << packedRussian.Describe();
    const Result russian = folder.Run({"unpack", "-e", "utf-8", "-o", "ru.txt", "RU.PAK"});
    EXPECT_EQ(russian.status, 0) << russian.Describe();
    EXPECT_EQ(folder.Read("ru.txt"), Fixture("strings-ru-utf8.dump"));

    // The Russian file holds the Latin coding, markup untouched: its raw dump says so.
    const Result latin = folder.Run({"unpack", "--raw", "RU.PAK"});
    EXPECT_NE(latin.output.find("1: \\mObhrnj @GS8 ckZqhr:\\nBepechq(!"), std::string::npos) << latin.output;
}

// README's steps for translators, as a new translator takes them: unpack the
// English, translate a copy in an editor that saves CR LF and a byte-order
// mark, check it, pack it. A clean translation gives no finding, with the
// game's font too; the English itself, checked as the game gets it, neither.
TEST(KrlcCliStringFile, CheckOfATranslationAsTheReadmeTellsIt)
{
    Folder folder;
    folder.Write("FONT.SYS", TestFont(127));
    folder.Write("en.dump", "strings.pak: 2 string blocks.\n"
                            "\n"
                            "block: 0001; 6 strings.\n"
                            "0: You see \n"
                            "1:  and \n"
                            "2: \\mThe scroll reads:\\nBeware!\n"
                            "3: \n"
                            "4: @GS8, you came?\\n\\n\n"
                            "5: Red\\1 and blue\\2\\m\n"
                            "\n"
                            "block: 0e01; 2 strings.\n"
                            "0: a_sword&swords\n"
                            "1: Hello, @GS8.\\pNext\\P\n");
    ASSERT_EQ(folder.Run({"pack", "--raw", "-o", "STRINGS.PAK", "en.dump"}).status, 0);

    const Result unpacked = folder.Run({"unpack", "--raw", "-e", "utf-8", "-o", "english.txt", "STRINGS.PAK"});
    ASSERT_EQ(unpacked.status, 0) << unpacked.Describe();
    const std::vector<std::string> translations = {
        "Ты видишь ", " и ", "\\mСвиток гласит:\\nБерегись!", "", "@GS8 Имя, ты пришел?\\n\\n",
        "Красный\\1 и синий\\2\\m", "меч&мечи", "Привет, @GS8.\\pДалее\\P"};
    std::string russian = "\xEF\xBB\xBF";
    std::istringstream english(folder.Read("english.txt"));
    std::size_t next = 0;
    for (std::string line; std::getline(english, line);) {
        const std::size_t colon = line.find(": ");
        if (!line.empty() && line[0] >= '0' && line[0] <= '9' && colon != std::string::npos) {
            ASSERT_LT(next, translations.size()) << line;
            line = line.substr(0, colon + 2) + translations[next++];
        }
        russian += line + "\r\n";
    }
    EXPECT_EQ(next, translations.size());
    folder.Write("russian.txt", russian);

    for (const std::vector<std::string>& check :
         {std::vector<std::string>{"check", "-e", "utf-8", "russian.txt"},
          std::vector<std::string>{"check", "-e", "utf-8", "--font", "FONT.SYS", "russian.txt"},
          std::vector<std::string>{"check", "-e", "utf-8", "--font", "FONT.SYS", "--area", "conversation",
                                   "russian.txt"},
          std::vector<std::string>{"check", "--raw", "-e", "utf-8", "--font", "FONT.SYS", "english.txt"}}) {
        const Result checked = folder.Run(check);
        EXPECT_EQ(checked.status, 0) << check.back() << ": " << checked.Describe();
        EXPECT_EQ(checked.output, "");
        EXPECT_EQ(checked.errors, "0 findings in 1 file\n");
    }
    const Result packed = folder.Run({"pack", "-e", "utf-8", "-f", "-o", "RU.PAK", "russian.txt"});
    EXPECT_EQ(packed.status, 0) << packed.Describe();
    EXPECT_EQ(packed.errors, "");

    // A slip of the translator's is found where it stands: the Latin 'C' of
    // "Cвиток" on line 6, column 6 (after "2: \\m").
    std::string slipped = russian;
    slipped.replace(slipped.find("Свиток"), 2, "C");
    folder.Write("slipped.txt", slipped);
    const Result slip = folder.Run({"check", "-e", "utf-8", "slipped.txt"});
    EXPECT_EQ(slip.status, 1) << slip.Describe();
    EXPECT_EQ(slip.output,
              "slipped.txt:6:6: ambiguous: 'C' (byte 0x43) reads as 'В' in the game; to-cyrillic makes it 'В'\n");
}

// The first line tells a dump, even when it arrives in pieces; --dump=no
// reads a dump as plain text.
TEST(KrlcCliStringFile, CheckKnowsADumpByItsFirstLineAsItArrives)
{
    Folder folder;
    test::Subprocess process(folder.Options({"check"}));
    ASSERT_TRUE(process.Start()) << process.Finish().Describe();
    process.Send("strings.pak: 1 str");
    process.PumpUntil([] { return false; }, 200ms);
    process.Send(test::Cp1251("ing blocks.\n\nblock: 0001; 1 strings.\n0: Привет\n"));
    const Result piped = process.Finish();
    EXPECT_EQ(piped.status, 0) << piped.Describe();
    EXPECT_EQ(piped.output, "");

    const Result plain = folder.Run({"check", "--dump=no"}, "block: 0001; 0 strings.\n");
    EXPECT_EQ(plain.status, 1) << plain.Describe();
    EXPECT_EQ(plain.output.rfind("<stdin>:1:1: ambiguous: 'b' (byte 0x62)", 0), 0u) << plain.output;
}

TEST(KrlcCliStringFile, StringsTheGameCannotReachAreAWarning)
{
    std::string dump = "block: 0002; 513 strings.\n";
    for (int i = 0; i < 513; ++i)
        dump += std::to_string(i) + ": s\n";
    Folder folder;
    folder.Write("many.txt", dump);
    const Result packed = folder.Run({"pack", "--raw", "-o", "MANY.PAK", "many.txt"});
    EXPECT_EQ(packed.status, 0) << packed.Describe();
    EXPECT_NE(packed.errors.find("warning:"), std::string::npos) << packed.errors;
    EXPECT_TRUE(folder.Exists("MANY.PAK"));
}

// unpack then pack, in each mode, of string files that hold odd strings and
// every byte a string can hold: the reader gives the same strings for the
// packed file as for the original. A file's tree holds 128 characters at
// most, so the bytes are spread over three files. 0xFF ends a string in the
// game as '|' does, so no string holds it: a file assembled by hand ends one
// there, and its string comes back as far as the 0xFF.
struct TripMode {
    const char* name;
    std::vector<std::string> options;
    bool recoded;
};

const TripMode TripModes[] = {
    {"--raw", {"--raw"}, false},
    {"recoded, Windows-1251", {}, true},
    {"recoded, -e utf-8", {"-e", "utf-8"}, true},
    {"--raw -e utf-8", {"--raw", "-e", "utf-8"}, false},
};

struct TripFile {
    std::string name;
    std::string pak;
    std::vector<std::string> stringNames; // of block 0's strings
};

struct NamedString {
    std::string name;
    std::string bytes;
};

TripFile TripFileOf(std::string name, const std::vector<NamedString>& strings)
{
    game::StringFile file{{{0x0001, {}}}};
    TripFile trip{std::move(name), {}, {}};
    for (const NamedString& string : strings) {
        file.blocks[0].strings.push_back(string.bytes);
        trip.stringNames.push_back(string.name);
    }
    const game::StringFileWriteResult written = game::WriteStringFile(file);
    EXPECT_TRUE(written.refusals.empty()) << trip.name << ": " << written.refusals.at(0).message;
    trip.pak = written.bytes;
    return trip;
}

// Each byte from `first` to `last` but '|': alone, after a backslash (inside
// a code), after a substitution; then all of them in one string.
TripFile EveryByteFile(unsigned first, unsigned last)
{
    std::vector<NamedString> strings;
    std::string all;
    char hex[8];
    for (unsigned c = first; c <= last; ++c) {
        if (c == '|')
            continue;
        std::snprintf(hex, sizeof hex, "0x%02X", c);
        const std::string byte(1, char(c));
        strings.push_back({std::string("byte ") + hex, byte});
        strings.push_back({std::string("backslash, byte ") + hex, "\\" + byte});
        strings.push_back({std::string("@GS8, byte ") + hex, "@GS8" + byte});
        all += byte;
    }
    strings.push_back({"all of them", all});
    std::snprintf(hex, sizeof hex, "0x%02X", first);
    return TripFileOf(std::string("bytes from ") + hex, strings);
}

std::string Le16(unsigned value)
{
    return {char(value & 0xFF), char(value >> 8 & 0xFF)};
}

// Leaves a, b, 0xFF and '|' (codes 00, 01, 10, 11), one block of two strings:
// "ab" 0xFF "a|", which the game reads as "ab", and "b|".
std::string PakWithAStringEndedBy0xFF()
{
    const auto node = [](unsigned character, unsigned parent, unsigned left, unsigned right) {
        return std::string{char(character), char(parent), char(left), char(right)};
    };
    std::string pak = Le16(7) + node('a', 4, 0xFF, 0xFF) + node('b', 4, 0xFF, 0xFF) + node(0xFF, 5, 0xFF, 0xFF) +
                      node('|', 5, 0xFF, 0xFF) + node(0, 6, 0, 1) + node(0, 6, 2, 3) + node(0, 0xFF, 4, 5);
    pak += Le16(1) + Le16(0x0001) + Le16(std::uint32_t(pak.size() + 8)) + Le16(0); // the directory
    pak += Le16(2) + Le16(0) + Le16(2);                                           // two strings
    pak += "\x18\xC0"; // 00 01 10 00 11: a b 0xFF a |
    pak += "\x70";      // 01 11: b |
    return pak;
}

std::vector<TripFile> TripFiles()
{
    return {
        TripFileOf("odd strings",
                   {
                       {"empty", ""},
                       {"line breaks at both ends", "\nline\n"},
                       {"only line breaks", "\n\n"},
                       {"spaces at both ends", "  two spaces  "},
                       {"one space", " "},
                       {"[MORE] codes at both ends", "\\mMore\\m"},
                       {"colours at both ends", "\\0red\\6"},
                       {"substitutions at both ends", "@GS8 meets @GI3C2"},
                       {"a substitution alone", "@GS8"},
                       {"an escaped @", "@@"},
                       {"backslashes before n, r and t", "\\n\\r\\t"},
                       {"two backslashes before n", "\\\\n"},
                       {"backslashes before a line break, a CR and a tab", "\\\n\\\r\\\t"},
                       {"a backslash at the end", "end\\"},
                       {"a backslash alone", "\\"},
                       {"a backslash, x and hex digits", "\\xE0\\x4f"},
                       {"carriage returns", "a\rb\r"},
                       {"Windows-1251 letters in a Latin-coded file", "Z\xE0 \xC0" "A"},
                       {"letters inside codes", "\\\xED\\\xE0"},
                       {"a letter that the Latin coding would make a code of", "@G\xD2"},
                       {"a letter after a substitution", "@GS8\xCE"},
                       {"signs without a code", "\xAB" "quote\xBB \xB9" "5"},
                   }),
        EveryByteFile(0x01, 0x55),
        EveryByteFile(0x56, 0xAA),
        EveryByteFile(0xAB, 0xFE),
        {"a string ended by 0xFF", PakWithAStringEndedBy0xFF(), {"ab, ended by 0xFF", "b"}},
    };
}

TEST(KrlcCliStringFile, UnpackThenPackGivesEveryStringBackInEveryMode)
{
    Folder folder;
    for (const TripFile& trip : TripFiles()) {
        const game::StringFileReadResult original = game::ReadStringFile(trip.pak);
        ASSERT_FALSE(original.error) << trip.name << ": " << original.error->message;
        bool highBytes = false; // what the game shows as '?': pack warns, exit 1
        for (const game::StringBlock& block : original.file.blocks)
            for (const std::string& string : block.strings)
                highBytes |=
                    std::any_of(string.begin(), string.end(), [](char c) { return std::uint8_t(c) >= 0x80; });
        bool cut = false; // a string with more after a 0xFF: unpack warns, exit 1
        const game::StringFileReader reader(trip.pak);
        for (std::size_t b = 0; b < reader.BlockCount(); ++b) {
            std::vector<game::StringCut> cuts;
            reader.ReadBlock(b, cuts);
            cut |= !cuts.empty();
        }
        folder.Write("original.pak", trip.pak);
        for (const TripMode& mode : TripModes) {
            SCOPED_TRACE(trip.name + ", " + mode.name);
            std::vector<std::string> unpack{"unpack", "-o", "dump.txt"}, pack{"pack", "-o", "packed.pak"};
            unpack.insert(unpack.end(), mode.options.begin(), mode.options.end());
            pack.insert(pack.end(), mode.options.begin(), mode.options.end());
            unpack.push_back("original.pak");
            pack.push_back("dump.txt");
            fs::remove(folder.Path("packed.pak"));
            const Result unpacked = folder.Run(unpack);
            ASSERT_EQ(unpacked.status, cut ? 1 : 0) << unpacked.Describe();
            EXPECT_EQ(unpacked.errors.find("warning: string 0001:0 is cut at byte 0xFF") != std::string::npos, cut)
                << unpacked.errors;
            const Result packed = folder.Run(pack);
            ASSERT_EQ(packed.status, mode.recoded && highBytes ? 1 : 0) << packed.Describe();
            EXPECT_EQ(packed.errors.find("warning:") != std::string::npos, mode.recoded && highBytes)
                << packed.errors;

            const game::StringFileReadResult back = game::ReadStringFile(folder.Read("packed.pak"));
            ASSERT_FALSE(back.error) << back.error->message;
            ASSERT_EQ(back.file.blocks.size(), original.file.blocks.size());
            for (std::size_t b = 0; b < back.file.blocks.size(); ++b) {
                const std::vector<std::string>& strings = original.file.blocks[b].strings;
                ASSERT_EQ(back.file.blocks[b].strings.size(), strings.size());
                for (std::size_t s = 0; s < strings.size(); ++s)
                    EXPECT_EQ(back.file.blocks[b].strings[s], strings[s]) << trip.stringNames.at(s);
            }
        }
    }
}

TEST(KrlcCliStringFile, AStringCutAt0xFFIsAWarning)
{
    Folder folder;
    folder.Write("EN.PAK", FixedCodePak({{0x0E01, {"Hello|", "Hello\xFF there|", "Hi\xFF|"}}}));

    const Result raw = folder.Run({"unpack", "--raw", "EN.PAK"});
    EXPECT_EQ(raw.status, 1) << raw.Describe();
    EXPECT_EQ(raw.output, "strings.pak: 1 string blocks.\n\nblock: 0e01; 3 strings.\n0: Hello\n1: Hello\n2: Hi\n");
    EXPECT_EQ(raw.errors, "krlc-cli: <stdout>:5:9: warning: string 0E01:1 is cut at byte 0xFF after 5 characters, "
                          "as the game cuts it; the 6 characters after it, up to its '|', are left out: ' there'\n");

    // Recoded, what is lost is shown as the text would show it.
    const Result recoded = folder.Run({"unpack", "-e", "utf-8", "-o", "ru.txt", "EN.PAK"});
    EXPECT_EQ(recoded.status, 1) << recoded.Describe();
    EXPECT_EQ(recoded.errors, "krlc-cli: ru.txt:5:9: warning: string 0E01:1 is cut at byte 0xFF after 5 characters, "
                              "as the game cuts it; the 6 characters after it, up to its '|', are left out: "
                              "' фиете'\n");
    EXPECT_EQ(folder.Read("ru.txt"), "strings.pak: 1 string blocks.\n\nblock: 0e01; 3 strings.\n"
                                     "0: Иеммп\n1: Иеммп\n2: "
                                     "Ий\n");
}

// A file made to fill memory: a two-character tree ('a' 0, '|' 1), `names`
// directory entries for one block of `count` strings, all at one string of
// `characters` 'a', and then zeros up to `size` bytes.
std::string SharedBlockPak(std::size_t names, std::size_t count, std::size_t characters, std::size_t size = 0)
{
    using game::test::Node;
    using game::test::U16;
    using game::test::U32;
    std::string file = U16(3) + Node('a', 2, 0xFF, 0xFF) + Node('|', 2, 0xFF, 0xFF) + Node(0, 0xFF, 0, 1);
    file += U16(unsigned(names));
    const std::size_t block = file.size() + 6 * names;
    for (std::size_t i = 0; i < names; ++i)
        file += U16(unsigned(i)) + U32(std::uint32_t(block));
    file += U16(unsigned(count)) + std::string(2 * count, '\0');
    file += std::string(characters / 8, '\0') + char(0x80 >> characters % 8);
    file.resize(std::max(size, file.size()), '\0');
    return file;
}

// A catalogue for the files above: string 0000:0 translated.
std::string OneTranslation()
{
    return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
           "msgctxt \"0000:0\"\nmsgid \"a\"\nmsgstr \"\u0444\"\n";
}

// Files under 1 MB that claim terabytes of text, or hold as many strings or
// as much text as such a file can: every command that reads a string file
// stays within 200 MB of address space, never dies, and either refuses the
// file before writing anything or writes all of it.
TEST(KrlcCliStringFile, HostileFilesTakeBoundedMemory)
{
    SKIP_ON_WINDOWS("RLIMIT_AS");
    if (AddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space";
    Folder folder;
    // 65,535 names for a block of 65,535 strings of 511 characters: 2.2 TB claimed in 0.5 MB.
    folder.Write("bomb.pak", SharedBlockPak(65535, 65535, 511));
    // 980,000 strings of one character; 13,500 of 511 (6.9 MB of text).
    folder.Write("many.pak", SharedBlockPak(49, 20000, 1, 1'000'000));
    folder.Write("long.pak", SharedBlockPak(15, 900, 511, 1'000'000));
    folder.Write("ru.po", OneTranslation());
    ASSERT_LT(fs::file_size(folder.Path("bomb.pak")), 600'000u);
    ASSERT_LT(fs::file_size(folder.Path("many.pak")), 1u << 20);

    const std::vector<std::vector<std::string>> commands = {
        {"unpack", "-o", "-", "FILE"},
        {"po-template", "-o", "-", "FILE"},
        {"po-import", "-o", "-", "FILE", "FILE"},
        {"pack", "--po", "ru.po", "--source", "FILE", "-o", "-"},
    };
    for (const std::vector<std::string>& command : commands)
        for (const char* file : {"bomb.pak", "many.pak", "long.pak"}) {
            std::vector<std::string> arguments = command;
            std::replace(arguments.begin(), arguments.end(), std::string("FILE"), std::string(file));
            const bool refused = std::string_view(file) == "bomb.pak";
            if (refused) // into a file that is there already
                std::replace(arguments.begin(), arguments.end(), std::string("-"), std::string("out"));
            SCOPED_TRACE(arguments[0] + " " + file);
            folder.Write("out", "earlier");

            test::SubprocessOptions options = folder.Options(arguments);
            options.standardOutput = ChildStream::Discarded();
            options.beforeExec = AddressSpaceOf(200 << 20);
            const Result result = test::RunSubprocess(std::move(options));
            EXPECT_EQ(result.signal, 0) << result.Describe() << ' ' << result.errors.substr(0, 400);
            EXPECT_EQ(result.status, refused ? 2 : 0) << result.Describe() << ' ' << result.errors.substr(0, 400);
            EXPECT_LT(result.maxResidentKiB, 200 * 1024) << "the program's peak, KiB";
            if (refused) {
                EXPECT_NE(result.errors.find("as the game's string file: block 0000, string 2049, byte 397326: "
                                             "the strings up to here need at least 131200 bytes"),
                          std::string::npos)
                    << result.errors;
                EXPECT_EQ(result.outputSize, 0u);
            } else {
                EXPECT_GT(result.outputSize, 500'000u);
            }
            EXPECT_EQ(folder.Read("out"), "earlier");
            EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"bomb.pak", "long.pak", "many.pak", "out", "ru.po"}));
        }
}

// The check of a dump keeps no more than a line and the findings of a piece:
// each letter a finding, 1.8 million in 200,000 strings or 3 million in one
// string, checked in 200 MB of address space, from a file and through a pipe
// (held whole there, as pack holds it).
TEST(KrlcCliStringFile, CheckOfADumpTakesBoundedMemory)
{
    SKIP_ON_WINDOWS("RLIMIT_AS");
    if (AddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space";
    std::string many = "strings.pak: 4 string blocks.\n";
    for (std::size_t b = 0; b < 4; ++b) {
        many += "\nblock: 000" + std::to_string(b) + "; 50000 strings.\n";
        for (std::size_t s = 0; s < 50'000; ++s)
            many += std::to_string(s) + ": " + std::string(9, '\xC9') + "\n"; // Й
    }
    const std::string longString = "block: 0001; 1 strings.\n0: " + std::string(3'000'000, '\xC9') + "\n";
    const struct {
        const char* name;
        const std::string& dump;
        std::uint64_t findings;
    } rows[] = {{"many strings", many, 1'800'000}, {"one long string", longString, 3'000'000}};
    Folder folder;
    for (const auto& row : rows) {
        folder.Write("big.dump", row.dump);
        for (const bool piped : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (piped ? " through a pipe" : " in a file"));
            test::SubprocessOptions options = folder.Options({"check", piped ? "-" : "big.dump"});
            if (piped)
                options.input = row.dump;
            options.standardOutput = ChildStream::Discarded();
            options.beforeExec = AddressSpaceOf(200 << 20);
            const Result result = test::RunSubprocess(std::move(options));
            EXPECT_EQ(result.signal, 0) << result.Describe();
            EXPECT_EQ(result.status, 1) << result.Describe() << result.errors;
            EXPECT_EQ(result.errors, std::to_string(row.findings) + " findings in 1 file\n");
            EXPECT_LT(result.maxResidentKiB, 200 * 1024) << "the program's peak, KiB";
            EXPECT_GT(result.outputSize, row.findings * 100);
        }
    }
}

// Memory that runs out is an error like any other: no abort, and the file
// the output was to replace is as it was.
TEST(KrlcCliStringFile, RunningOutOfMemoryIsAnError)
{
    SKIP_ON_WINDOWS("RLIMIT_AS");
    if (AddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space";
    Folder folder;
    // pack --po holds the 980,000 strings of the English file at once: some 80 MB.
    folder.Write("many.pak", SharedBlockPak(49, 20000, 1, 1'000'000));
    folder.Write("ru.po", OneTranslation());
    folder.Write("out.pak", "earlier");
    const Result result = folder.Run({"pack", "--po", "ru.po", "--source", "many.pak", "-o", "out.pak"},
                                     RunOptions{.beforeExec = AddressSpaceOf(40 << 20)});
    EXPECT_EQ(result.signal, 0) << result.Describe();
    EXPECT_EQ(result.status, 2) << result.Describe();
    EXPECT_EQ(result.errors, "krlc-cli: out of memory\n");
    EXPECT_EQ(folder.Read("out.pak"), "earlier");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"many.pak", "out.pak", "ru.po"}));
}

} // namespace
} // namespace krlc::program_test
