// krlc-cli run from outside: exe template, exe import and exe patch, the
// words inside the game's program, over small programs made here.
#include "ProgramSupport.h"

#include "ProgramBytes.h"

namespace krlc::program_test {
namespace {

using game::test::MadeUpProgram;

// Position in this list is what joins everything else: Game().offsets, the translations given to
// Catalogue and the expected bytes all use the same index. Lengths matter too, since each word's
// length is the room its translation gets: 6, 3, 14, 4 and 3 bytes.
const std::vector<std::string> Words = {"[MORE]", "Yes", "Level %d of %s", "Str:", "Yes"};

// Built once on the first call and then shared, so the offsets put into expected texts and the
// bytes written to the folders come from one and the same program. Tests copy the bytes before
// changing them.
const MadeUpProgram& Game()
{
    static const MadeUpProgram program = game::test::MakeProgram(Words);
    return program;
}

// Eight upper-case hex digits with leading zeros, so 0x1A0 gives 0x000001A0. Catalogue writes this
// form as msgctxt, and a refusal quotes it in its message.
std::string OffsetName(std::size_t offset)
{
    char name[16];
    std::snprintf(name, sizeof name, "0x%08zX", offset);
    return name;
}

// GNU gettext's own check of a catalogue; nothing when it is not installed.
std::optional<Result> GettextCheck(const Folder& folder, std::string_view name)
{
    test::SubprocessOptions options;
    // The compiled catalogue is sent into the test's folder; without -o msgfmt would leave
    // messages.mo in the working directory.
    options.arguments = {"msgfmt", "--check", "-o", folder.Path("checked.mo").string(), folder.Path(name).string()};
    Result result = test::RunSubprocess(std::move(options));
    // Only a failure to start counts as "not installed". An msgfmt that ran and complained is
    // returned, so the caller sees its status and messages.
    if (!result.startError.empty())
        return std::nullopt;
    return result;
}

// Compared byte for byte with what the program writes. It takes 14 lines, and the line numbers
// expected in RefusalsWriteNothing count from there, so a line added here moves them all.
const std::string Header = "msgid \"\"\n"
                           "msgstr \"\"\n"
                           "\"Project-Id-Version: GAME.EXE\\n\"\n"
                           "\"POT-Creation-Date: 2026-12-17 00:00+0000\\n\"\n"
                           "\"PO-Revision-Date: 2026-12-17 00:00+0000\\n\"\n"
                           "\"Last-Translator: \\n\"\n"
                           "\"Language-Team: \\n\"\n"
                           "\"Language: ru\\n\"\n"
                           "\"MIME-Version: 1.0\\n\"\n"
                           "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                           "\"Content-Transfer-Encoding: 8bit\\n\"\n"
                           "\"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && \"\n"
                           "\"n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\\n\"\n"
                           "\"X-Generator: krlc-cli " KRLC_VERSION "\\n\"\n";

// The catalogue of the made-up program with these translations, as the
// template and import write it.
std::string Catalogue(const std::vector<std::string>& translations)
{
    // Nothing is escaped below, so words and translations must hold no quote or backslash, and
    // there must be a translation, perhaps empty, for each of Words.
    std::string catalogue = Header;
    for (std::size_t i = 0; i < Words.size(); ++i)
        catalogue += "\n# room: " + std::to_string(Words[i].size()) + " bytes\n" +
                     (Words[i].find('%') != std::string::npos ? "#, c-format\n" : "") + "msgctxt \"" +
                     OffsetName(Game().offsets[i]) + "\"\nmsgid \"" + Words[i] + "\"\nmsgstr \"" + translations[i] +
                     "\"\n";
    return catalogue;
}

// The three steps, and import back: the template lists every planted string
// in file order (the two "Yes" apart) and gettext takes it; the patched copy
// differs from the program only in the translated strings' room; the
// program itself is never written; import gives the translations back.
TEST(KrlcCliExe, TemplatePatchAndImportBack)
{
    Folder folder;
    folder.Write("GAME.EXE", Game().bytes);
    const Result pot = folder.Run({"exe", "template", "GAME.EXE"});
    EXPECT_EQ(pot.status, 0) << pot.Describe() << pot.errors;
    EXPECT_EQ(pot.errors, "");
    EXPECT_EQ(pot.output, Catalogue({"", "", "", "", ""}));
    folder.Write("game.pot", pot.output);

    // The two "Yes" get different translations, so a patch that matched by text instead of offset
    // would fail. "Ага" fills its room of 3 exactly, the others leave some over, and "Str:" stays
    // English.
    const std::vector<std::string> translations = {"Еще", "Да", "Ур. %d из %s", "", "Ага"};
    folder.Write("ru.po", Catalogue(translations));
    const Result patched = folder.Run({"exe", "patch", "GAME.EXE", "--po", "ru.po", "-o", "RU.EXE"});
    EXPECT_EQ(patched.status, 0) << patched.Describe() << patched.errors;
    EXPECT_EQ(patched.errors, "ru.po: 4 translated, 0 fuzzy, 1 untranslated string\n");
    EXPECT_EQ(folder.Read("GAME.EXE"), Game().bytes);
    const std::string russian = folder.Read("RU.EXE");
    // Strings are replaced in place, so the size cannot change; a wrong size ends the test here,
    // before the bytes are compared.
    ASSERT_EQ(russian.size(), Game().bytes.size());
    std::string expected = Game().bytes;
    // Each pair is an index into Words and the bytes expected there: Cyrillic letters in the
    // game's Latin coding, directives and punctuation unchanged, then zeros up to the room. "Ур.
    // %d из %s" is 12 bytes in a room of 14, hence two zeros. Lengths are given because a string
    // built from a bare literal would stop at its first 0. "AcZ" needs no padding: the 0 that
    // already followed "Yes" ends it.
    for (const auto& [index, latin] : std::vector<std::pair<std::size_t, std::string>>{
             {0, std::string("Fye\0\0\0", 6)}, {1, std::string("EZ\0", 3)}, {2, std::string("Qp. %d hg %s\0\0", 14)},
             {4, "AcZ"}})
        expected.replace(Game().offsets[index], latin.size(), latin);
    ExpectBytes(russian, expected, "the patched copy");

    // -o - writes the same bytes to standard output.
    const Result piped = folder.Run({"exe", "patch", "--po", "ru.po", "-o", "-", "GAME.EXE"});
    EXPECT_EQ(piped.status, 0) << piped.errors;
    ExpectBytes(piped.output, expected, "standard output");

    // The original program comes first, the translated one second. "Str:" is the same in both and
    // must come back with an empty msgstr, not as a translation equal to the English; the padding
    // zeros must not come back as text.
    const Result imported = folder.Run({"exe", "import", "-o", "back.po", "GAME.EXE", "RU.EXE"});
    EXPECT_EQ(imported.status, 0) << imported.Describe() << imported.errors;
    EXPECT_EQ(imported.errors, "");
    EXPECT_EQ(folder.Read("back.po"), Catalogue(translations));

    const Result checked = folder.Run({"check", "--po", "ru.po"});
    EXPECT_EQ(checked.status, 0) << checked.output;
    EXPECT_EQ(checked.errors, "0 findings in 1 file\n");
    // Standard error must be empty as well, so a mere warning from msgfmt fails the test. Where
    // msgfmt cannot be started, the loop checks nothing.
    for (const char* name : {"game.pot", "back.po"})
        if (const std::optional<Result> gettext = GettextCheck(folder, name)) {
            EXPECT_EQ(gettext->status, 0) << name << ": " << gettext->errors;
            EXPECT_EQ(gettext->errors, "") << name;
        }
}

// What is refused: exit 2, the reason at its place, nothing written (an
// earlier output as it was), the program untouched.
TEST(KrlcCliExe, RefusalsWriteNothing)
{
    const std::string yes = OffsetName(Game().offsets[1]);
    // "Oui" is as long as "Yes", so size and offsets stay the same and only the comparison of the
    // English text can tell the two programs apart.
    std::string otherVersion = Game().bytes;
    otherVersion.replace(Game().offsets[1], 3, "Oui");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> translations; // ru.po; empty: none
        std::string errors;
        // A pointer and not a string, because "" is a case of its own: null means the made-up
        // program, "" an empty file.
        const char* program = nullptr; // GAME.EXE when not the made-up one
        // Left empty, no OTHER.EXE is written. It may hold a program or, in one case, a catalogue.
        std::string other = {};        // OTHER.EXE
    };
    // The places in the messages follow from Catalogue's layout. In 24:12, the text of msgstr
    // starts at column 9, after the keyword, a space and the quote; three letters of "Конечно" fit
    // the room at columns 9 to 11, and column 12 is the first letter too many.
    const Case kCases[] = {
        {"a translation longer than its room",
         {"exe", "patch", "GAME.EXE", "--po", "ru.po", "-o", "NEW.EXE"},
         {"", "Конечно", "", "", ""},
         "krlc-cli: ru.po:24:12: the translation takes 7 bytes where the program has room for 3\n"
         "krlc-cli: nothing was written to 'NEW.EXE' (1 fault)\n"},
        {"printf directives reordered",
         {"exe", "patch", "GAME.EXE", "--po", "ru.po", "-o", "NEW.EXE"},
         {"", "", "%s: ур. %d", "", ""},
         "krlc-cli: ru.po:30:1: printf directives %s %d where the English has %d %s: the game would read the "
         "wrong argument\n"
         "krlc-cli: nothing was written to 'NEW.EXE' (1 fault)\n"},
        {"another version of the program",
         {"exe", "patch", "OTHER.EXE", "--po", "ru.po", "-o", "NEW.EXE"},
         {"", "Да", "", "", ""},
         "krlc-cli: ru.po:22:1: the English at " + yes +
             " is \"Yes\" in the catalogue, but \"Oui\" in 'OTHER.EXE': another version of the program\n"
             "krlc-cli: nothing was written to 'NEW.EXE' (1 fault)\n",
         nullptr, otherVersion},
        {"the program as its own output",
         {"exe", "patch", "GAME.EXE", "--po", "ru.po", "-o", "GAME.EXE"},
         {"", "Да", "", "", ""},
         "krlc-cli: cannot write 'GAME.EXE': it is the input file itself\n"},
        {"a program of another size",
         {"exe", "import", "GAME.EXE", "OTHER.EXE", "-o", "NEW.EXE"},
         {},
         "krlc-cli: 'OTHER.EXE' is no translation of 'GAME.EXE': it has 513 bytes, not 512; nothing was written\n",
         nullptr, Game().bytes + "x"},
        {"an empty program",
         {"exe", "template", "GAME.EXE", "-o", "NEW.EXE"},
         {},
         "krlc-cli: cannot use 'GAME.EXE' as the game's program: it is empty\n",
         ""},
        {"a program without a 0 byte",
         {"exe", "template", "GAME.EXE", "-o", "NEW.EXE"},
         {},
         "krlc-cli: cannot use 'GAME.EXE' as the game's program: it holds no string of 3 or more printable "
         "characters ending in a 0 byte\n",
         "MZ\x90\x01[MORE] Yes No"},
        {"a catalogue of the string file",
         {"exe", "patch", "GAME.EXE", "--po", "OTHER.EXE", "-o", "NEW.EXE"},
         {},
         "krlc-cli: OTHER.EXE: a catalogue of the game's string file, not of its program: exe patch takes one that "
         "exe template or exe import made\n",
         nullptr, "msgctxt \"0001:0\"\nmsgid \"Hi\"\nmsgstr \"Привет\"\n"},
        {"patch without a catalogue",
         {"exe", "patch", "GAME.EXE", "-o", "NEW.EXE"},
         {},
         "krlc-cli: exe patch needs --po PO, the translation catalogue (see 'krlc-cli exe patch --help')\n"},
        {"standard input twice",
         {"exe", "patch", "-", "--po", "-", "-o", "NEW.EXE"},
         {},
         "krlc-cli: standard input (-) can be read only once (see 'krlc-cli exe patch --help')\n"},
        {"a minimum of 0",
         {"exe", "template", "--min", "0", "GAME.EXE"},
         {},
         "krlc-cli: --min takes a number from 1 up, not '0' (see 'krlc-cli exe template --help')\n"},
        {"import of one program",
         {"exe", "import", "GAME.EXE", "-o", "NEW.EXE"},
         {},
         "krlc-cli: exe import takes two files, PROGRAM and TRANSLATED, not 1 (see 'krlc-cli exe import --help')\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so files left by one case cannot affect the next.
        Folder folder;
        const std::string program = c.program ? std::string(c.program) : Game().bytes;
        folder.Write("GAME.EXE", program);
        if (!c.other.empty())
            folder.Write("OTHER.EXE", c.other);
        if (!c.translations.empty())
            folder.Write("ru.po", Catalogue(c.translations));
        // An output that already exists shows more than a missing one would: a run that opened or
        // emptied it before refusing would lose "earlier".
        folder.Write("NEW.EXE", "earlier");
        const Result result = folder.Run(c.arguments);
        EXPECT_EQ(result.status, 2) << result.Describe();
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(folder.Read("NEW.EXE"), "earlier");
        // Matters most where GAME.EXE is named as its own output, but holds for each case.
        EXPECT_EQ(folder.Read("GAME.EXE"), program);
    }
}

// A program far beyond any DOS program's size is refused before it fills
// memory; one of 4 MB packed with strings (800,000 of them) is read in
// bounded memory, its catalogue written as it is made.
TEST(KrlcCliExe, HostileProgramsTakeBoundedMemory)
{
    SKIP_ON_WINDOWS("RLIMIT_AS");
    if (AddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space";
    Folder folder;
    {
        // The inner scope closes the file before the program reads it. Seeking to the last
        // position and writing one byte makes a file of 200 MiB without writing its content.
        std::ofstream big(folder.Path("BIG.EXE"), std::ios::binary);
        big.seekp((200 << 20) - 1);
        big.put('\0');
    }
    std::string many;
    // Each string takes 5 bytes, four letters and a 0, so the loop stops after 838,861 of them,
    // just past 4 MiB and well under the 16 MiB limit. The 0 is made by count, since appending the
    // literal "\0" would add nothing.
    for (std::size_t i = 0; many.size() < (4u << 20); ++i)
        many += "abc" + std::string(1, char('a' + i % 26)) + std::string(1, '\0');
    folder.Write("MANY.EXE", many);
    folder.Write("ru.po", Catalogue({"", "", "", "", ""}));
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string errors;
    };
    // The refused runs name "out" as their output, the accepted ones write to standard output, so
    // "out" must keep its earlier content in every case.
    const Case kCases[] = {
        {{"exe", "template", "BIG.EXE", "-o", "out"}, 2, "krlc-cli: cannot read 'BIG.EXE': larger than 16 MiB\n"},
        {{"exe", "import", "MANY.EXE", "BIG.EXE", "-o", "out"}, 2,
         "krlc-cli: cannot read 'BIG.EXE': larger than 16 MiB\n"},
        {{"exe", "patch", "BIG.EXE", "--po", "ru.po", "-o", "out"}, 2,
         "krlc-cli: cannot read 'BIG.EXE': larger than 16 MiB\n"},
        {{"exe", "template", "MANY.EXE", "-o", "-"}, 0, ""},
        {{"exe", "import", "MANY.EXE", "MANY.EXE", "-o", "-"}, 0, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.arguments[1] + " " + c.arguments[2]);
        folder.Write("out", "earlier");
        test::SubprocessOptions options = folder.Options(c.arguments);
        // The catalogue runs to some 50 MB, so it is thrown away and only its size is checked
        // below.
        options.standardOutput = ChildStream::Discarded();
        // The limit equals the size of BIG.EXE, so a program that loaded the whole file before
        // checking its size would run out of address space.
        options.beforeExec = AddressSpaceOf(200 << 20);
        const Result result = test::RunSubprocess(std::move(options));
        // Checked apart from the status, so that a crash or an abort under the limit shows as
        // such.
        EXPECT_EQ(result.signal, 0) << result.Describe();
        EXPECT_EQ(result.status, c.status) << result.Describe() << ' ' << result.errors.substr(0, 400);
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_LT(result.maxResidentKiB, 100 * 1024) << "the program's peak, KiB";
        EXPECT_EQ(folder.Read("out"), "earlier");
        if (c.status == 0) {
            // Shows that the whole catalogue was written: an entry takes about 61 bytes, which for
            // 838,861 strings makes some 51 million.
            EXPECT_GT(result.outputSize, 40'000'000u);
        }
    }
}

} // namespace
} // namespace krlc::program_test
