// krlc-cli run from outside: template, po-import and pack --po: the string file as gettext catalogues.
#include "ProgramSupport.h"

namespace krlc::program_test {
namespace {

// ---------------------------------------------------------------------------
// Translation catalogues (gettext PO files) of the string file

// Packs the English and the Russian dumps of the fixtures into EN.PAK and RU.PAK.
void PackCatalogueFixtures(const Folder& folder)
{
    folder.Place("po-en.dump");
    folder.Place("po-ru-utf8.dump");
    const Result english = folder.Run({"pack", "--raw", "-o", "EN.PAK", "po-en.dump"});
    ASSERT_EQ(english.status, 0) << english.Describe() << english.errors;
    const Result russian = folder.Run({"pack", "-e", "utf-8", "-o", "RU.PAK", "po-ru-utf8.dump"});
    ASSERT_EQ(russian.status, 0) << russian.Describe() << russian.errors;
}

// GNU gettext's own check of a file we wrote, header included; nothing when
// gettext is not installed.
std::optional<Result> GettextCheck(const Folder& folder, std::string_view name)
{
    test::SubprocessOptions options;
    options.arguments = {"msgfmt", "--check", "-o", folder.Path("checked.mo").string(), folder.Path(name).string()};
    Result result = test::RunSubprocess(std::move(options));
    if (!result.startError.empty())
        return std::nullopt; // msgfmt is not installed
    return result;
}

TEST(KrlcCliCatalogue, TemplateAndImportOfTheGameFiles)
{
    Folder folder;
    ASSERT_NO_FATAL_FAILURE(PackCatalogueFixtures(folder));

    const Result pot = folder.Run({"po-template", "-o", "strings.pot", "EN.PAK"});
    EXPECT_EQ(pot.status, 0) << pot.Describe() << pot.errors;
    EXPECT_EQ(pot.errors, "");
    ExpectBytes(folder.Read("strings.pot"), Fixture("po-en.pot"), "the template");

    // Block 0003 is not in the Russian file, string 0E01:2 not in the English:
    // both are left out, and the run says so.
    const Result imported = folder.Run({"po-import", "-o", "ru.po", "EN.PAK", "RU.PAK"});
    EXPECT_EQ(imported.status, 1) << imported.Describe();
    EXPECT_EQ(imported.errors, "krlc-cli: block 0003 is only in 'EN.PAK'; left out\n"
                               "krlc-cli: string 0E01:2 is only in 'RU.PAK'; left out\n");
    ExpectBytes(folder.Read("ru.po"), Fixture("po-ru.po"), "the imported catalogue");

    for (const char* name : {"strings.pot", "ru.po"})
        if (const std::optional<Result> checked = GettextCheck(folder, name)) {
            EXPECT_EQ(checked->status, 0) << name << ": " << checked->errors;
            EXPECT_EQ(checked->errors, "") << name;
        }
}

// For a random English file: po-template, every msgstr filled in, pack --po;
// the game file holds the translations recoded (unpack gives them back), and
// po-import of it gives the same translations again.
TEST(KrlcCliCatalogue, TranslationsGoIntoTheGameFileAndComeBack)
{
    std::mt19937 random(20261216);
    const auto pick = [&](std::initializer_list<const char*> words) {
        return std::string(words.begin()[std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(random)]);
    };
    const auto sentence = [&](std::initializer_list<const char*> words) {
        std::string text;
        const int count = std::uniform_int_distribution<int>(1, 12)(random);
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? " " : "") + pick(words);
        return text;
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string dump;
        for (const char* block : {"0001", "0003", "0C02", "0E10"}) {
            const int strings = std::uniform_int_distribution<int>(1, 30)(random);
            dump += "block: " + std::string(block) + "; " + std::to_string(strings) + " strings.\n";
            for (int i = 0; i < strings; ++i)
                dump += std::to_string(i) + ": " +
                        sentence({"the", "rune", "\\m", "@GS8", "of", "Avatar", "\\n", "you", "see", "@@", "a",
                                  "sword,", "\\\"", "\\\\n"}) +
                        "\n";
        }
        Folder folder;
        folder.Write("en.dump", dump);
        const Result packed = folder.Run({"pack", "--raw", "-o", "EN.PAK", "en.dump"});
        ASSERT_EQ(packed.status, 0) << packed.Describe() << packed.errors;
        const Result made = folder.Run({"po-template", "EN.PAK"});
        ASSERT_EQ(made.status, 0) << made.Describe() << made.errors;
        po::PoReadResult catalogue = po::ReadPo(made.output);
        ASSERT_FALSE(catalogue.error) << catalogue.error->message;

        // Russian words and the English string's markup, each between spaces so
        // that no letter touches a code.
        std::map<std::string, std::string> translations;
        for (po::PoEntry& entry : catalogue.file.entries) {
            if (entry.IsHeader())
                continue;
            std::string russian = sentence({"руна", "меч", "ты", "видишь", "Аватар", "щит", "\n", "и"});
            for (const std::string_view code : {"\\m", "@GS8"})
                for (std::size_t at = entry.id.text.find(code); at != std::string::npos;
                     at = entry.id.text.find(code, at + 1))
                    russian += " " + std::string(code) + " ";
            entry.translation.text = russian;
            translations[entry.context->text] = russian;
        }
        folder.Write("ru.po", po::WritePo(catalogue.file));
        const Result built = folder.Run({"pack", "--po", "ru.po", "--source", "EN.PAK", "-o", "RU.PAK"});
        ASSERT_EQ(built.status, 0) << built.Describe() << built.errors;
        EXPECT_EQ(built.errors, "ru.po: " + std::to_string(translations.size()) +
                                    " translated, 0 fuzzy, 0 untranslated strings\n");

        const Result back = folder.Run({"po-import", "EN.PAK", "RU.PAK"});
        ASSERT_EQ(back.status, 0) << back.Describe() << back.errors;
        const po::PoReadResult again = po::ReadPo(back.output);
        ASSERT_FALSE(again.error) << again.error->message;
        std::map<std::string, std::string> imported;
        for (const po::PoEntry& entry : again.file.entries)
            if (!entry.IsHeader())
                imported[entry.context->text] = entry.translation.text;
        EXPECT_EQ(imported, translations);
    }
}

// Fuzzy and untranslated entries keep the English string, as it is.
TEST(KrlcCliCatalogue, PackTakesOnlyFinishedTranslations)
{
    Folder folder;
    folder.Place("po-en.pak:EN.PAK");
    std::string catalogue = Fixture("po-ru.po");
    const std::size_t goodbye = catalogue.find("msgctxt \"0E01:1\"");
    ASSERT_NE(goodbye, std::string::npos);
    catalogue.insert(goodbye, "#, fuzzy\n");
    folder.Write("ru.po", catalogue);

    const Result packed = folder.Run({"pack", "--po", "ru.po", "--source", "EN.PAK", "-o", "RU.PAK"});
    EXPECT_EQ(packed.status, 0) << packed.Describe();
    EXPECT_EQ(packed.errors, "ru.po: 4 translated, 1 fuzzy, 2 untranslated strings\n");

    const std::string raw = folder.Run({"unpack", "--raw", "RU.PAK"}).output;
    for (const char* english : {"1:  and \n", "0: The book is blank.\n", "1: Goodbye.\n"})
        EXPECT_NE(raw.find(english), std::string::npos) << english << " in\n" << raw;
    const std::string russian = folder.Run({"unpack", "-e", "utf-8", "RU.PAK"}).output;
    for (const char* translated : {"0: Ты видишь \n", "2: \\mСвиток @GS8 гласит:\\nБерегись!\n", "0: Привет, @GS8.\n"})
        EXPECT_NE(russian.find(translated), std::string::npos) << translated << " in\n" << russian;
}

// Strings of every odd shape through the catalogues: an English and a Russian
// string file, po-template and po-import, then pack --po; each string comes
// back byte for byte, as the reader reads the file pack --po wrote. Between
// them the strings hold every byte 0x01-0xFE but '|'. 0xFF cannot stand in a
// string (the game ends one there), but it is 'я' in Windows-1251, which the
// Latin coding writes '`'. The Russian strings are in the Latin coding, as the
// game's file holds them.
enum class Imported {
    Back,  // the translation (or an equal, untranslated string) comes back at once
    Fuzzy, // kept fuzzy for review: the English until the flag is cleared, then the translation
};

struct OddString {
    const char* name;
    std::string english;
    std::string russian;
    Imported imported = Imported::Back;
};

std::vector<OddString> OddStrings()
{
    std::string ascii, high;
    for (int byte = 0x01; byte <= 0x7F; ++byte)
        if (byte != '|')
            ascii += char(byte);
    for (int byte = 0x80; byte <= 0xFE; ++byte)
        high += char(byte);
    return {
        {"every ASCII byte, untranslated", ascii, ascii},
        {"every ASCII byte, translated backwards", ascii, std::string(ascii.rbegin(), ascii.rend())},
        {"every byte from 0x80, untranslated", high, high},
        {"every byte from 0x80, translated", high, "Pejqr"}, // Текст
        {"both empty", "", ""},
        {"an empty English string", "", "EnaZbkemn"}, // Добавлено
        {"an empty Russian string: translated as empty", "Hello", ""},
        {"articles translated as empty", "a ", ""},
        {"a line break at the start of the Russian only", "Hello", "\nMphber", Imported::Fuzzy}, // Привет
        {"a line break at the end of the English only", "Hello\n", "Mphber", Imported::Fuzzy},
        {"line breaks at both ends of the English only", "\nHello\n", "Mphber", Imported::Fuzzy},
        {"line breaks at both ends of both", "\n\nHello\n", "\nMphber\n\n"},
        {"line breaks only", "\n", "\n\n"},
        {"an empty English string and line breaks", "", "\nEnaZbkemn\n"},
        {"spaces at the ends", " and ", " h "},          // и
        {"spaces only", "   ", " "},
        {"\\m at the ends", "\\mThe scroll\\m", "\\mObhrnj\\m"}, // Свиток
        {"@GS8 at the ends", "@GS8 sees @GS8", "@GS8 bhdhr @GS8"}, // видит
        {"\\0 at the ends", "\\0Red\\0", "\\0IpZqm'i\\0"},      // Красный
        {"a backslash at the end", "The end\\", "jnmev\\"},     // конец
        {"@@ at the ends", "@@a@@", "@@Z@@"},
        {"substitutions with a number and C", "@GI3C2 and @SS1", "@GI3C2 h @SS1"},
        {"tab and CR at the ends", "\tTab\r", "\tPZa\r"}, // Таб
        {"'я', 0xFF in Windows-1251", "ya", "`"},
    };
}

po::PoFile ReadCatalogueFile(const Folder& folder, std::string_view name)
{
    po::PoReadResult read = po::ReadPo(folder.Read(name));
    EXPECT_FALSE(read.error) << name << ": " << read.error->where.line << ": " << read.error->message;
    return std::move(read.file);
}

std::vector<std::string> StringsOfPak(const Folder& folder, std::string_view name)
{
    const game::StringFileReadResult read = game::ReadStringFile(folder.Read(name));
    EXPECT_FALSE(read.error) << name << ": " << read.error->message;
    if (read.error || read.file.blocks.size() != 1) {
        ADD_FAILURE() << name << ": one block expected";
        return {};
    }
    return read.file.blocks[0].strings;
}

TEST(KrlcCliCatalogue, OddStringsComeBackThroughTheCatalogues)
{
    // A file holds at most 128 distinct characters, '|' among them: the
    // strings go into as many pairs of files as that takes.
    std::vector<std::vector<OddString>> sets(1);
    std::set<char> characters;
    for (OddString& odd : OddStrings()) {
        std::set<char> more = characters;
        more.insert(odd.english.begin(), odd.english.end());
        more.insert(odd.russian.begin(), odd.russian.end());
        if (more.size() > game::MaxDistinctCharacters - 1 && !sets.back().empty()) {
            sets.emplace_back();
            more.clear();
            more.insert(odd.english.begin(), odd.english.end());
            more.insert(odd.russian.begin(), odd.russian.end());
        }
        characters = std::move(more);
        sets.back().push_back(std::move(odd));
    }
    EXPECT_GE(sets.size(), 3u); // the bytes from 0x80 take files of their own

    for (std::size_t set = 0; set < sets.size(); ++set) {
        const std::vector<OddString>& odds = sets[set];
        SCOPED_TRACE("files " + std::to_string(set) + ", from \"" + odds.front().name + "\"");
        const auto key = [](std::size_t number) { return "0E01:" + std::to_string(number); };
        game::StringFile english{{{0x0E01, {}}}}, russian{{{0x0E01, {}}}};
        for (std::size_t i = 0; i < odds.size(); ++i) {
            english.blocks[0].strings.push_back(odds[i].english);
            russian.blocks[0].strings.push_back(odds[i].russian);
        }
        Folder folder;
        for (const auto& [name, file] : {std::pair{"EN.PAK", &english}, std::pair{"RU.PAK", &russian}}) {
            const game::StringFileWriteResult written = game::WriteStringFile(*file);
            ASSERT_TRUE(written.refusals.empty()) << name << ": " << written.refusals[0].message;
            folder.Write(name, written.bytes);
        }

        // The template, packed untranslated, gives the English file's strings.
        const Result pot = folder.Run({"po-template", "-o", "strings.pot", "EN.PAK"});
        ASSERT_EQ(pot.status, 0) << pot.Describe() << pot.errors;
        const Result english2 = folder.Run({"pack", "--po", "strings.pot", "--source", "EN.PAK", "-o", "EN2.PAK"});
        ASSERT_EQ(english2.status, 0) << english2.Describe() << english2.errors;
        EXPECT_EQ(StringsOfPak(folder, "EN2.PAK"), english.blocks[0].strings);

        // The imported catalogue: every translation in it, an empty one too, nothing named.
        const Result imported = folder.Run({"po-import", "-o", "ru.po", "EN.PAK", "RU.PAK"});
        EXPECT_EQ(imported.status, 0) << imported.Describe();
        EXPECT_EQ(imported.errors, "");
        for (const char* name : {"strings.pot", "ru.po"})
            if (const std::optional<Result> checked = GettextCheck(folder, name)) {
                EXPECT_EQ(checked->status, 0) << name << ": " << checked->errors;
                EXPECT_EQ(checked->errors, "") << name;
            }
        po::PoFile catalogue = ReadCatalogueFile(folder, "ru.po");
        std::map<std::string, const po::PoEntry*> entries;
        for (const po::PoEntry& entry : catalogue.entries)
            if (!entry.IsHeader())
                entries[entry.context->text] = &entry;
        for (std::size_t i = 0; i < odds.size(); ++i) {
            SCOPED_TRACE(odds[i].name);
            const auto found = entries.find(key(i));
            if (odds[i].english.empty() && odds[i].russian.empty()) {
                EXPECT_EQ(found, entries.end()); // nothing to translate
                continue;
            }
            ASSERT_NE(found, entries.end());
            const po::PoEntry& entry = *found->second;
            EXPECT_EQ(entry.Fuzzy(), odds[i].imported == Imported::Fuzzy);
            if (entry.Fuzzy()) {
                ASSERT_FALSE(entry.translatorComments.empty());
                EXPECT_NE(entry.translatorComments[0].find("with a line break and"), std::string::npos)
                    << entry.translatorComments[0];
            }
        }

        // pack --po: the finished translations, the English for the rest.
        const Result packed = folder.Run({"pack", "--po", "ru.po", "--source", "EN.PAK", "-o", "RU2.PAK"});
        ASSERT_EQ(packed.status, 0) << packed.Describe() << packed.errors;
        // Each translated entry's msgid is still its English string (0x04 and 0x98 too): no warning.
        EXPECT_EQ(packed.errors.find("warning"), std::string::npos) << packed.errors;
        std::vector<std::string> expected;
        for (const OddString& odd : odds)
            expected.push_back(odd.imported == Imported::Back ? odd.russian : odd.english);
        EXPECT_EQ(StringsOfPak(folder, "RU2.PAK"), expected);

        // Reviewed as they are, the fuzzy entries give their translations too: nothing was lost.
        for (po::PoEntry& entry : catalogue.entries)
            std::erase(entry.flags, "fuzzy");
        folder.Write("reviewed.po", po::WritePo(catalogue));
        const Result reviewed = folder.Run({"pack", "--po", "reviewed.po", "--source", "EN.PAK", "-o", "RU3.PAK"});
        ASSERT_EQ(reviewed.status, 0) << reviewed.Describe() << reviewed.errors;
        for (std::size_t i = 0; i < odds.size(); ++i)
            if (odds[i].imported == Imported::Fuzzy)
                expected[i] = odds[i].russian;
        EXPECT_EQ(StringsOfPak(folder, "RU3.PAK"), expected);
    }
}

// Bytes of a Russian file that the game shows as '?' come back through the
// catalogue as through a dump: a Windows-1251 letter, which the Cyrillic text
// cannot carry, written \xHH; a letter without a code as itself. pack --po
// packs them as pack does, with pack's warnings, exit 1; check --po names them.
TEST(KrlcCliCatalogue, BytesTheGameShowsAsQuestionMarksComeBackAsPackPacksThem)
{
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"Hello", "Z\xE0Z"},               // 'а' as the byte, where 'Z' is its code
        {"ABC", "\xC0\xC1\xC2"},           // 'АБВ', which recoding would make 'ABC'
        {"Yes", "\xC9\xA8\xAB"},           // 'ЙЁ«': no code at all
        {"\\mThe end", "\\\xEDjnmev"},   // a letter after a backslash
        {"\\x12 and \\", "\\x12 h \\"}, // text that looks like an escape
        {"Plain", "Mphber"},
    };
    game::StringFile english{{{0x0001, {}}}}, russian{{{0x0001, {}}}};
    for (const auto& [en, ru] : strings) {
        english.blocks[0].strings.push_back(en);
        russian.blocks[0].strings.push_back(ru);
    }
    Folder folder;
    folder.Write("EN.PAK", game::WriteStringFile(english).bytes);
    folder.Write("RU.PAK", game::WriteStringFile(russian).bytes);
    // The warnings' words, without their places.
    const auto warnings = [](const std::string& errors) {
        std::vector<std::string> words;
        std::istringstream lines(errors);
        for (std::string line; std::getline(lines, line);)
            if (const std::size_t at = line.find(": warning: "); at != std::string::npos)
                words.push_back(line.substr(at + 11));
        return words;
    };

    ASSERT_EQ(folder.Run({"unpack", "-e", "utf-8", "-o", "ru.txt", "RU.PAK"}).status, 0);
    const Result packed = folder.Run({"pack", "-e", "utf-8", "-o", "RU2.PAK", "ru.txt"});
    EXPECT_EQ(packed.status, 1) << packed.errors;
    EXPECT_EQ(StringsOfPak(folder, "RU2.PAK"), russian.blocks[0].strings);

    const Result imported = folder.Run({"po-import", "-o", "ru.po", "EN.PAK", "RU.PAK"});
    EXPECT_EQ(imported.status, 0) << imported.errors;
    EXPECT_EQ(imported.errors, "");
    const std::string catalogue = folder.Read("ru.po");
    for (const char* msgstr : {"msgstr \"а\\\\xE0а\"", "msgstr \"\\\\xC0\\\\xC1\\\\xC2\"", "msgstr \"ЙЁ«\"",
                               "msgstr \"\\\\\\\\\\\\xEDконец\"", "msgstr \"\\\\\\\\x12 и \\\\\""})
        EXPECT_NE(catalogue.find(msgstr), std::string::npos) << msgstr << " in\n" << catalogue;
    const Result built = folder.Run({"pack", "--po", "ru.po", "--source", "EN.PAK", "-o", "RU3.PAK"});
    EXPECT_EQ(built.status, 1) << built.errors;
    EXPECT_EQ(StringsOfPak(folder, "RU3.PAK"), russian.blocks[0].strings);
    EXPECT_EQ(warnings(built.errors), warnings(packed.errors));
    EXPECT_EQ(warnings(built.errors).size(), 8u) << built.errors;
    EXPECT_NE(built.errors.find("krlc-cli: ru.po:"), std::string::npos);
    EXPECT_TRUE(built.errors.ends_with("ru.po: 6 translated, 0 fuzzy, 0 untranslated strings\n")) << built.errors;

    // check --po names each of them, in pack's words.
    const Result checked = folder.Run({"check", "--po", "ru.po"});
    EXPECT_EQ(checked.status, 1);
    for (const std::string& words : warnings(packed.errors))
        EXPECT_NE(checked.output.find(words), std::string::npos) << words << " in\n" << checked.output;
}

