// krlc-cli in the user's language: the same runs in English and in Russian.
// What scripts parse (standard output, FILE:LINE:COLUMN: and the finding
// kinds, the exit status) is the same in both; only the words differ.
#include "ProgramSupport.h"

#include <regex>

namespace krlc::program_test {
namespace {

struct LanguageCase {
    std::string name;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> files; // written in the folder first
    bool closedInput = false;
    int status = 0;
    std::string english; // standard error
    std::string russian;
    // Standard output where it has words (findings): the same in every
    // language up to each finding's kind. Empty: the same in every language.
    std::string englishOutput = {};
    std::string russianOutput = {};
};

std::ostream& operator<<(std::ostream& out, const LanguageCase& c)
{
    return out << c.name;
}

struct Language {
    const char* name;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    std::string LanguageCase::*errors;
    std::string LanguageCase::*output;
};

// gettext's ways to ask for Russian without a Russian locale on the machine:
// LANGUAGE counts whenever the locale is not C. LC_ALL=C is English for
// scripts even then.
const std::vector<Language>& Languages()
{
    static const std::vector<Language> languages = {
        {"C", {{"LC_ALL", "C"}, {"LANGUAGE", "ru"}}, &LanguageCase::english, &LanguageCase::englishOutput},
        {"C.UTF-8", {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", std::nullopt}}, &LanguageCase::english,
         &LanguageCase::englishOutput},
        {"LANGUAGE=ru", {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "ru"}}, &LanguageCase::russian,
         &LanguageCase::russianOutput},
        {"LANGUAGE=ru_RU:en", {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "ru_RU:en"}}, &LanguageCase::russian,
         &LanguageCase::russianOutput},
    };
    return languages;
}

// What a script reads of standard output: a finding up to its kind,
// "FILE:LINE:COLUMN: KIND:" (its words follow the language), any other line whole.
std::string ScriptPart(const std::string& output)
{
    static const std::regex finding("^(.*:[0-9]+:[0-9]+: [a-z][a-z-]*:) .*");
    std::string kept;
    for (std::size_t begin = 0; begin < output.size();) {
        const std::size_t end = std::min(output.find('\n', begin), output.size());
        const std::string line = output.substr(begin, end - begin);
        std::smatch match;
        kept += std::regex_match(line, match, finding) ? match[1].str() : line;
        kept += '\n';
        begin = end + 1;
    }
    return kept;
}

class InTheUsersLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(InTheUsersLanguage, SaysItInWordsOnlyAndKeepsWhatScriptsRead)
{
    SKIP_ON_WINDOWS("Windows takes the language from its own settings, not the environment");
    const LanguageCase& c = GetParam();
    std::optional<Result> first;
    for (const Language& language : Languages()) {
        SCOPED_TRACE(language.name);
        Folder folder;
        for (const auto& [name, bytes] : c.files)
            folder.Write(name, bytes);
        test::SubprocessOptions options = folder.Options(c.arguments);
        for (const auto& setting : language.environment)
            options.environment.push_back(setting);
        if (c.closedInput)
            options.standardInput = ChildStream::Closed();
        const Result result = test::RunSubprocess(std::move(options));
        EXPECT_EQ(result.status, c.status) << result.Describe();
        EXPECT_EQ(result.errors, c.*language.errors);
        if (!c.englishOutput.empty())
            EXPECT_EQ(result.output, c.*language.output);
        if (first)
            EXPECT_EQ(ScriptPart(result.output), ScriptPart(first->output))
                << "what scripts read of standard output differs from " << Languages().front().name;
        else
            first = result;
    }
}

// One finding per 'Ё'; the plural forms as each language has them.
std::string Findings(int count)
{
    return std::string(std::size_t(count), '\xA8') + '\n';
}

std::vector<std::string> CheckTimes(int count, const std::string& name)
{
    std::vector<std::string> arguments{"check"};
    arguments.insert(arguments.end(), std::size_t(count), name);
    return arguments;
}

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
        LanguageCase{"StringFileCutShort", {"unpack", "BAD.PAK"}, {{"BAD.PAK", std::string("\x01\x00\x00", 3)}},
                     false, 2,
                     "krlc-cli: cannot read 'BAD.PAK' as the game's string file: byte 0: 1 nodes and the block count "
                     "need 8 bytes, the file has 3\n",
                     "krlc-cli: cannot read 'BAD.PAK' as the game's string file: байт 0: узлам (1) и числу блоков "
                     "нужно 8 Б, а в файле 3 Б\n"},
        LanguageCase{"FontShorterThanItsHeader", {"font", "info", "BAD.SYS"}, {{"BAD.SYS", "abc"}}, false, 2,
                     "krlc-cli: cannot use 'BAD.SYS' as the game's font: 3 bytes, fewer than the 12 of the header\n",
                     "krlc-cli: cannot use 'BAD.SYS' as the game's font: 3 байта — меньше 12 байтов заголовка\n"},
        LanguageCase{"PicturesPastTheEnd", {"picture", "info", "BAD.GR"}, {{"BAD.GR", std::string("\x01\x05\x00", 3)}},
                     false, 2,
                     "krlc-cli: cannot use 'BAD.GR' as the game's pictures: it claims 5 pictures, but their offsets "
                     "would end at byte 23, past the end of the file (3 bytes)\n",
                     "krlc-cli: cannot use 'BAD.GR' as the game's pictures: по его заголовку картинок в нём 5, но их "
                     "смещения кончались бы на байте 23, за концом файла (3 Б)\n"},
        LanguageCase{"NotAPng", {"font", "import", "font.png", "-o", "NEW.SYS"}, {{"font.png", "GIF89a"}}, false, 2,
                     "krlc-cli: cannot import 'font.png': it is not a PNG file; nothing was written\n",
                     "krlc-cli: cannot import 'font.png': это не файл PNG; nothing was written\n"},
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
                     "krlc-cli: не удаётся записать в 'a2': это входной файл 'a2'\n"}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

