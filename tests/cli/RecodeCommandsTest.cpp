// krlc-cli run from outside: to-latin and to-cyrillic: the recoding, its inputs and outputs, and the
// faults of files, streams and signals.
#include "ProgramSupport.h"

namespace krlc::program_test {
namespace {

const ProgramCase Cases[] = {
    // Recoding: FILE to FILE2, filters, -o, encodings, folding.
    {"ToLatinWritesFile2AndLeavesTheSource", {"to-latin", "russian.txt"},
     {"russian.txt", "clean.txt:russian.txt2"}, "", 0, "", "",
     {{"russian.txt2", "@russian.latin"}, {"russian.txt", "@russian.txt"}}},
    {"ToCyrillicWritesFile2", {"to-cyrillic", "russian.latin"}, {"russian.latin"}, "", 0, "", "",
     {{"russian.latin2", "@russian.txt"}}},
    {"FilterWithoutFile", {"to-latin"}, {}, "@russian.txt", 0, "@russian.latin", "", {}},
    {"DashIsStandardInput", {"to-cyrillic", "-"}, {}, "@russian.latin", 0, "@russian.txt", "", {}},
    {"OutputOption", {"to-latin", "-o", "game.dat", "russian.txt"}, {"russian.txt"}, "", 0, "",
     "", {{"game.dat", "@russian.latin"}, {"russian.txt2", nullptr}}},
    {"OutputDashIsStandardOutput", {"to-latin", "--output=-", "russian.txt"}, {"russian.txt"}, "",
     0, "@russian.latin", "", {{"russian.txt2", nullptr}}},
    {"StandardInputToOutputFile", {"to-latin", "-o", "game.dat"}, {}, "@russian.txt", 0, "", "",
     {{"game.dat", "@russian.latin"}}},
    {"Utf8Input", {"to-latin", "-e", "utf-8", "russian-utf8.txt"}, {"russian-utf8.txt"}, "", 0,
     "", "", {{"russian-utf8.txt2", "@russian.latin"}}},
    {"Utf8InputWithByteOrderMark", {"to-latin", "--encoding", "UTF-8"}, {}, "@russian-utf8-bom.txt",
     0, "@russian.latin", "", {}},
    {"Utf8Output", {"to-cyrillic", "-e", "utf-8"}, {}, "@russian.latin", 0, "@russian-utf8.txt", "",
     {}},
    {"Fold", {"to-latin", "--fold", "fold.txt"}, {"fold.txt"}, "", 0, "", "",
     {{"fold.txt2", "@fold.latin"}}},
    {"FoldUtf8", {"to-latin", "-fe", "utf-8"}, {}, "@fold-utf8.txt", 0, "@fold.latin", "", {}},

    // Text errors: named by place and character; nothing written for that file.
    {"CharacterWithoutWindows1251Code", {"to-latin", "-e", "utf-8", "unmappable-utf8.txt"},
     {"unmappable-utf8.txt"}, "", 2, "",
     "krlc-cli: unmappable-utf8.txt:2:5: '\u2713' (U+2713) is not in Windows-1251; nothing was written to "
     "'unmappable-utf8.txt2'\n",
     {{"unmappable-utf8.txt2", nullptr}}},
    {"InvalidUtf8", {"to-latin", "-e", "utf-8", "invalid-utf8.txt"}, {"invalid-utf8.txt"}, "",
     2, "",
     "krlc-cli: invalid-utf8.txt:2:5: invalid UTF-8: sequence 0xD0 is cut short by 0x20; nothing was written to "
     "'invalid-utf8.txt2'\n",
     {{"invalid-utf8.txt2", nullptr}}},
    {"InvalidUtf8OnStandardOutputStopsThere", {"to-latin", "-e", "utf-8"}, {}, "@invalid-utf8.txt", 2,
     "Mphber\r\nlhp ",
     "krlc-cli: <stdin>:2:5: invalid UTF-8: sequence 0xD0 is cut short by 0x20; standard output stops before it\n",
     {}},

    // Input and output failures: reported, the other files still done.
    {"MissingInput", {"to-latin", "missing.txt", "russian.txt"}, {"russian.txt"}, "", 2, "",
     "krlc-cli: cannot open 'missing.txt': {ENOENT}\n", {{"russian.txt2", "@russian.latin"}}},
    {"DirectoryAsInput", {"to-latin", "folder", "russian.txt"}, {"russian.txt", "folder/"}, "", 2,
     "", "krlc-cli: cannot open 'folder': {EISDIR}\n",
     {{"folder2", nullptr}, {"russian.txt2", "@russian.latin"}}},
    {"DirectoryAsOutput", {"to-latin", "russian.txt"}, {"russian.txt", "russian.txt2/"}, "", 2, "",
     "krlc-cli: cannot write 'russian.txt2': {EISDIR}\n", {}},
    {"OutputFolderMissing", {"to-cyrillic", "-o", "missing/out.txt", "russian.latin"},
     {"russian.latin"}, "", 2, "", "krlc-cli: cannot write 'missing/out.txt': {ENOENT}\n",
     {}},
    {"OutputIsTheInput", {"to-latin", "-o", "./russian.txt", "russian.txt"}, {"russian.txt"}, "",
     2, "", "krlc-cli: cannot write './russian.txt': it is the input file itself\n",
     {{"russian.txt", "@russian.txt"}}},

    // check
    {"CheckFindsEveryKind", {"check", "check-kinds.txt"}, {"check-kinds.txt"}, "", 1,
     "@check-kinds.findings", "28 findings in 1 file\n", {}},
    {"CheckUtf8", {"check", "-e", "utf-8", "check-utf8.txt"}, {"check-utf8.txt"}, "", 1,
     "@check-utf8.findings", "7 findings in 1 file\n", {}},
    {"CheckClean", {"check", "clean.txt"}, {"clean.txt"}, "", 0, "", "0 findings in 1 file\n", {}},
    {"CheckStandardInput", {"check"}, {}, "ok\t\n", 1,
     "<stdin>:1:1: ambiguous: 'o' (byte 0x6F) reads as 'п' in the game; to-cyrillic makes it 'п'\n"
     "<stdin>:1:2: ambiguous: 'k' (byte 0x6B) reads as 'л' in the game; to-cyrillic makes it 'л'\n"
     "<stdin>:1:3: undrawable: tab (byte 0x09) is not drawn by the game\n",
     "3 findings in 1 file\n", {}},
    {"CheckGoesOnAfterAMissingFile", {"check", "clean.txt", "missing.txt", "check-kinds.txt"},
     {"clean.txt", "check-kinds.txt"}, "", 2, "@check-kinds.findings",
     "krlc-cli: cannot open 'missing.txt': {ENOENT}\n28 findings in 2 files\n", {}},
    {"CheckStopsAtInvalidUtf8", {"check", "-e", "utf-8", "invalid-utf8.txt"}, {"invalid-utf8.txt"}, "", 2, "",
     "krlc-cli: invalid-utf8.txt:2:5: invalid UTF-8: sequence 0xD0 is cut short by 0x20; the check of "
     "'invalid-utf8.txt' stops here\n0 findings in 1 file\n",
     {}},
    {"CheckDirectory", {"check", "folder"}, {"folder/"}, "", 2, "",
     "krlc-cli: cannot open 'folder': {EISDIR}\n0 findings in 0 files\n", {}},

    // Help, version and usage errors.
    {"Version", {"--version"}, {}, "", 0, "krlc-cli " KRLC_VERSION "\n", "", {}},
    {"VersionShort", {"-V"}, {}, "", 0, "krlc-cli " KRLC_VERSION "\n", "", {}},
    {"Help", {"--help"}, {}, "", 0, "@help.txt", "", {}},
    {"HelpShort", {"-h"}, {}, "", 0, "@help.txt", "", {}},
    {"HelpToLatin", {"to-latin", "--help"}, {}, "", 0, "@help-to-latin.txt", "", {}},
    {"HelpToCyrillic", {"to-cyrillic", "-h"}, {}, "", 0, "@help-to-cyrillic.txt", "", {}},
    {"HelpCheck", {"check", "--help"}, {}, "", 0, "@help-check.txt", "", {}},
    {"NoCommand", {}, {}, "", 2, "", "krlc-cli: no command given (see 'krlc-cli --help')\n", {}},
    {"UnknownCommand", {"to-klingon"}, {}, "", 2, "",
     "krlc-cli: unknown command 'to-klingon' (see 'krlc-cli --help')\n", {}},
    {"UnknownOption", {"to-latin", "--fast"}, {}, "", 2, "",
     "krlc-cli: unknown option '--fast' (see 'krlc-cli to-latin --help')\n", {}},
    {"FoldIsForToLatinOnly", {"to-cyrillic", "-f"}, {}, "", 2, "",
     "krlc-cli: unknown option '-f' (see 'krlc-cli to-cyrillic --help')\n", {}},
    {"OptionBeforeCommand", {"--fold", "to-latin"}, {}, "", 2, "",
     "krlc-cli: unknown option '--fold' before the command (see 'krlc-cli --help')\n", {}},
    {"UnknownEncoding", {"check", "-e", "koi8-r"}, {}, "", 2, "",
     "krlc-cli: unknown encoding 'koi8-r'; use cp1251 or utf-8 (see 'krlc-cli check --help')\n", {}},
    {"OutputTakesOneFile", {"to-latin", "-o", "out", "a", "b"}, {}, "", 2, "",
     "krlc-cli: --output takes exactly one FILE, not 2 (see 'krlc-cli to-latin --help')\n", {}},
    {"OutputNeedsAValue", {"to-latin", "-o"}, {}, "", 2, "",
     "krlc-cli: missing value after '-o' (see 'krlc-cli to-latin --help')\n", {}},
    {"StandardInputOnlyOnce", {"to-latin", "-", "-"}, {}, "", 2, "",
     "krlc-cli: standard input (-) can be read only once (see 'krlc-cli to-latin --help')\n", {}},
    {"StandardInputOnlyOnceForCatalogueAndSource", {"pack", "--po", "-", "--source", "-", "-o", "RU.PAK"}, {}, "",
     2, "", "krlc-cli: standard input (-) can be read only once (see 'krlc-cli pack --help')\n", {}},
    {"StandardInputOnlyOnceForSheetAndLike", {"font", "import", "-", "--like", "-", "-o", "NEW.SYS"}, {}, "", 2, "",
     "krlc-cli: standard input (-) can be read only once (see 'krlc-cli font import --help')\n", {}},
    {"StandardInputOnlyOnceForLikeAndNoSheet", {"font", "import", "--like", "-", "-o", "NEW.SYS"}, {}, "", 2, "",
     "krlc-cli: standard input (-) can be read only once (see 'krlc-cli font import --help')\n", {}},
};

INSTANTIATE_TEST_SUITE_P(KrlcCli, ProgramRun, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

// Outputs that are not regular files, outputs that are inputs, closed and
// odd standard streams, names the system gives trouble with.
const ProgramCase Faults[] = {
    // Devices and FIFOs are written in place, never replaced by a file.
    {.name = "OutputOntoANullDeviceKeepsIt",
     .arguments = {"to-latin", "-o", "null", "russian.txt"},
     .placed = {"russian.txt", NullDevice("null")},
     .files = {StillCharacterDevice("null")},
     .posixOnly = "device nodes"},
    {.name = "OutputOntoAFullDeviceIsAnError",
     .arguments = {"to-latin", "-o", "full", "russian.txt"},
     .placed = {"russian.txt", FullDevice("full")},
     .status = 2,
     .standardError = "krlc-cli: cannot write 'full': {ENOSPC}\n",
     .files = {StillCharacterDevice("full")},
     .posixOnly = "device nodes"},
    {.name = "File2ThatIsANullDeviceKeepsIt",
     .arguments = {"to-latin", "russian.txt"},
     .placed = {"russian.txt", NullDevice("russian.txt2")},
     .files = {StillCharacterDevice("russian.txt2")},
     .posixOnly = "device nodes"},

    // Standard output by its name in /proc: written through, in place.
    {.name = "StandardOutputByNameIntoAPipe",
     .arguments = {"to-latin", "-o", "/proc/self/fd/1", "russian.txt"},
     .placed = {"russian.txt"},
     .standardOutput = "@russian.latin",
     .posixOnly = "/proc"},

    // An input is never an output: that output is refused, the rest done.
    {.name = "InputIsNeverAnOutput",
     .arguments = {"to-latin", "chapter1", "chapter12"},
     .placed = {"clean.txt:chapter1", "russian.txt:chapter12"},
     .status = 2,
     .standardError = "krlc-cli: cannot write 'chapter12': it is the input file 'chapter12'\n",
     .files = {{"chapter12", "@russian.txt"}, {"chapter122", "@russian.latin"}}},
    {.name = "InputIsNeverAnOutputShortNames",
     .arguments = {"to-latin", "b", "b2"},
     .placed = {"clean.txt:b", "russian.txt:b2"},
     .status = 2,
     .standardError = "krlc-cli: cannot write 'b2': it is the input file 'b2'\n",
     .files = {{"b2", "@russian.txt"}, {"b22", "@russian.latin"}}},
    {.name = "InputIsNeverAnOutputThroughALink",
     .arguments = {"to-latin", "link", "other.txt"},
     .placed = {"clean.txt:link", Symlink("link2", "other.txt"), "russian.txt:other.txt"},
     .status = 2,
     .standardError = "krlc-cli: cannot write 'link2': it is the input file 'other.txt'\n",
     .files = {{"other.txt", "@russian.txt"}, StillSymlink("link2"), {"other.txt2", "@russian.latin"}}},

    // Standard output that is an input: krlc-cli < loop.txt >> loop.txt would
    // read its own output back for ever.
    {.name = "StandardOutputIsStandardInput",
     .arguments = {"to-latin"},
     .placed = {"russian.txt:loop.txt"},
     .status = 2,
     .standardError = "krlc-cli: cannot write standard output: it is standard input\n",
     .files = {{"loop.txt", "@russian.txt"}},
     .input = From("loop.txt"),
     .output = AppendTo("loop.txt")},
    {.name = "StandardOutputIsStandardInputWithDashes",
     .arguments = {"to-latin", "-o", "-", "-"},
     .placed = {"russian.txt:loop.txt"},
     .status = 2,
     .standardError = "krlc-cli: cannot write standard output: it is standard input\n",
     .files = {{"loop.txt", "@russian.txt"}},
     .input = From("loop.txt"),
     .output = AppendTo("loop.txt")},
    {.name = "StandardOutputIsANamedInput",
     .arguments = {"to-latin", "-o", "-", "loop.txt"},
     .placed = {"russian.txt:loop.txt"},
     .status = 2,
     .standardError = "krlc-cli: cannot write standard output: it is the input file 'loop.txt'\n",
     .files = {{"loop.txt", "@russian.txt"}},
     .output = AppendTo("loop.txt")},
    {.name = "CheckWithStandardOutputAnInput",
     .arguments = {"check", "loop.txt"},
     .placed = {"check-kinds.txt:loop.txt"},
     .status = 2,
     .standardError = "krlc-cli: cannot write standard output: it is the input file 'loop.txt'\n"
                      "0 findings in 0 files\n",
     .files = {{"loop.txt", "@check-kinds.txt"}},
     .output = AppendTo("loop.txt")},

    // A closed standard stream is an error, never silence; a file opened
    // while standard input is closed is not taken for it.
    {.name = "ClosedStandardOutput",
     .arguments = {"to-latin"},
     .standardInput = "abcdefgh",
     .status = 2,
     .standardError = "krlc-cli: cannot write standard output: it is closed\n",
     .output = Closed,
     .posixOnly = "closed descriptors"},
    {.name = "ClosedStandardInput",
     .arguments = {"to-latin"},
     .status = 2,
     .standardError = "krlc-cli: cannot read standard input: it is closed\n",
     .input = Closed,
     .posixOnly = "closed descriptors"},
    {.name = "NamedFileWhileStandardInputIsClosed",
     .arguments = {"to-latin", "russian.txt"},
     .placed = {"russian.txt"},
     .files = {{"russian.txt2", "@russian.latin"}},
     .input = Closed,
     .posixOnly = "closed descriptors"},

    // Names: bytes that are not UTF-8 (an old Windows-1251 name) pass through
    // and show escaped; an empty name is a missing file.
    {.name = "FileNameThatIsNotUtf8",
     .arguments = {"to-latin", "cp\xC4\xE0.txt"},
     .placed = {"russian.txt:cp\xC4\xE0.txt"},
     .files = {{"cp\xC4\xE0.txt2", "@russian.latin"}},
     .posixOnly = "file names that are not UTF-8"},
    {.name = "MissingFileNameThatIsNotUtf8",
     .arguments = {"to-latin", "cp\xC4\xE0.txt"},
     .status = 2,
     .standardError = "krlc-cli: cannot open 'cp\\xC4\\xE0.txt': {ENOENT}\n",
     .posixOnly = "file names that are not UTF-8"},
    {.name = "EmptyFileName",
     .arguments = {"to-latin", ""},
     .status = 2,
     .standardError = "krlc-cli: cannot open '': {ENOENT}\n"},

    // Outputs that cannot be written.
    {.name = "ReadOnlyFile2",
     .arguments = {"to-latin", "russian.txt"},
     .placed = {"russian.txt", ReadOnly("clean.txt:russian.txt2")},
     .status = 2,
     .standardError = "krlc-cli: cannot write 'russian.txt2': {EACCES}\n",
     .files = {{"russian.txt2", "@clean.txt"}},
     .unprivileged = true,
     .posixOnly = "Linux capabilities"},
    {.name = "File2LinkedIntoAMissingFolder",
     .arguments = {"to-latin", "russian.txt"},
     .placed = {"russian.txt", Symlink("russian.txt2", "missing/x.txt")},
     .status = 2,
     .standardError = "krlc-cli: cannot write 'russian.txt2' (a link to 'missing/x.txt'): {ENOENT}\n",
     .files = {StillSymlink("russian.txt2"), {"missing", nullptr}},
     .posixOnly = "a link to nothing (Wine shows it as no file at all)"},

    // Inputs that cannot be read.
    {.name = "CheckOfStandardInputOnADirectory",
     .arguments = {"check"},
     .placed = {"folder/"},
     .status = 2,
     .standardError = "krlc-cli: cannot read standard input: {EISDIR}\n0 findings in 0 files\n",
     .input = From("folder")},
};

INSTANTIATE_TEST_SUITE_P(KrlcCliFaults, ProgramRun, testing::ValuesIn(Faults),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

TEST(KrlcCli, RoundTripOfARussianText)
{
    Folder folder;
    folder.Place("russian.txt");
    ASSERT_EQ(folder.Run({"to-latin", "russian.txt"}).status, 0);
    ASSERT_EQ(folder.Run({"to-cyrillic", "russian.txt2"}).status, 0);
    EXPECT_EQ(folder.Read("russian.txt22"), Fixture("russian.txt"));
}

// cmd hands wildcards to the program; a POSIX shell expands them itself.
TEST(KrlcCli, WildcardsInFilesAreExpandedOnWindowsSorted)
{
    if (!OnWindows())
        GTEST_SKIP() << "Windows only: the shell expands wildcards on POSIX";
    Folder folder;
    fs::create_directories(folder.Path("texts/folder.txt"));
    // 'Ё' in each: one finding a file, so check names the files in order.
    for (const char* name : {"texts/b.txt", "texts/Ж.txt", "texts/A.TXT", "texts/long.txt", "texts/c.txt2"})
        folder.Write(name, "\xA8\r\n");

    const Result checked = folder.Run({"check", "texts/*.txt"});
    EXPECT_EQ(checked.status, 1) << checked.Describe();
    std::vector<std::string> named;
    for (std::size_t at = 0; at < checked.output.size();) {
        const std::size_t end = checked.output.find('\n', at);
        const std::string line = checked.output.substr(at, end - at);
        named.push_back(line.substr(0, line.find(":1:1:")));
        at = end == std::string::npos ? checked.output.size() : end + 1;
    }
    EXPECT_EQ(named, (std::vector<std::string>{"texts/A.TXT", "texts/b.txt", "texts/long.txt", "texts/Ж.txt"}));
    EXPECT_EQ(checked.errors, "4 findings in 4 files\n");

    const Result recoded = folder.Run({"to-latin", "texts/?.txt"});
    EXPECT_EQ(recoded.status, 0) << recoded.Describe();
    for (const char* name : {"texts/A.TXT2", "texts/b.txt2", "texts/Ж.txt2"})
        EXPECT_TRUE(folder.Exists(name)) << name;
    EXPECT_FALSE(folder.Exists("texts/long.txt2"));

    const Result unmatched = folder.Run({"to-latin", "texts/b.txt", "texts/*.md"});
    EXPECT_EQ(unmatched.status, 2);
    EXPECT_EQ(unmatched.errors, "krlc-cli: no file matches 'texts/*.md'\n");
    EXPECT_FALSE(folder.Exists("texts/b.txt22"));
}

// A console named by -o is written as standard output is: UTF-8 shows as
// the letters it stands for, not as bytes in the console's code page.
TEST(KrlcCli, ConsoleNamedAsOutputShowsTheText)
{
    if (!OnWindows())
        GTEST_SKIP() << "Windows only: CON";
    Folder folder;
    folder.Place("russian.latin");
    // The first words, short of any line the console may wrap.
    const std::string words = Fixture("russian-utf8.txt").substr(0, Fixture("russian-utf8.txt").find(','));
    ASSERT_NE(words.find("\xD0"), std::string::npos);
    for (const char* console : {"CON", "conout$"}) {
        SCOPED_TRACE(console);
        // In a terminal (script's), where Wine gives the program a console.
        std::string command;
        for (std::string argument : TheTarget().command) {
            std::string quoted = "'";
            for (const char c : argument)
                quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
            command += quoted + "' ";
        }
        command += "to-cyrillic -e utf-8 -o ";
        command += console;
        command += " russian.latin";
        test::SubprocessOptions options = folder.Options({});
        options.arguments = {"script", "-qec", command, "/dev/null"};
        options.timeout = 60s;
        const Result shown = test::RunSubprocess(std::move(options));
        EXPECT_EQ(shown.status, 0) << shown.Describe();
        EXPECT_NE(shown.output.find(words), std::string::npos) << shown.output;
    }
}

TEST(KrlcCli, LargeInputsPassEveryByteThroughInPieces)
{
    // Several reading pieces and an odd tail, every byte value, zero bytes included.
    std::mt19937 random(2024);
    std::string input(3 * 1024 * 1024 + 7, '\0');
    for (char& c : input)
        c = char(random());
    Folder folder;
    folder.Write("big.bin", input);
    for (auto [command, direction] : {std::pair{"to-latin", RecodeDirection::CyrillicToLatin},
                                      std::pair{"to-cyrillic", RecodeDirection::LatinToCyrillic}}) {
        SCOPED_TRACE(command);
        const std::string expected = Recoded(direction, input);
        const Result filter = folder.Run({command}, input);
        EXPECT_EQ(filter.status, 0) << filter.Describe();
        ExpectBytes(filter.output, expected, "standard output");
        EXPECT_EQ(folder.Run({command, "big.bin"}).status, 0);
        ExpectBytes(folder.Read("big.bin2"), expected, "big.bin2");
    }
}

TEST(KrlcCli, Utf8SequencesAcrossReadingPieces)
{
    // "a" puts every two-byte 'я' off the even piece borders.
    const int count = 300'000;
    std::string text = "a";
    for (int i = 0; i < count; ++i)
        text += "я";
    text += "«\n";
    Folder folder;
    folder.Write("long.txt", text);

    const Result recoded = folder.Run({"to-latin", "-e", "utf-8", "long.txt", "-o", "-"});
    EXPECT_EQ(recoded.status, 0);
    ExpectBytes(recoded.output, "a" + std::string(count, '`') + "\xAB\n", "standard output");

    const Result checked = folder.Run({"check", "--encoding=utf-8", "long.txt"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.output,
              "long.txt:1:1: ambiguous: 'a' (byte 0x61) reads as 'б' in the game; to-cyrillic makes it 'б'\n"
              "long.txt:1:300002: undrawable: '«' (byte 0xAB) is not drawn by the game; --fold writes '\"'\n");
}

// Beyond the limit on file sizes (ulimit -f) a write fails as on a full
// disk, also when the caller leaves SIGXFSZ to end the program, as a shell
// does: the earlier output stays, no temporary is left, the other files are
// done.
TEST(KrlcCli, FullDiskKeepsTheEarlierOutputAndLeavesNoTemporaryFile)
{
    SKIP_ON_WINDOWS("RLIMIT_FSIZE");
    for (const bool ignoredByCaller : {false, true}) {
        SCOPED_TRACE(ignoredByCaller ? "SIGXFSZ ignored by the caller" : "SIGXFSZ left as it is");
        Folder folder;
        // Larger than the limit below, and small enough to be written in one piece.
        folder.Write("big.txt", std::string(200 * 1024, '\xE0'));
        folder.Write("big.txt2", "earlier");
        folder.Place("russian.txt");
        // Files may grow to 64 KiB; beyond that a write fails as on a full disk.
        const auto limited = [ignoredByCaller] {
            const rlimit limit{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, ignoredByCaller ? SIG_IGN : SIG_DFL);
        };

        const Result result = folder.Run({"to-latin", "big.txt", "russian.txt"}, {.beforeExec = limited});
        EXPECT_EQ(result.status, 2) << result.Describe();
        ExpectText(result.errors, "krlc-cli: cannot write 'big.txt2': {EFBIG}\n", "standard error");
        EXPECT_EQ(folder.Read("big.txt2"), "earlier");
        EXPECT_EQ(folder.Read("russian.txt2"), Fixture("russian.latin"));
        EXPECT_EQ(folder.Entries(),
                  (std::vector<std::string>{"big.txt", "big.txt2", "russian.txt", "russian.txt2"}));

        // Standard output into a file, as `> out.txt` gives it.
        const Result toFile = folder.Run({"to-latin", "-o", "-", "big.txt"},
                                         {.standardOutput = ChildStream::ToFile(folder.Path("out.txt")),
                                          .beforeExec = limited});
        EXPECT_EQ(toFile.status, 2) << toFile.Describe();
        ExpectText(toFile.errors, "krlc-cli: cannot write standard output: {EFBIG}\n", "standard output to a file");
    }
}

// Runs `to-latin -o out.txt` over an earlier out.txt, with `beforeExec` in
// the child, and sends `signal` once the first line is in the temporary and
// the program waits for more on its standard input; the run as it ended.
Result SignalWhileWriting(const Folder& folder, int signal, const std::function<void()>& beforeExec = {})
{
    folder.Write("out.txt", "earlier");
    test::SubprocessOptions options = folder.Options({"to-latin", "-o", "out.txt"});
    options.beforeExec = [beforeExec] {
        const rlimit noCore{0, 0}; // SIGQUIT and the like leave no core in the folder
        setrlimit(RLIMIT_CORE, &noCore);
        if (beforeExec)
            beforeExec();
    };
    test::Subprocess process(std::move(options));
    if (!process.Start())
        return process.Finish();
    process.Send(test::Cp1251("мир\n"));
    const auto lineInTemporary = [&folder] {
        for (const std::string& name : folder.Entries()) {
            std::error_code error;
            if (name != "out.txt" && fs::file_size(folder.Path(name), error) == 4)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(process.PumpUntil(lineInTemporary, 20s)) << "no temporary with the first line";
    EXPECT_EQ(kill(process.Pid(), signal), 0) << std::strerror(errno);
    // Standard input is closed only now: the signal comes mid-write.
    return process.Finish();
}

// A signal whose default is to end the program, sent while it writes a file:
// the temporary goes first, the earlier file stays, and the program ends by
// that signal as it would have without the cleanup.
class EndingSignal : public testing::TestWithParam<int> {};

TEST_P(EndingSignal, RemovesTheTemporaryAndEndsTheProgram)
{
    SKIP_ON_WINDOWS("POSIX signals");
    Folder folder;
    const Result result = SignalWhileWriting(folder, GetParam());
    EXPECT_EQ(result.startError, "");
    EXPECT_EQ(result.signal, GetParam()) << result.Describe() << ' ' << result.errors;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.txt"});
    EXPECT_EQ(folder.Read("out.txt"), "earlier");
}

// Under nohup a hang-up stays ignored, also while a file is written.
TEST(KrlcCli, HangUpIgnoredByTheCallerStaysIgnored)
{
    SKIP_ON_WINDOWS("POSIX signals");
    Folder folder;
    const Result result = SignalWhileWriting(folder, SIGHUP, [] { signal(SIGHUP, SIG_IGN); });
    EXPECT_EQ(result.status, 0) << result.Describe() << ' ' << result.errors;
    EXPECT_EQ(folder.Read("out.txt"), "lhp\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.txt"});
}

INSTANTIATE_TEST_SUITE_P(KrlcCli, EndingSignal,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
                                         SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX),
                         [](const testing::TestParamInfo<int>& info) {
                             if (const char* name = sigabbrev_np(info.param))
                                 return std::string(name);
                             return "RT" + std::to_string(info.param);
                         });

// -o with names as long as the file system takes (255 bytes on ext4 and
// tmpfs), also of two-byte letters: each is written, and no temporary stays.
TEST(KrlcCli, OutputNamesAsLongAsTheFileSystemTakes)
{
    Folder folder;
    folder.Place("russian.txt");
    std::string cyrillic;
    for (int i = 0; i < 127; ++i)
        cyrillic += "я";
    const std::vector<std::string> names = {std::string(254, 'n'), std::string(255, 'n'), cyrillic + "n"};
    for (const std::string& name : names) {
        const Result result = folder.Run({"to-latin", "-o", name, "russian.txt"});
        EXPECT_EQ(result.status, 0) << name.size() << " bytes: " << result.Describe() << ' ' << result.errors;
        EXPECT_EQ(folder.Read(name), Fixture("russian.latin")) << name.size() << " bytes";
    }
    std::vector<std::string> expected = names;
    expected.push_back("russian.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Entries(), expected);
}

TEST(KrlcCli, TextErrorKeepsTheEarlierOutput)
{
    Folder folder;
    folder.Place("unmappable-utf8.txt");
    folder.Write("unmappable-utf8.txt2", "earlier");
    EXPECT_EQ(folder.Run({"to-latin", "-e", "utf-8", "unmappable-utf8.txt"}).status, 2);
    EXPECT_EQ(folder.Read("unmappable-utf8.txt2"), "earlier");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"unmappable-utf8.txt", "unmappable-utf8.txt2"}));
}

TEST(KrlcCli, FullStandardOutputIsAnError)
{
    SKIP_ON_WINDOWS("device nodes");
    Folder folder;
    ASSERT_NO_FATAL_FAILURE(folder.MakeDevice("full", 1, 7));
    if (IsSkipped())
        return;
    folder.Place("check-kinds.txt");
    const auto toFull = [&folder](std::string input = {}) {
        return RunOptions{.input = std::move(input), .standardOutput = ChildStream::ToFile(folder.Path("full"))};
    };

    const Result recoded = folder.Run({"to-latin"}, toFull(Fixture("russian.txt")));
    EXPECT_EQ(recoded.status, 2) << recoded.Describe();
    ExpectText(recoded.errors, "krlc-cli: cannot write standard output: {ENOSPC}\n", "to-latin");

    // The first write fails, with the findings of all but the last line (which
    // wait for its end); the second file is not checked.
    const Result checked = folder.Run({"check", "check-kinds.txt", "check-kinds.txt"}, toFull());
    EXPECT_EQ(checked.status, 2) << checked.Describe();
    ExpectText(checked.errors, "krlc-cli: cannot write standard output: {ENOSPC}\n22 findings in 1 file\n", "check");
}

TEST(KrlcCli, NamedPipeIsReadAsAStream)
{
    SKIP_ON_WINDOWS("FIFOs");
    Folder folder;
    ASSERT_EQ(mkfifo(folder.Path("pipe").c_str(), 0600), 0);
    test::Subprocess process(folder.Options({"to-latin", "pipe"}));
    ASSERT_TRUE(process.Start()) << process.Finish().Describe();
    {
        // Opening for writing fails until krlc-cli has opened the other end.
        int pipe = -1;
        for (int i = 0; i < 6000 && pipe < 0; ++i) {
            pipe = open(folder.Path("pipe").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (pipe < 0)
                std::this_thread::sleep_for(10ms);
        }
        ASSERT_GE(pipe, 0) << "krlc-cli did not open the pipe";
        fcntl(pipe, F_SETFL, 0);
        const std::string text = Fixture("russian.txt");
        EXPECT_EQ(write(pipe, text.data(), text.size()), ssize_t(text.size()));
        close(pipe);
    }
    const Result result = process.Finish();
    EXPECT_EQ(result.status, 0) << result.Describe() << ' ' << result.errors;
    EXPECT_EQ(folder.Read("pipe2"), Fixture("russian.latin"));
}

// A file far larger than the pieces goes through in constant memory.
TEST(KrlcCli, FourGigabyteFileStreamsInSmallMemory)
{
    Folder folder;
    std::ofstream(folder.Path("big.txt")).close();
    fs::resize_file(folder.Path("big.txt"), std::uintmax_t(4) << 30); // sparse: no disk used

    test::SubprocessOptions options = folder.Options({"to-latin", "big.txt", "-o", "-"});
    options.standardOutput = ChildStream::Discarded();
    options.timeout = 600s;
    const Result result = test::RunSubprocess(std::move(options));
    EXPECT_EQ(result.status, 0) << result.Describe() << ' ' << result.errors;
    EXPECT_EQ(result.outputSize, std::uintmax_t(4) << 30);
    EXPECT_LT(result.maxResidentKiB, 256 * 1024) << "the program's peak, KiB";
}

// As a filter it passes on each line as it comes, not when its buffer fills.
TEST(KrlcCli, FilterPassesOnWhatHasArrived)
{
    Folder folder;
    test::Subprocess process(folder.Options({"to-latin"}));
    ASSERT_TRUE(process.Start()) << process.Finish().Describe();
    process.Send(test::Cp1251("мир\n"));
    process.PumpUntil([&] { return process.OutputSoFar().size() >= 4; }, 10s);
    EXPECT_EQ(process.OutputSoFar(), "lhp\n");
    const Result result = process.Finish();
    EXPECT_EQ(result.status, 0) << result.Describe();
}

TEST(KrlcCli, OutputLinkedToTheInputIsRefused)
{
    Folder folder;
    folder.Place("russian.txt");
    ASSERT_EQ(symlink("russian.txt", folder.Path("russian.txt2").c_str()), 0);
    const Result result = folder.Run({"to-latin", "russian.txt"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, "krlc-cli: cannot write 'russian.txt2': it is the input file itself\n");
    EXPECT_EQ(folder.Read("russian.txt"), Fixture("russian.txt"));
}

// -o FIFO with a reader at the other end: the bytes go into the pipe, and the
// FIFO stays one.
TEST(KrlcCliFaults, OutputIntoAFifo)
{
    SKIP_ON_WINDOWS("FIFOs");
    Folder folder;
    folder.Place("russian.txt");
    ASSERT_EQ(mkfifo(folder.Path("pipe").c_str(), 0600), 0);
    // Opened before the run, so that the program finds a reader there.
    const int readEnd = open(folder.Path("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(readEnd, 0) << std::strerror(errno);
    std::atomic<bool> finished = false;
    std::string received;
    std::thread reader([&] {
        char buffer[4096];
        for (;;) {
            // Read after the flag: once it is set, this read sees all there is.
            const bool last = finished;
            const ssize_t length = read(readEnd, buffer, sizeof buffer);
            if (length > 0) {
                received.append(buffer, std::size_t(length));
                continue;
            }
            if (last)
                break;
            pollfd ready{readEnd, POLLIN, 0};
            poll(&ready, 1, 20);
            if (length == 0)
                std::this_thread::sleep_for(5ms); // no writer yet: poll does not wait
        }
    });

    const Result result = folder.Run({"to-latin", "-o", "pipe", "russian.txt"});
    finished = true;
    reader.join();
    close(readEnd);

    EXPECT_EQ(result.status, 0) << result.Describe();
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(received, Fixture("russian.latin"));
    EXPECT_EQ(folder.Type("pipe"), S_IFIFO) << "the FIFO was replaced";
}

// { echo first; krlc-cli to-latin -o /proc/self/fd/1 russian.txt; echo last; } > out.txt
// and krlc-cli to-latin -o /proc/self/fd/1 russian.txt >> log: standard output
// named as a file is written where it stands, not emptied or replaced.
TEST(KrlcCliFaults, StandardOutputByNameIsWrittenWhereItStands)
{
    SKIP_ON_WINDOWS("/proc");
    Folder folder;
    folder.Place("russian.txt");
    const std::vector<std::string> arguments = {"to-latin", "-o", "/proc/self/fd/1", "russian.txt"};

    const int out = open(folder.Path("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(out, 0);
    ASSERT_EQ(write(out, "first\n", 6), 6);
    const Result result = folder.Run(arguments, {.standardOutput = ChildStream::Shared(out)});
    // The offset is shared with the child: "last" follows what it wrote.
    EXPECT_EQ(write(out, "last\n", 5), 5);
    close(out);
    EXPECT_EQ(result.status, 0) << result.Describe();
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(folder.Read("out.txt"), "first\n" + Fixture("russian.latin") + "last\n");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"out.txt", "russian.txt"}));

    folder.Write("log", "earlier\n");
    const Result appended = folder.Run(arguments, {.standardOutput = ChildStream::AppendingTo(folder.Path("log"))});
    EXPECT_EQ(appended.status, 0) << appended.Describe();
    EXPECT_EQ(appended.errors, "");
    EXPECT_EQ(folder.Read("log"), "earlier\n" + Fixture("russian.latin"));
}

} // namespace
} // namespace krlc::program_test