// What pack --po refuses in a catalogue, or packs with a warning that the game
// shows it as '?', check --po finds at the same place in
// the same words, with a kind; with -f pack refuses less. Only that the English
// file lacks a string is pack's alone: check reads no English file.
TEST(KrlcCliCatalogue, CheckFindsEveryFaultPackRefuses)
{
    std::string tooLong;
    for (int i = 0; i < 200; ++i)
        tooLong += "да ";
    const std::string catalogue = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                  "msgctxt \"0001:0\"\nmsgid \"You see \"\nmsgstr \"Ёж|да|\u2713 \"\n\n"
                                  "msgctxt \"0001:2\"\nmsgid \"\\\\mThe @GS8 scroll reads:\\nBeware!\"\n"
                                  "msgstr \"\\\\mСвиток \\\\нет @GS8Ответ:\\nБерегись!\"\n\n"
                                  "msgctxt \"0e01:0\"\nmsgid \"Hello, @GS8.\"\nmsgstr \"" + tooLong + "\"\n\n"
                                  "msgctxt \"0E01:0\"\nmsgid \"Hello, @GS8. \"\nmsgstr \"Привет, @GS8.\"\n\n"
                                  "msgctxt \"0E01-1\"\nmsgid \"Goodbye.\"\nmsgstr \"Пока.\"\n\n"
                                  "msgid \"No context\"\nmsgstr \"Без\"\n\n"
                                  "msgctxt \"0001:9\"\nmsgid \"Nothing\"\nmsgstr \"Ничего\"\n\n"
                                  "#, fuzzy\nmsgctxt \"0003:0\"\nmsgid \"The book is blank.\"\nmsgstr \"Ё|\"\n";
    Folder folder;
    folder.Place("po-en.pak:EN.PAK");
    folder.Write("ru.po", catalogue);
    const Result checked = folder.Run({"check", "--po", "ru.po"});
    EXPECT_EQ(checked.status, 1) << checked.Describe() << checked.errors;
    std::set<std::string> findings; // "ru.po:L:C: message", the kind taken out
    std::istringstream lines(checked.output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t place = line.find(": ");
        const std::size_t kind = line.find(": ", place + 2);
        ASSERT_NE(kind, std::string::npos) << line;
        findings.insert(line.substr(0, place) + line.substr(kind));
    }
    for (const bool fold : {false, true}) {
        SCOPED_TRACE(fold ? "-f" : "without -f");
        std::vector<std::string> arguments = {"pack", "--po", "ru.po", "--source", "EN.PAK", "-o", "RU.PAK"};
        if (fold)
            arguments.push_back("-f");
        const Result packed = folder.Run(arguments);
        EXPECT_EQ(packed.status, 2) << packed.Describe();
        std::istringstream refusals(packed.errors);
        std::size_t count = 0;
        for (std::string line; std::getline(refusals, line);) {
            if (line.find("nothing was written") != std::string::npos ||
                line.find("the English file has no string 0001:9") != std::string::npos)
                continue;
            ASSERT_TRUE(line.starts_with("krlc-cli: ")) << line;
            std::string said = line.substr(10);
            if (const std::size_t warning = said.find(": warning: "); warning != std::string::npos)
                said.erase(warning + 2, 9); // what pack packs with a warning, as from a dump
            EXPECT_TRUE(findings.contains(said)) << line << "\nnot found by check --po:\n" << checked.output;
            ++count;
        }
        // Ё (a warning, not with -f), '|', '✓', \н, @GS8О, too long, a second 0E01:0, 0E01-1, no msgctxt.
        EXPECT_EQ(count, fold ? 8u : 9u) << packed.errors;
    }
}