// A string file of block 0001 alone, as the writer makes it.
std::string OneBlockPak(std::vector<std::string> strings)
{
    return game::WriteStringFile({{{0x0001, std::move(strings)}}}).bytes;
}

// What krlc-cli writes is the same in every language: a catalogue's notes to
// its translator stay English, while check tells the same difference in the
// user's language.
TEST(InTheUsersLanguageOnly, WritesFilesAlikeAndFindingsInWords)
{
    SKIP_ON_WINDOWS("Windows takes the language from its own settings, not the environment");
    Folder folder;
    folder.Write("EN.PAK", OneBlockPak({"Hello\n"}));
    folder.Write("RU.PAK", OneBlockPak({"Privet"}));
    const std::string note = "# the English ends with a line break and the translation does not\n";
    std::optional<std::string> english;
    for (const Language& language : Languages()) {
        SCOPED_TRACE(language.name);
        test::SubprocessOptions options = folder.Options({"po-import", "EN.PAK", "RU.PAK"});
        for (const auto& setting : language.environment)
            options.environment.push_back(setting);
        options.environment.push_back({"SOURCE_DATE_EPOCH", "0"});
        const Result imported = test::RunSubprocess(std::move(options));
        EXPECT_EQ(imported.status, 0) << imported.Describe();
        EXPECT_NE(imported.output.find(note), std::string::npos) << imported.output;
        if (english)
            EXPECT_EQ(imported.output, *english);
        else
            english = imported.output;
    }

    folder.Write("ru.po", "msgctxt \"0001:0\"\nmsgid \"Hello\\n\"\nmsgstr \"Привет\"\n");
    for (const Language& language : Languages()) {
        SCOPED_TRACE(language.name);
        test::SubprocessOptions options = folder.Options({"check", "--po", "ru.po"});
        for (const auto& setting : language.environment)
            options.environment.push_back(setting);
        const Result checked = test::RunSubprocess(std::move(options));
        EXPECT_EQ(checked.status, 1) << checked.Describe();
        EXPECT_EQ(checked.output,
                  "ru.po:3:1: markup: " +
                      std::string(language.errors == &LanguageCase::english
                                      ? "the English ends with a line break and the translation does not\n"
                                      : "английский текст кончается переносом строки, а перевод — нет\n"));
    }
}

} // namespace
} // namespace krlc::program_test
