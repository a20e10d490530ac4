// krlc-cli in the user's language: the same runs in English and in Russian.
// What scripts parse (standard output, FILE:LINE:COLUMN: and the finding
// kinds, the exit status) is the same in both; only the words differ.
#include "ProgramSupport.h"

#include "PictureBytes.h"
#include <regex>

namespace krlc::program_test {
namespace {

// One run of the program with what it must say in each language. The rows of the table below fill
// the fields by position, so a field added in the middle shifts every value after it; the two last
// ones have defaults because many rows leave them out.
struct LanguageCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    std::string name;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> files; // written in the folder first
    // True gives the child a closed descriptor instead of an empty input; such a row is skipped on
    // Windows.
    bool closedInput = false;
    // One field serves both languages, since the exit status must not depend on the words: in the
    // rows below 0 is a run with nothing to report, 1 a run with findings and 2 one that could not
    // do what was asked.
    int status = 0;
    // Compared whole, not searched: an empty string demands that the run wrote nothing to standard
    // error, as the help rows do.
    std::string english; // standard error
    std::string russian;
    // Words on standard output (help, listings, findings): each language's
    // part of it, found in it; the rest is then not compared across languages.
    // Empty: what scripts read of standard output is the same in every language.
    std::string englishOutput = {};
    // Fill this together with englishOutput or leave both empty. With only the English part set,
    // the Russian runs would be compared just with each other, and a text left in English would
    // pass.
    std::string russianOutput = {};
};

// GoogleTest finds this by the type's namespace and prints a row with it; without it a failing row
// would be shown as the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const LanguageCase& c)
{
    return out << c.name;
}

// A way to ask for a language, tied to the expectations that go with it. The pointers to members
// let one loop serve every row, and several environments can share the same expected text.
struct Language {
    const char* name;
    // Added to the environment of the child alone; the test's own process keeps its language. The
    // value is optional because a variable named without a value is not the same as one set to an
    // empty string.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // Also tells which language this is: the tests below compare it with &LanguageCase::english
    // and take anything else for Russian.
    std::string LanguageCase::*errors;
    std::string LanguageCase::*outputWords;
};

// gettext's ways to ask for Russian without a Russian locale on the machine:
// LANGUAGE counts whenever the locale is not C. LC_ALL=C is English for
// scripts even then.
const std::vector<Language>& Languages()
{
    // The order counts: the first row's output is what the later ones are compared with. In the
    // last row gettext reads a list in order of preference, and for ru_RU it also tries plain ru,
    // so a catalogue for the bare language is found for a user who names the country too.
    static const std::vector<Language> languages = {
        {"C", {{"LC_ALL", "C"}, {"LANGUAGE", "ru"}}, &LanguageCase::english, &LanguageCase::englishOutput},
        {"C.UTF-8", {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", std::nullopt}}, &LanguageCase::english, &LanguageCase::englishOutput},
        {"LANGUAGE=ru", {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "ru"}}, &LanguageCase::russian, &LanguageCase::russianOutput},
        {"LANGUAGE=ru_RU:en", {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "ru_RU:en"}}, &LanguageCase::russian, &LanguageCase::russianOutput},
    };
    return languages;
}

// Windows speaks the user's interface language, which Wine takes from the
// locale: the catalogue compiled into the program is tested end to end.
const std::vector<Language>& WindowsLanguages()
{
    // Built once, on the first call, because its length depends on the machine: one row, or two
    // where a Russian environment can be had. Later calls return the same list, so references to
    // it stay valid.
    static const std::vector<Language> languages = [] {
        std::vector<Language> list = {{"C.UTF-8", {}, &LanguageCase::english, &LanguageCase::englishOutput}};
        // Without that environment the list is English alone and a loop over it would pass without
        // a word of Russian tried, which is why the tests call SkipWithoutRussianWindows first.
        if (const auto russian = RussianWindowsEnvironment())
            list.push_back({"ru_RU.UTF-8", *russian, &LanguageCase::russian, &LanguageCase::russianOutput});
        return list;
    }();
    return languages;
}

// The list for the system that the program under test runs on. It is never empty, so front() may
// be used on it.
const std::vector<Language>& LanguagesOfTheTarget()
{
    return OnWindows() ? WindowsLanguages() : Languages();
}

// GTEST_SKIP contains a return, so it needs a function that returns void, and it leaves only this
// one: the caller's body goes on, with the English row alone in its list, and the test is reported
// as skipped unless something in it fails.
void SkipWithoutRussianWindows()
{
    if (OnWindows() && !RussianWindowsEnvironment())
        GTEST_SKIP() << "KRLC_CLI_LOCPATH names no folder with the locale ru_RU.UTF-8 for Wine";
}

// What a script reads of standard output: a finding up to its kind,
// "FILE:LINE:COLUMN: KIND:" (its words follow the language), any other line whole.
std::string ScriptPart(const std::string& output)
{
    // Static because building a regex is slow and this runs for each output compared. The group
    // ends at the colon after the kind, and the kind may hold only small letters and hyphens, so a
    // line of another form does not match and is kept whole.
    static const std::regex finding("^(.*:[0-9]+:[0-9]+: [a-z][a-z-]*:) .*");
    std::string kept;
    // There is no step in the loop's head: begin moves past each line break at the end of the
    // body. Empty output gives an empty result.
    for (std::size_t begin = 0; begin < output.size();) {
        // find gives npos for a last line without a line break; min turns that into the end of the
        // text, so the line is still taken and the loop then ends.
        const std::size_t end = std::min(output.find('\n', begin), output.size());
        const std::string line = output.substr(begin, end - begin);
        std::smatch match;
        // For example 'a.txt:1:2: undrawable: tab (byte 0x09) is not drawn by the game' is cut to
        // 'a.txt:1:2: undrawable:', which its Russian counterpart gives too.
        kept += std::regex_match(line, match, finding) ? match[1].str() : line;
        // Added to each line, also to a last one that had none, so a missing final line break
        // makes no difference to the comparison.
        kept += '\n';
        begin = end + 1;
    }
    return kept;
}

// Adds nothing to the fixture; it gives the suite its name and its parameter type.
class InTheUsersLanguage : public testing::TestWithParam<LanguageCase> {};

// Each row is a test of its own, but the languages are a loop inside it, because the output of one
// language has to be held against that of another.
TEST_P(InTheUsersLanguage, SaysItInWordsOnlyAndKeepsWhatScriptsRead)
{
    SkipWithoutRussianWindows();
    const LanguageCase& c = GetParam();
    if (c.closedInput)
        SKIP_ON_WINDOWS("closed descriptors");
    // The first run's result, kept only when the row gives no words for standard output; in a row
    // that does, it stays empty.
    std::optional<Result> first;
    for (const Language& language : LanguagesOfTheTarget()) {
        SCOPED_TRACE(language.name);
        // A new folder for each language: a file written by one run, such as the RU.PAK of
        // PackSummary, cannot be met by the next.
        Folder folder;
        for (const auto& [name, bytes] : c.files)
            folder.Write(name, bytes);
        test::SubprocessOptions options = folder.Options(c.arguments);
        // Appended to what the folder's options already hold, not put in their place.
        for (const auto& setting : language.environment)
            options.environment.push_back(setting);
        if (c.closedInput)
            options.standardInput = ChildStream::Closed();
        const Result result = test::RunSubprocess(std::move(options));
        EXPECT_EQ(result.status, c.status) << result.Describe();
        EXPECT_EQ(result.errors, c.*language.errors);
        // Three cases: the row gives words for this language, and they must be found somewhere in
        // the output; it gives none and an earlier run exists, and the parts for scripts must
        // agree; or this is the first such run, and it is kept for the others.
        if (const std::string& words = c.*language.outputWords; !words.empty())
            EXPECT_NE(result.output.find(words), std::string::npos) << result.output;
        else if (first)
            EXPECT_EQ(ScriptPart(result.output), ScriptPart(first->output))
                << "what scripts read of standard output differs from " << LanguagesOfTheTarget().front().name;
        else
            first = result;
    }
}

// One finding per 'Ё'; the plural forms as each language has them.
std::string Findings(int count)
{
    // The bytes are Windows-1251, where 0xA8 is 'Ё', and stand on one line: Findings(5) is five of
    // them and a line break. The parentheses matter, since braces would make a string of two
    // characters, the count and the byte.
    return std::string(std::size_t(count), '\xA8') + '\n';
}

// Names one file count times. The program counts each mention as a file, so 21 mentions of a file
// with one finding give '21 findings in 21 files' without 21 files being written.
std::vector<std::string> CheckTimes(int count, const std::string& name)
{
    std::vector<std::string> arguments{"check"};
    arguments.insert(arguments.end(), std::size_t(count), name);
    return arguments;
}

// A font of two glyphs, 6 rows of one byte, both 5 pixels wide.
std::string TwoGlyphFont()
{
    // The function is asked for a glyph's width and ignores which glyph it is; FontInfo shows the
    // result as '0x00:   5   5'.
    return game::test::LetterAFont(2, [](unsigned) { return 5; });
}

// Two 8-bit pictures with headers, in a file whose name the game gives palette 2.
std::string TwoPictures()
{
    // The sizes are 1 x 1 and 2 x 1. The palette is not in these bytes: it comes from the name
    // OPBTN.GR that the PictureInfo row gives the file.
    return game::test::GrFile({game::test::Bits8Picture(1, 1, {9}), game::test::Bits8Picture(2, 1, {4, 5})});
}

// The counts 0, 1, 2, 5 and 21 are chosen for the plural forms. Russian has one form for 1 and 21,
// another for 2 and a third for 0 and 5, while English sets only 1 apart; 21 is thus where the two
// disagree, and a rule borrowed from English would fail there. The rows after them take at least
// one message from each part of the program. The function at the end turns a row's name into the
// test's name.
INSTANTIATE_TEST_SUITE_P(
    Messages, InTheUsersLanguage,
    testing::Values(
        LanguageCase{"OneFindingInOneFile", {"check", "a.txt"}, {{"a.txt", Findings(1)}}, false, 1,
                     "1 finding in 1 file\n", "1 находка в 1 файле\n"},
        LanguageCase{"TwoFindingsInTwoFiles", {"check", "a.txt", "b.txt"},
                     {{"a.txt", Findings(1)}, {"b.txt", Findings(1)}}, false, 1,
                     "2 findings in 2 files\n", "2 находки в 2 файлах\n"},
        LanguageCase{"FiveFindings", {"check", "a.txt"}, {{"a.txt", Findings(5)}}, false, 1,
                     "5 findings in 1 file\n", "5 находок в 1 файле\n"},
        LanguageCase{"TwentyOneFindingsInTwentyOneFiles", CheckTimes(21, "a.txt"), {{"a.txt", Findings(1)}}, false, 1,
                     "21 findings in 21 files\n", "21 находка в 21 файле\n"},
        LanguageCase{"NothingFound", {"check", "a.txt"}, {{"a.txt", "\xCC\xE8\xF0\n"}}, false, 0,
                     "0 findings in 1 file\n", "0 находок в 1 файле\n"},
        // The layers' own words: findings (stable up to the kind) and the
        // readers' errors of the game's files and of catalogues.
        LanguageCase{"WordsTooWide", {"check", "--font", "FONT.SYS", "--area", "conversation", "a.txt"},
                     {{"FONT.SYS", TestFont(0x60)},
                      {"a.txt", test::Cp1251("ДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННОЕ СЛОВО\r\n"
                                             "И ДЛИННОЕСЛОВОДЛИННОЕСЛОВОДЛИННОЕСЛОВО\r\n")}},
                     false, 1, "2 findings in 1 file\n", "2 находки в 1 файле\n",
                     "a.txt:1:1: too-wide: the word 'ДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННЮ'... is 170 pixels wide, more than a line of "
                     "the conversation (160); the game cuts it\n"
                     "a.txt:2:3: too-wide: the word 'ДЛИННОЕСЛОВОДЛИННОЕСЛОВО'... is 180 pixels wide, more than a line of "
                     "the conversation (160); the game cuts it\n",
                     "a.txt:1:1: too-wide: слово 'ДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННЮ'... шириной 170 пикселей — больше строки "
                     "области conversation (160); игра его обрежет\n"
                     "a.txt:2:3: too-wide: слово 'ДЛИННОЕСЛОВОДЛИННОЕСЛОВО'... шириной 180 пикселей — больше строки "
                     "области conversation (160); игра его обрежет\n"},
        // The text layer's words inside them: a character's name, a UTF-8 fault.
        LanguageCase{"NamedCharacter", {"check", "t.txt"}, {{"t.txt", "\xCC\t\xE8\r\n"}}, false, 1,
                     "1 finding in 1 file\n", "1 находка в 1 файле\n",
                     "t.txt:1:2: undrawable: tab (byte 0x09) is not drawn by the game\n",
                     "t.txt:1:2: undrawable: табуляция (байт 0x09): игра не рисует этот знак\n"},
        LanguageCase{"InvalidUtf8", {"to-latin", "-e", "utf-8", "c.txt", "-o", "x.out"}, {{"c.txt", "ab\xFF\n"}}, false, 2,
                     "krlc-cli: c.txt:1:3: invalid UTF-8: byte 0xFF cannot start a character; nothing was written to "
                     "'x.out'\n",
                     "krlc-cli: c.txt:1:3: неверный UTF-8: байтом 0xFF не может начинаться символ; в 'x.out' ничего не "
                     "записано\n"},
        LanguageCase{"PackOfInvalidUtf8", {"pack", "-e", "utf-8", "c.txt", "-o", "X.PAK"}, {{"c.txt", "ab\xFF\n"}}, false, 2,
                     "krlc-cli: c.txt:1:3: invalid UTF-8: byte 0xFF cannot start a character; nothing was written\n",
                     "krlc-cli: c.txt:1:3: неверный UTF-8: байтом 0xFF не может начинаться символ; ничего не записано\n"},
        LanguageCase{"StringFileCutShort", {"unpack", "BAD.PAK"}, {{"BAD.PAK", std::string("\x01\x00\x00", 3)}},
                     false, 2,
                     "krlc-cli: cannot read 'BAD.PAK' as the game's string file: byte 0: 1 nodes and the block count "
                     "need 8 bytes, the file has 3\n",
                     "krlc-cli: не удаётся прочитать 'BAD.PAK' как файл строк игры: байт 0: узлам (1) и числу блоков "
                     "нужно 8 Б, а в файле 3 Б\n"},
        LanguageCase{"FontShorterThanItsHeader", {"font", "info", "BAD.SYS"}, {{"BAD.SYS", "abc"}}, false, 2,
                     "krlc-cli: cannot use 'BAD.SYS' as the game's font: 3 bytes, fewer than the 12 of the header\n",
                     "krlc-cli: 'BAD.SYS' не подходит как шрифт игры: 3 байта — меньше 12 байтов заголовка\n"},
        LanguageCase{"PicturesPastTheEnd", {"picture", "info", "BAD.GR"}, {{"BAD.GR", std::string("\x01\x05\x00", 3)}},
                     false, 2,
                     "krlc-cli: cannot use 'BAD.GR' as the game's pictures: it claims 5 pictures, but their offsets "
                     "would end at byte 23, past the end of the file (3 bytes)\n",
                     "krlc-cli: 'BAD.GR' не подходит как файл картинок игры: по его заголовку картинок в нём 5, но их "
                     "смещения кончались бы на байте 23, за концом файла (3 Б)\n"},
        LanguageCase{"NotAPng", {"font", "import", "font.png", "-o", "NEW.SYS"}, {{"font.png", "GIF89a"}}, false, 2,
                     "krlc-cli: cannot import 'font.png': it is not a PNG file; nothing was written\n",
                     "krlc-cli: не удаётся импортировать 'font.png': это не файл PNG; ничего не записано\n"},
        LanguageCase{"CatalogueUnknownKeyword", {"check", "--po", "ru.po"},
                     {{"ru.po", "msgid \"x\"\nmsgstr \"y\"\nmsgfoo \"z\"\n"}}, false, 2,
                     "krlc-cli: ru.po:3:1: unknown keyword \"msgfoo\"\n",
                     "krlc-cli: ru.po:3:1: неизвестное ключевое слово «msgfoo»\n"},
        LanguageCase{"PackSummary", {"pack", "--po", "ru.po", "--source", "EN.PAK", "-o", "RU.PAK"},
                     {{"ru.po", Fixture("po-ru.po")}, {"EN.PAK", Fixture("po-en.pak")}}, false, 0,
                     "ru.po: 5 translated, 0 fuzzy, 2 untranslated strings\n",
                     "ru.po: переведено 5, неточных 0, 2 непереведённые строки\n"},
        LanguageCase{"UnknownCommandOfAGroup", {"font", "bogus"}, {}, false, 2,
                     "krlc-cli: unknown command 'font bogus'; font has info, export or import "
                     "(see 'krlc-cli font --help')\n",
                     "krlc-cli: неизвестная команда 'font bogus'; у font есть info, export или import "
                     "(см. 'krlc-cli font --help')\n"},
        LanguageCase{"UnknownEncoding", {"check", "-e", "koi8", "a.txt"}, {{"a.txt", "\n"}}, false, 2,
                     "krlc-cli: unknown encoding 'koi8'; use cp1251 or utf-8 (see 'krlc-cli check --help')\n",
                     "krlc-cli: неизвестная кодировка 'koi8'; используйте cp1251 или utf-8 "
                     "(см. 'krlc-cli check --help')\n"},
        LanguageCase{"ClosedStandardInput", {"check", "-"}, {}, true, 2,
                     "krlc-cli: cannot read standard input: it is closed\n0 findings in 0 files\n",
                     "krlc-cli: не удаётся прочитать стандартный ввод: он закрыт\n0 находок в 0 файлах\n"},
        LanguageCase{"OutputIsTheInput", {"to-latin", "a.txt", "-o", "a.txt"}, {{"a.txt", "\xCC\xE8\xF0\n"}}, false, 2,
                     "krlc-cli: cannot write 'a.txt': it is the input file itself\n",
                     "krlc-cli: не удаётся записать в 'a.txt': это сам входной файл\n"},
        LanguageCase{"OutputIsAnotherInput", {"to-latin", "a", "a2"}, {{"a", "\xCC\n"}, {"a2", "\xCC\n"}}, false, 2,
                     "krlc-cli: cannot write 'a2': it is the input file 'a2'\n",
                     "krlc-cli: не удаётся записать в 'a2': это входной файл 'a2'\n"},
        // The help: the usage words, the headings and each text CLI11 is given.
        LanguageCase{"ProgramHelp", {"--help"}, {}, false, 0, "", "",
                     "Usage: krlc-cli COMMAND [options] [FILE...]\nRecodes text between Windows-1251 Cyrillic",
                     "Использование: krlc-cli COMMAND [параметры] [FILE...]\nПерекодирует текст между кириллицей"},
        LanguageCase{"ProgramHelpListsTheCommands", {"--help"}, {}, false, 0, "", "",
                     "\nCommands ('krlc-cli COMMAND --help' shows its options):\n"
                     "  to-latin        Recode Cyrillic text into the game's Latin coding.\n",
                     "\nКоманды («krlc-cli COMMAND --help» показывает параметры команды):\n"
                     "  to-latin        Перекодировать кириллический текст в латинскую кодировку игры.\n"},
        LanguageCase{"CommandHelp", {"font", "info", "--help"}, {}, false, 0, "", "",
                     "Usage: krlc-cli font info [options] FONT\n",
                     "Использование: krlc-cli font info [параметры] FONT\n"},
        LanguageCase{"CommandHelpOptionsAndFiles", {"font", "info", "--help"}, {}, false, 0, "", "",
                     "\nOptions:\n  -h, --help  Show this help and exit.\n\nArguments:\n"
                     "  FONT        The font file; - is standard input.\n\nExamples:\n",
                     "\nПараметры:\n  -h, --help  Показать эту справку и выйти.\n\nАргументы:\n"
                     "  FONT        Файл шрифта; - — стандартный ввод.\n\nПримеры:\n"},
        // A parse error CLI11 finds, said in our words; the option as typed.
        LanguageCase{"MissingValue", {"to-latin", "-o"}, {}, false, 2,
                     "krlc-cli: missing value after '-o' (see 'krlc-cli to-latin --help')\n",
                     "krlc-cli: нет значения после '-o' (см. 'krlc-cli to-latin --help')\n"},
        LanguageCase{"OutOfRange", {"preview", "--scale", "0", "a.txt"}, {{"a.txt", "\n"}}, false, 2,
                     "krlc-cli: --scale takes a whole number from 1 to 16, not '0' (see 'krlc-cli preview --help')\n",
                     "krlc-cli: --scale принимает целое число от 1 до 16, а не '0' (см. 'krlc-cli preview --help')\n"},
        // Each group's own words: font, picture, exe, strings.
        LanguageCase{"FontInfo", {"font", "info", "f.sys"}, {{"f.sys", TwoGlyphFont()}}, false, 0, "", "",
                     "f.sys: a font of the game's layout\nheader: 1 (unused), 6 bytes a glyph, space 4 pixels, 6 rows, "
                     "1 byte a row (8 pixels), largest width 8 (unused)\nglyphs: 2 (codes 0x00-0x01)\n"
                     "shape: none of the game's own\nwidths, 16 codes a line:\n  0x00:   5   5\n",
                     "f.sys: шрифт в формате игры\nзаголовок: 1 (не используется), 6 байтов на глиф, пробел 4 пикселя, "
                     "6 рядов, 1 байт на ряд (8 пикселей), наибольшая ширина 8 (не используется)\n"
                     "глифов: 2 (коды 0x00-0x01)\nформа: ни одного из шрифтов игры\nширины, по 16 кодов в строке:\n"
                     "  0x00:   5   5\n"},
        LanguageCase{"FontImportWithoutOutput", {"font", "import", "x.png"}, {}, false, 2,
                     "krlc-cli: font import needs -o FONT, the font file to write (see 'krlc-cli font import --help')\n",
                     "krlc-cli: font import требует -o FONT, файл шрифта для записи "
                     "(см. 'krlc-cli font import --help')\n"},
        LanguageCase{"PictureInfo", {"picture", "info", "OPBTN.GR"}, {{"OPBTN.GR", TwoPictures()}}, false, 0, "", "",
                     "OPBTN.GR: 2 pictures, each with its header, palette 2\n"
                     "picture  type                width x height  aux  bytes\n      0  4  ",
                     "OPBTN.GR: 2 картинки, каждая со своим заголовком, палитра 2\n"
                     "картинка тип                ширина x высота  доп  байты\n      0  4  "},
        LanguageCase{"PictureFileOfNoKnownName", {"picture", "info", "a.txt"}, {{"a.txt", "\n"}}, false, 2,
                     "krlc-cli: cannot tell what 'a.txt' holds: the game's picture files are named *.GR or *.BYT\n",
                     "krlc-cli: неизвестно, что содержит 'a.txt': файлы картинок игры называются *.GR или *.BYT\n"},
        LanguageCase{"PictureIndexWithTwoPngs", {"picture", "import", "A.GR", "a.png", "b.png", "--index", "1", "-o", "N.GR"},
                     {}, false, 2,
                     "krlc-cli: --index goes with a single PNG, not 2 (see 'krlc-cli picture import --help')\n",
                     "krlc-cli: --index задаётся только с одним PNG, а не с 2 (см. 'krlc-cli picture import --help')\n"},
        LanguageCase{"EmptyProgram", {"exe", "template", "e.exe"}, {{"e.exe", ""}}, false, 2,
                     "krlc-cli: cannot use 'e.exe' as the game's program: it is empty\n",
                     "krlc-cli: 'e.exe' не подходит как программа игры: файл пуст\n"},
        LanguageCase{"ExePatchWithoutCatalogue", {"exe", "patch", "e.exe"}, {}, false, 2,
                     "krlc-cli: exe patch needs --po PO, the translation catalogue (see 'krlc-cli exe patch --help')\n",
                     "krlc-cli: exe patch требует --po PO, каталог перевода (см. 'krlc-cli exe patch --help')\n"},
        LanguageCase{"PackWithoutOutput", {"pack", "a.txt"}, {}, false, 2,
                     "krlc-cli: pack needs -o PAK, the string file to write (see 'krlc-cli pack --help')\n",
                     "krlc-cli: pack требует -o PAK, файл строк для записи (см. 'krlc-cli pack --help')\n"}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

// The system's own reasons come in the user's language, as the words around
// them do: glibc's on Linux, Windows' (here Wine's) on Windows.
struct ReasonCase {
    // Must not be empty: the last argument labels the row in a failure.
    std::vector<std::string> arguments;
    // Four texts because the reason depends on the system as well as the language, which a
    // LanguageCase has no room for. POSIX has the same reason for a missing file and a missing
    // folder; Windows tells them apart.
    std::string englishPosix, russianPosix, englishWindows, russianWindows;
};

TEST(SystemReasons, AreInTheUsersLanguage)
{
    if (OnWindows())
        SkipWithoutRussianWindows();
    // In the first row the run goes on after the file it cannot open, so the count of findings
    // follows the error. In the second it stops at the game's folder, before any text is checked,
    // and there is no count.
    const std::vector<ReasonCase> cases = {
        {{"check", "missing.txt"},
         "krlc-cli: cannot open 'missing.txt': No such file or directory\n0 findings in 0 files\n",
         "krlc-cli: не удаётся открыть 'missing.txt': Нет такого файла или каталога\n0 находок в 0 файлах\n",
         "krlc-cli: cannot open 'missing.txt': File not found\n0 findings in 0 files\n",
         "krlc-cli: не удаётся открыть 'missing.txt': Файл не найден\n0 находок в 0 файлах\n"},
        {{"check", "--game", "nowhere", "a.txt"},
         "krlc-cli: cannot read the game's folder 'nowhere': No such file or directory\n",
         "krlc-cli: не удаётся прочитать папку игры 'nowhere': Нет такого файла или каталога\n",
         "krlc-cli: cannot read the game's folder 'nowhere': Path not found\n",
         "krlc-cli: не удаётся прочитать папку игры 'nowhere': Путь не найден\n"},
    };
    for (const ReasonCase& c : cases) {
        for (const Language& language : LanguagesOfTheTarget()) {
            SCOPED_TRACE(c.arguments.back() + " in " + language.name);
            Folder folder;
            // Written for both rows, so that in the second the folder 'nowhere' is the one thing
            // missing.
            folder.Write("a.txt", "\n");
            test::SubprocessOptions options = folder.Options(c.arguments);
            for (const auto& setting : language.environment)
                options.environment.push_back(setting);
            const Result result = test::RunSubprocess(std::move(options));
            EXPECT_EQ(result.status, 2) << result.Describe();
            const bool english = language.errors == &LanguageCase::english;
            // On Linux the Russian reason comes from glibc's own message catalogue, not from the
            // program's, so that catalogue has to be installed on the machine for this to hold.
            EXPECT_EQ(result.errors, OnWindows() ? (english ? c.englishWindows : c.russianWindows)
                                                 : (english ? c.englishPosix : c.russianPosix));
        }
    }
}

// A string file of block 0001 alone, as the writer makes it.
std::string OneBlockPak(std::vector<std::string> strings)
{
    // Strings are numbered from 0 within their block, so the first one has the key 0001:0 that the
    // catalogue below uses. From the outside in, the braces are the file, its list of blocks and
    // the one block.
    return game::WriteStringFile({{{0x0001, std::move(strings)}}}).bytes;
}

// What krlc-cli writes is the same in every language: a catalogue's notes to
// its translator stay English, while check tells the same difference in the
// user's language.
TEST(InTheUsersLanguageOnly, WritesFilesAlikeAndFindingsInWords)
{
    SKIP_ON_WINDOWS("Windows takes the language from its own settings, not the environment");
    Folder folder;
    // The two strings differ in their markup only by the line break at the end, which gives the
    // one note looked for below.
    folder.Write("EN.PAK", OneBlockPak({"Hello\n"}));
    folder.Write("RU.PAK", OneBlockPak({"Privet"}));
    const std::string note = "# the English ends with a line break and the translation does not\n";
    // The output of the first row of Languages(), which is English; each later run must equal it
    // byte for byte.
    std::optional<std::string> english;
    for (const Language& language : Languages()) {
        SCOPED_TRACE(language.name);
        test::SubprocessOptions options = folder.Options({"po-import", "EN.PAK", "RU.PAK"});
        for (const auto& setting : language.environment)
            options.environment.push_back(setting);
        // The usual variable for fixing the date a program writes into its output, so that the
        // comparison of whole catalogues does not depend on when each run took place.
        options.environment.push_back({"SOURCE_DATE_EPOCH", "0"});
        const Result imported = test::RunSubprocess(std::move(options));
        EXPECT_EQ(imported.status, 0) << imported.Describe();
        // Needed beside the comparison of the runs: they would also be equal if none of them wrote
        // the note.
        EXPECT_NE(imported.output.find(note), std::string::npos) << imported.output;
        if (english)
            EXPECT_EQ(imported.output, *english);
        else
            english = imported.output;
    }

    // The doubled backslash leaves the two characters \n in the file, the catalogue's own escape
    // for a line break. The msgid thus ends with one and the msgstr does not. The msgstr is on the
    // third line, hence 'ru.po:3:1' in the finding.
    folder.Write("ru.po", "msgctxt \"0001:0\"\nmsgid \"Hello\\n\"\nmsgstr \"Привет\"\n");
    for (const Language& language : Languages()) {
        SCOPED_TRACE(language.name);
        test::SubprocessOptions options = folder.Options({"check", "--po", "ru.po"});
        for (const auto& setting : language.environment)
            options.environment.push_back(setting);
        const Result checked = test::RunSubprocess(std::move(options));
        // The difference counts as a finding here, where po-import ended with 0 and only noted it.
        EXPECT_EQ(checked.status, 1) << checked.Describe();
        // Compared whole, so there must be no second finding. The place and the kind stand outside
        // the choice because they are the same in both languages; std::string is needed around it,
        // as two plain literals cannot be joined with +.
        EXPECT_EQ(checked.output,
                  "ru.po:3:1: markup: " +
                      std::string(language.errors == &LanguageCase::english
                                      ? "the English ends with a line break and the translation does not\n"
                                      : "английский текст кончается переносом строки, а перевод — нет\n"));
    }
}

} // namespace
} // namespace krlc::program_test