// A translation of 200,000 letters without a code, each a fault: check --po
// and pack --po place each one in a pass over the string. Counted from the
// start of the string for each fault, they took minutes (over the ctest
// timeout); each takes seconds now.
TEST(KrlcCliCatalogue, AFaultInEveryLetterOfALongTranslationIsPlacedInOnePass)
{
    constexpr std::size_t Letters = 200'000;
    std::string letters;
    for (std::size_t i = 0; i < Letters; ++i)
        letters += "Й";
    Folder folder;
    folder.Place("po-en.pak:EN.PAK");
    folder.Write("ru.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                          "msgctxt \"0001:0\"\nmsgid \"You see \"\nmsgstr \"" + letters + "\"\n");
    const std::string fault = ": 'Й' (byte 0xC9) has no code in the Latin coding; the game shows '?'; "
                              "--fold writes 'И'\n";

    const Result checked = folder.Run({"check", "--po", "ru.po"});
    EXPECT_EQ(checked.status, 1) << checked.Describe() << checked.errors;
    EXPECT_EQ(std::count(checked.output.begin(), checked.output.end(), '\n'), std::ptrdiff_t(Letters + 1));
    EXPECT_TRUE(checked.output.starts_with("ru.po:6:9: no-code" + fault)) << checked.output.substr(0, 300);
    EXPECT_TRUE(checked.output.find("ru.po:6:" + std::to_string(8 + Letters) + ": no-code" + fault) !=
                std::string::npos) << checked.output.substr(checked.output.size() - 600);

    const Result packed = folder.Run({"pack", "--po", "ru.po", "--source", "EN.PAK", "-o", "RU.PAK"});
    EXPECT_EQ(packed.status, 2) << packed.Describe();
    EXPECT_EQ(std::count(packed.errors.begin(), packed.errors.end(), '\n'), std::ptrdiff_t(Letters + 2));
    // pack's words: a warning a letter, and the string too long for the game refused.
    EXPECT_TRUE(packed.errors.find("krlc-cli: ru.po:6:" + std::to_string(8 + Letters) + ": warning" + fault) !=
                std::string::npos)
        << packed.errors.substr(packed.errors.size() - 600);
    EXPECT_FALSE(fs::exists(folder.Path("RU.PAK")));
}

// Hexadecimal in either case names the same string.
TEST(KrlcCliCatalogue, BlockIdsInLowercaseNameTheSameStrings)
{
    Folder folder;
    folder.Place("po-en.pak:EN.PAK");
    folder.Place("po-ru.po:ru.po");
    std::string lowercase = Fixture("po-ru.po");
    for (const char* id : {"0E01:0", "0E01:1"}) {
        const std::size_t at = lowercase.find(std::string("msgctxt \"") + id);
        ASSERT_NE(at, std::string::npos) << id;
        lowercase[at + 10] = 'e';
    }
    folder.Write("lowercase.po", lowercase);
    const Result upper = folder.Run({"pack", "--po", "ru.po", "--source", "EN.PAK", "-o", "UPPER.PAK"});
    ASSERT_EQ(upper.status, 0) << upper.Describe() << upper.errors;
    const Result lower = folder.Run({"pack", "--po", "lowercase.po", "--source", "EN.PAK", "-o", "LOWER.PAK"});
    EXPECT_EQ(lower.status, 0) << lower.Describe();
    EXPECT_EQ(lower.errors, "lowercase.po: 5 translated, 0 fuzzy, 2 untranslated strings\n");
    EXPECT_EQ(folder.Read("LOWER.PAK"), folder.Read("UPPER.PAK"));
}

const ProgramCase CatalogueCases[] = {
    // Every fault of every entry, placed in the PO file; the earlier PAK stays.
    {.name = "PackRefusesTheFaultsOfTheTranslations",
     .arguments = {"pack", "--po", "faults.po", "--source", "EN.PAK", "-o", "RU.PAK"},
     .placed = {"po-faults.po:faults.po", "po-en.pak:EN.PAK", "earlier.pak:RU.PAK"},
     .status = 2,
     .standardError =
         "krlc-cli: faults.po:6:19: warning: 'Ё' (byte 0xA8) has no code in the Latin coding; the game shows '?'; "
         "--fold writes 'Е'\n"
         "krlc-cli: faults.po:10:21: 'н' (byte 0xED) would change the game's markup: recoded, the game reads the "
         "code '\\m'\n"
         "krlc-cli: faults.po:14:17: '\u2713' (U+2713) is not in Windows-1251 and not drawn by the game\n"
         "krlc-cli: faults.po:16:1: the English file has no string 0001:9\n"
         "krlc-cli: faults.po:21:1: an entry without msgctxt: it names no string of the game\n"
         "krlc-cli: nothing was written to 'RU.PAK' (4 faults)\n",
     .files = {{"RU.PAK", "@earlier.pak"}}},
    {.name = "CheckFindsWhatTheGameGetsWrong",
     .arguments = {"check", "--po", "check.po"},
     .placed = {"po-check.po:check.po"},
     .status = 1,
     // A code's letters are markup, not text (no "ambiguous" for @GS8); a
     // finding about the whole entry stands at its msgstr.
     .standardOutput =
         "check.po:6:1: markup: the translation lacks the code '@GS8' of its English\n"
         "check.po:6:17: no-code: 'Ё' (byte 0xA8) has no code in the Latin coding; the game shows '?'; "
         "--fold writes 'Е'\n"
         "check.po:12:1: markup: the English begins with a line break and the translation does not\n"
         "check.po:12:26: markup: the translation has the code '\\m', which its English lacks\n",
     .standardError = "4 findings in 1 file\n"},
    {.name = "PackNeverWritesOverTheEnglishFile",
     .arguments = {"pack", "--po", "ru.po", "--source", "EN.PAK", "-o", "EN.PAK"},
     .placed = {"po-ru.po:ru.po", "po-en.pak:EN.PAK"},
     .status = 2,
     .standardError = "krlc-cli: cannot write 'EN.PAK': it is the input file 'EN.PAK'\n",
     .files = {{"EN.PAK", "@po-en.pak"}}},
    {.name = "ACatalogueThatIsNotAPoFileIsRefusedWithItsPlace",
     .arguments = {"check", "--po", "-"},
     .standardInput = "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"x\"\n",
     .status = 2,
     .standardError = "krlc-cli: <stdin>:2:1: plural forms are not supported: the game's strings have none\n"},
    {.name = "PackWithACatalogueNeedsTheEnglishFile",
     .arguments = {"pack", "--po", "ru.po", "-o", "RU.PAK"},
     .status = 2,
     .standardError =
         "krlc-cli: pack --po needs --source PAK, the English string file (see 'krlc-cli pack --help')\n"},
    {.name = "ImportTakesTwoFiles",
     .arguments = {"po-import", "EN.PAK"},
     .status = 2,
     .standardError = "krlc-cli: po-import takes two files, ENGLISH.PAK and RUSSIAN.PAK, not 1 (see 'krlc-cli "
                      "po-import --help')\n"},
};

INSTANTIATE_TEST_SUITE_P(KrlcCliCatalogue, ProgramRun, testing::ValuesIn(CatalogueCases),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

// The catalogue commands read the same strings, and say the same.
TEST(KrlcCliCatalogue, AStringCutAt0xFFIsAWarning)
{
    Folder folder;
    const std::string pak = FixedCodePak({{0x0E01, {"Hello|", "Hello\xFF there|"}}});
    folder.Write("EN.PAK", pak);
    folder.Write("RU.PAK", pak);
    const std::string english = "krlc-cli: EN.PAK: warning: string 0E01:1 is cut at byte 0xFF after 5 characters, "
                                "as the game cuts it; the 6 characters after it, up to its '|', are left out: "
                                "' there'\n";

    const Result made = folder.Run({"po-template", "-o", "strings.pot", "EN.PAK"});
    EXPECT_EQ(made.status, 1) << made.Describe();
    EXPECT_EQ(made.errors, english);
    EXPECT_NE(folder.Read("strings.pot").find("msgctxt \"0E01:1\"\nmsgid \"Hello\"\n"), std::string::npos);

    // The Russian file's in Cyrillic, as its strings are.
    const Result imported = folder.Run({"po-import", "-o", "ru.po", "EN.PAK", "RU.PAK"});
    EXPECT_EQ(imported.status, 1) << imported.Describe();
    EXPECT_EQ(imported.errors, english + "krlc-cli: RU.PAK: warning: string 0E01:1 is cut at byte 0xFF after 5 "
                                         "characters, as the game cuts it; the 6 characters after it, up to its "
                                         "'|', are left out: ' фиете'\n");
    EXPECT_TRUE(folder.Exists("ru.po"));

    const Result packed = folder.Run({"pack", "--po", "ru.po", "--source", "EN.PAK", "-o", "OUT.PAK"});
    EXPECT_EQ(packed.status, 1) << packed.Describe();
    EXPECT_EQ(packed.errors, english + "ru.po: 0 translated, 0 fuzzy, 2 untranslated strings\n");
    EXPECT_TRUE(folder.Exists("OUT.PAK"));
}

} // namespace
} // namespace krlc::program_test
