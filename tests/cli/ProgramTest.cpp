// krlc-cli run from outside, as scripts run it: exit status, standard output,
// standard error and the files it leaves, against the files in fixtures/.
// russian.latin and fold.latin were made without this program, by LC_ALL=C tr
// with the letter table (fold.latin after folding by hand); the *.findings
// and help*.txt files are the program's output, read line by line.
#include "recoding/BulkRecode.h"

#include "Cp1251Literal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <random>

namespace krlc {
namespace {

using namespace Qt::StringLiterals;

const QString Program = QStringLiteral(KRLC_CLI_PROGRAM);
const QString Fixtures = QStringLiteral(KRLC_CLI_FIXTURES);

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

QByteArray Fixture(const QString& name)
{
    return ReadFile(Fixtures + u'/' + name);
}

// "@name" stands for the fixture's bytes; anything else for itself.
QByteArray Expected(const char* text)
{
    const QByteArray bytes(text);
    return bytes.startsWith('@') ? Fixture(QString::fromUtf8(bytes.mid(1))) : bytes;
}

// Shows bytes readably when a comparison fails.
std::string Shown(const QByteArray& bytes)
{
    return testing::PrintToString(bytes.toStdString());
}

struct Result {
    int status = -1; // -1: crashed or hung
    QByteArray output;
    QByteArray errors;
};

// A fresh working folder for one run of the program.
class Folder {
public:
    Folder() { EXPECT_TRUE(dir_.isValid()); }

    QString Path(const QString& name = {}) const { return name.isEmpty() ? dir_.path() : dir_.filePath(name); }

    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // "name" places the fixture under its own name, "name:as" under another.
    void Place(const QString& fixture) const
    {
        const QStringList parts = fixture.split(u':');
        Write(parts.value(1, parts[0]), Fixture(parts[0]));
    }

    QByteArray Read(const QString& name) const { return ReadFile(Path(name)); }
    bool Exists(const QString& name) const { return QFileInfo::exists(Path(name)); }

    QStringList Entries() const
    {
        return QDir(Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    Result Run(const QStringList& arguments, const QByteArray& input = {},
               const std::function<void(QProcess&)>& prepare = {}, int timeoutMs = 60'000) const
    {
        QProcess process;
        process.setWorkingDirectory(Path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s); // the system's messages in English
        environment.remove(u"LANGUAGE"_s);
        process.setProcessEnvironment(environment);
        if (prepare)
            prepare(process);
        process.start(Program, arguments);
        if (!process.waitForStarted()) {
            ADD_FAILURE() << "cannot start " << Program.toStdString();
            return {};
        }
        process.write(input);
        process.closeWriteChannel();
        // Only a guard against a hang, far above any normal run.
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "krlc-cli did not finish";
            return {};
        }
        Result result;
        if (process.exitStatus() == QProcess::NormalExit)
            result.status = process.exitCode();
        result.output = process.readAllStandardOutput();
        result.errors = process.readAllStandardError();
        return result;
    }

private:
    QTemporaryDir dir_;
};

struct ProgramCase {
    const char* name;
    QStringList arguments;
    QStringList fixtures;         // placed in the working folder first
    QStringList folders;          // made in the working folder first
    const char* standardInput;    // "@fixture" or the bytes themselves
    int status;
    const char* standardOutput;   // "@fixture" or the exact bytes
    const char* standardError;
    // Files in the working folder afterwards: the fixture each must equal,
    // or nullptr where it must not exist.
    std::vector<std::pair<QString, const char*>> files;
};

void PrintTo(const ProgramCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramRun : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramRun, GivesTheExpectedStatusStreamsAndFiles)
{
    const ProgramCase& c = GetParam();
    Folder folder;
    for (const QString& fixture : c.fixtures)
        folder.Place(fixture);
    for (const QString& name : c.folders)
        ASSERT_TRUE(QDir(folder.Path()).mkpath(name));

    const Result result = folder.Run(c.arguments, Expected(c.standardInput));

    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.output, Expected(c.standardOutput)) << Shown(result.output);
    EXPECT_EQ(result.errors, Expected(c.standardError)) << Shown(result.errors);
    for (const auto& [name, fixture] : c.files) {
        if (!fixture)
            EXPECT_FALSE(folder.Exists(name)) << name.toStdString() << " was written";
        else
            EXPECT_EQ(folder.Read(name), Expected(fixture)) << name.toStdString();
    }
}

const ProgramCase Cases[] = {
    // Recoding: FILE to FILE2, filters, -o, encodings, folding.
    {"ToLatinWritesFile2AndLeavesTheSource", {u"to-latin"_s, u"russian.txt"_s},
     {u"russian.txt"_s, u"clean.txt:russian.txt2"_s}, {}, "", 0, "", "",
     {{u"russian.txt2"_s, "@russian.latin"}, {u"russian.txt"_s, "@russian.txt"}}},
    {"ToCyrillicWritesFile2", {u"to-cyrillic"_s, u"russian.latin"_s}, {u"russian.latin"_s}, {}, "", 0, "", "",
     {{u"russian.latin2"_s, "@russian.txt"}}},
    {"FilterWithoutFile", {u"to-latin"_s}, {}, {}, "@russian.txt", 0, "@russian.latin", "", {}},
    {"DashIsStandardInput", {u"to-cyrillic"_s, u"-"_s}, {}, {}, "@russian.latin", 0, "@russian.txt", "", {}},
    {"OutputOption", {u"to-latin"_s, u"-o"_s, u"game.dat"_s, u"russian.txt"_s}, {u"russian.txt"_s}, {}, "", 0, "",
     "", {{u"game.dat"_s, "@russian.latin"}, {u"russian.txt2"_s, nullptr}}},
    {"OutputDashIsStandardOutput", {u"to-latin"_s, u"--output=-"_s, u"russian.txt"_s}, {u"russian.txt"_s}, {}, "",
     0, "@russian.latin", "", {{u"russian.txt2"_s, nullptr}}},
    {"StandardInputToOutputFile", {u"to-latin"_s, u"-o"_s, u"game.dat"_s}, {}, {}, "@russian.txt", 0, "", "",
     {{u"game.dat"_s, "@russian.latin"}}},
    {"Utf8Input", {u"to-latin"_s, u"-e"_s, u"utf-8"_s, u"russian-utf8.txt"_s}, {u"russian-utf8.txt"_s}, {}, "", 0,
     "", "", {{u"russian-utf8.txt2"_s, "@russian.latin"}}},
    {"Utf8InputWithByteOrderMark", {u"to-latin"_s, u"--encoding"_s, u"UTF-8"_s}, {}, {}, "@russian-utf8-bom.txt",
     0, "@russian.latin", "", {}},
    {"Utf8Output", {u"to-cyrillic"_s, u"-e"_s, u"utf-8"_s}, {}, {}, "@russian.latin", 0, "@russian-utf8.txt", "",
     {}},
    {"Fold", {u"to-latin"_s, u"--fold"_s, u"fold.txt"_s}, {u"fold.txt"_s}, {}, "", 0, "", "",
     {{u"fold.txt2"_s, "@fold.latin"}}},
    {"FoldUtf8", {u"to-latin"_s, u"-fe"_s, u"utf-8"_s}, {}, {}, "@fold-utf8.txt", 0, "@fold.latin", "", {}},

    // Text errors: named by place and character; nothing written for that file.
    {"CharacterWithoutWindows1251Code", {u"to-latin"_s, u"-e"_s, u"utf-8"_s, u"unmappable-utf8.txt"_s},
     {u"unmappable-utf8.txt"_s}, {}, "", 2, "",
     "krlc-cli: unmappable-utf8.txt:2:5: '\u2713' (U+2713) is not in Windows-1251; nothing was written to "
     "'unmappable-utf8.txt2'\n",
     {{u"unmappable-utf8.txt2"_s, nullptr}}},
    {"InvalidUtf8", {u"to-latin"_s, u"-e"_s, u"utf-8"_s, u"invalid-utf8.txt"_s}, {u"invalid-utf8.txt"_s}, {}, "",
     2, "",
     "krlc-cli: invalid-utf8.txt:2:5: invalid UTF-8: sequence 0xD0 is cut short by 0x20; nothing was written to "
     "'invalid-utf8.txt2'\n",
     {{u"invalid-utf8.txt2"_s, nullptr}}},
    {"InvalidUtf8OnStandardOutputStopsThere", {u"to-latin"_s, u"-e"_s, u"utf-8"_s}, {}, {}, "@invalid-utf8.txt", 2,
     "Mphber\r\nlhp ",
     "krlc-cli: <stdin>:2:5: invalid UTF-8: sequence 0xD0 is cut short by 0x20; standard output stops before it\n",
     {}},

    // Input and output failures: reported, the other files still done.
    {"MissingInput", {u"to-latin"_s, u"missing.txt"_s, u"russian.txt"_s}, {u"russian.txt"_s}, {}, "", 2, "",
     "krlc-cli: cannot open 'missing.txt': No such file or directory\n", {{u"russian.txt2"_s, "@russian.latin"}}},
    {"DirectoryAsInput", {u"to-latin"_s, u"folder"_s, u"russian.txt"_s}, {u"russian.txt"_s}, {u"folder"_s}, "", 2,
     "", "krlc-cli: cannot open 'folder': Is a directory\n",
     {{u"folder2"_s, nullptr}, {u"russian.txt2"_s, "@russian.latin"}}},
    {"DirectoryAsOutput", {u"to-latin"_s, u"russian.txt"_s}, {u"russian.txt"_s}, {u"russian.txt2"_s}, "", 2, "",
     "krlc-cli: cannot write 'russian.txt2': Is a directory\n", {}},
    {"OutputFolderMissing", {u"to-cyrillic"_s, u"-o"_s, u"missing/out.txt"_s, u"russian.latin"_s},
     {u"russian.latin"_s}, {}, "", 2, "", "krlc-cli: cannot write 'missing/out.txt': No such file or directory\n",
     {}},
    {"OutputIsTheInput", {u"to-latin"_s, u"-o"_s, u"./russian.txt"_s, u"russian.txt"_s}, {u"russian.txt"_s}, {}, "",
     2, "", "krlc-cli: cannot write './russian.txt': it is the input file itself\n",
     {{u"russian.txt"_s, "@russian.txt"}}},

    // check
    {"CheckFindsEveryKind", {u"check"_s, u"check-kinds.txt"_s}, {u"check-kinds.txt"_s}, {}, "", 1,
     "@check-kinds.findings", "28 findings in 1 file\n", {}},
    {"CheckUtf8", {u"check"_s, u"-e"_s, u"utf-8"_s, u"check-utf8.txt"_s}, {u"check-utf8.txt"_s}, {}, "", 1,
     "@check-utf8.findings", "7 findings in 1 file\n", {}},
    {"CheckClean", {u"check"_s, u"clean.txt"_s}, {u"clean.txt"_s}, {}, "", 0, "", "0 findings in 1 file\n", {}},
    {"CheckStandardInput", {u"check"_s}, {}, {}, "ok\t\n", 1,
     "<stdin>:1:1: ambiguous: 'o' (byte 0x6F) reads as 'п' in the game; to-cyrillic makes it 'п'\n"
     "<stdin>:1:2: ambiguous: 'k' (byte 0x6B) reads as 'л' in the game; to-cyrillic makes it 'л'\n"
     "<stdin>:1:3: undrawable: tab (byte 0x09) is not drawn by the game\n",
     "3 findings in 1 file\n", {}},
    {"CheckGoesOnAfterAMissingFile", {u"check"_s, u"clean.txt"_s, u"missing.txt"_s, u"check-kinds.txt"_s},
     {u"clean.txt"_s, u"check-kinds.txt"_s}, {}, "", 2, "@check-kinds.findings",
     "krlc-cli: cannot open 'missing.txt': No such file or directory\n28 findings in 2 files\n", {}},
    {"CheckStopsAtInvalidUtf8", {u"check"_s, u"-e"_s, u"utf-8"_s, u"invalid-utf8.txt"_s}, {u"invalid-utf8.txt"_s},
     {}, "", 2, "",
     "krlc-cli: invalid-utf8.txt:2:5: invalid UTF-8: sequence 0xD0 is cut short by 0x20; the check of "
     "'invalid-utf8.txt' stops here\n0 findings in 1 file\n",
     {}},
    {"CheckDirectory", {u"check"_s, u"folder"_s}, {}, {u"folder"_s}, "", 2, "",
     "krlc-cli: cannot open 'folder': Is a directory\n0 findings in 0 files\n", {}},

    // Help, version and usage errors.
    {"Version", {u"--version"_s}, {}, {}, "", 0, "krlc-cli " KRLC_VERSION "\n", "", {}},
    {"VersionShort", {u"-V"_s}, {}, {}, "", 0, "krlc-cli " KRLC_VERSION "\n", "", {}},
    {"Help", {u"--help"_s}, {}, {}, "", 0, "@help.txt", "", {}},
    {"HelpShort", {u"-h"_s}, {}, {}, "", 0, "@help.txt", "", {}},
    {"HelpToLatin", {u"to-latin"_s, u"--help"_s}, {}, {}, "", 0, "@help-to-latin.txt", "", {}},
    {"HelpToCyrillic", {u"to-cyrillic"_s, u"-h"_s}, {}, {}, "", 0, "@help-to-cyrillic.txt", "", {}},
    {"HelpCheck", {u"check"_s, u"--help"_s}, {}, {}, "", 0, "@help-check.txt", "", {}},
    {"NoCommand", {}, {}, {}, "", 2, "", "krlc-cli: no command given (see 'krlc-cli --help')\n", {}},
    {"UnknownCommand", {u"to-klingon"_s}, {}, {}, "", 2, "",
     "krlc-cli: unknown command 'to-klingon' (see 'krlc-cli --help')\n", {}},
    {"UnknownOption", {u"to-latin"_s, u"--fast"_s}, {}, {}, "", 2, "",
     "krlc-cli: unknown option '--fast' (see 'krlc-cli to-latin --help')\n", {}},
    {"FoldIsForToLatinOnly", {u"to-cyrillic"_s, u"-f"_s}, {}, {}, "", 2, "",
     "krlc-cli: unknown option '-f' (see 'krlc-cli to-cyrillic --help')\n", {}},
    {"OptionBeforeCommand", {u"--fold"_s, u"to-latin"_s}, {}, {}, "", 2, "",
     "krlc-cli: unknown option '--fold' before the command (see 'krlc-cli --help')\n", {}},
    {"UnknownEncoding", {u"check"_s, u"-e"_s, u"koi8-r"_s}, {}, {}, "", 2, "",
     "krlc-cli: unknown encoding 'koi8-r'; use cp1251 or utf-8 (see 'krlc-cli check --help')\n", {}},
    {"OutputTakesOneFile", {u"to-latin"_s, u"-o"_s, u"out"_s, u"a"_s, u"b"_s}, {}, {}, "", 2, "",
     "krlc-cli: --output takes exactly one FILE, not 2 (see 'krlc-cli to-latin --help')\n", {}},
    {"OutputNeedsAValue", {u"to-latin"_s, u"-o"_s}, {}, {}, "", 2, "",
     "krlc-cli: missing value after '-o' (see 'krlc-cli to-latin --help')\n", {}},
    {"StandardInputOnlyOnce", {u"to-latin"_s, u"-"_s, u"-"_s}, {}, {}, "", 2, "",
     "krlc-cli: standard input (-) can be read only once (see 'krlc-cli to-latin --help')\n", {}},
};

INSTANTIATE_TEST_SUITE_P(KrlcCli, ProgramRun, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

QByteArray Recoded(RecodeDirection direction, const QByteArray& bytes)
{
    QByteArray result(bytes.size(), '\0');
    RecodeBytes(direction, bytes.constData(), result.data(), std::size_t(bytes.size()));
    return result;
}

TEST(KrlcCli, RoundTripOfARussianText)
{
    Folder folder;
    folder.Place(u"russian.txt"_s);
    ASSERT_EQ(folder.Run({u"to-latin"_s, u"russian.txt"_s}).status, 0);
    ASSERT_EQ(folder.Run({u"to-cyrillic"_s, u"russian.txt2"_s}).status, 0);
    EXPECT_EQ(folder.Read(u"russian.txt22"_s), Fixture(u"russian.txt"_s));
}

TEST(KrlcCli, LargeInputsPassEveryByteThroughInPieces)
{
    // Several reading pieces and an odd tail, every byte value, zero bytes included.
    std::mt19937 random(2024);
    QByteArray input(3 * 1024 * 1024 + 7, '\0');
    for (char& c : input)
        c = char(random());
    Folder folder;
    folder.Write(u"big.bin"_s, input);
    for (auto [command, direction] : {std::pair{u"to-latin"_s, RecodeDirection::CyrillicToLatin},
                                      std::pair{u"to-cyrillic"_s, RecodeDirection::LatinToCyrillic}}) {
        SCOPED_TRACE(command.toStdString());
        const QByteArray expected = Recoded(direction, input);
        const Result filter = folder.Run({command}, input);
        EXPECT_EQ(filter.status, 0);
        EXPECT_TRUE(filter.output == expected);
        EXPECT_EQ(folder.Run({command, u"big.bin"_s}).status, 0);
        EXPECT_TRUE(folder.Read(u"big.bin2"_s) == expected);
    }
}

TEST(KrlcCli, Utf8SequencesAcrossReadingPieces)
{
    // "a" puts every two-byte 'я' off the even piece borders.
    const int count = 300'000;
    QByteArray text = "a";
    for (int i = 0; i < count; ++i)
        text += "я";
    text += "«\n";
    Folder folder;
    folder.Write(u"long.txt"_s, text);

    const Result recoded = folder.Run({u"to-latin"_s, u"-e"_s, u"utf-8"_s, u"long.txt"_s, u"-o"_s, u"-"_s});
    EXPECT_EQ(recoded.status, 0);
    EXPECT_TRUE(recoded.output == "a" + QByteArray(count, '`') + "\xAB\n");

    const Result checked = folder.Run({u"check"_s, u"--encoding=utf-8"_s, u"long.txt"_s});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.output,
              "long.txt:1:1: ambiguous: 'a' (byte 0x61) reads as 'б' in the game; to-cyrillic makes it 'б'\n"
              "long.txt:1:300002: undrawable: '«' (byte 0xAB) is not drawn by the game; --fold writes '\"'\n");
}

TEST(KrlcCli, FullDiskKeepsTheEarlierOutputAndLeavesNoTemporaryFile)
{
    Folder folder;
    // Larger than the limit below, and small enough to be written in one piece.
    folder.Write(u"big.txt"_s, QByteArray(200 * 1024, '\xE0'));
    folder.Write(u"big.txt2"_s, "earlier");
    folder.Place(u"russian.txt"_s);

    // Files may grow to 64 KiB; beyond that a write fails as on a full disk.
    const Result result = folder.Run({u"to-latin"_s, u"big.txt"_s, u"russian.txt"_s}, {}, [](QProcess& process) {
        process.setChildProcessModifier([] {
            const rlimit limit{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);
        });
    });

    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, "krlc-cli: cannot write 'big.txt2': File too large\n");
    EXPECT_EQ(folder.Read(u"big.txt2"_s), "earlier");
    EXPECT_EQ(folder.Read(u"russian.txt2"_s), Fixture(u"russian.latin"_s));
    EXPECT_EQ(folder.Entries(),
              (QStringList{u"big.txt"_s, u"big.txt2"_s, u"russian.txt"_s, u"russian.txt2"_s}));
}

TEST(KrlcCli, TextErrorKeepsTheEarlierOutput)
{
    Folder folder;
    folder.Place(u"unmappable-utf8.txt"_s);
    folder.Write(u"unmappable-utf8.txt2"_s, "earlier");
    EXPECT_EQ(folder.Run({u"to-latin"_s, u"-e"_s, u"utf-8"_s, u"unmappable-utf8.txt"_s}).status, 2);
    EXPECT_EQ(folder.Read(u"unmappable-utf8.txt2"_s), "earlier");
    EXPECT_EQ(folder.Entries(), (QStringList{u"unmappable-utf8.txt"_s, u"unmappable-utf8.txt2"_s}));
}

TEST(KrlcCli, FullStandardOutputIsAnError)
{
    if (!QFileInfo::exists(u"/dev/full"_s))
        GTEST_SKIP() << "no /dev/full here";
    Folder folder;
    folder.Place(u"check-kinds.txt"_s);
    const auto toDevFull = [](QProcess& process) { process.setStandardOutputFile(u"/dev/full"_s); };

    const Result recoded = folder.Run({u"to-latin"_s}, Fixture(u"russian.txt"_s), toDevFull);
    EXPECT_EQ(recoded.status, 2);
    EXPECT_EQ(recoded.errors, "krlc-cli: cannot write standard output: No space left on device\n");

    const Result checked = folder.Run({u"check"_s, u"check-kinds.txt"_s, u"check-kinds.txt"_s}, {}, toDevFull);
    EXPECT_EQ(checked.status, 2);
    EXPECT_EQ(checked.errors,
              "krlc-cli: cannot write standard output: No space left on device\n28 findings in 1 file\n");
}

TEST(KrlcCli, NamedPipeIsReadAsAStream)
{
    Folder folder;
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path(u"pipe"_s)).constData(), 0600), 0);
    QProcess process;
    process.setWorkingDirectory(folder.Path());
    process.start(Program, {u"to-latin"_s, u"pipe"_s});
    ASSERT_TRUE(process.waitForStarted());
    {
        // Opening blocks until krlc-cli opens the other end.
        QFile pipe(folder.Path(u"pipe"_s));
        ASSERT_TRUE(pipe.open(QIODevice::WriteOnly));
        pipe.write(Fixture(u"russian.txt"_s));
    }
    ASSERT_TRUE(process.waitForFinished(60'000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(folder.Read(u"pipe2"_s), Fixture(u"russian.latin"_s));
}

// A file far larger than the pieces goes through in constant memory.
TEST(KrlcCli, FourGigabyteFileStreamsInSmallMemory)
{
    Folder folder;
    {
        QFile big(folder.Path(u"big.txt"_s));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(qint64(4) << 30)); // sparse: no disk used
    }
    const Result result = folder.Run({u"to-latin"_s, u"big.txt"_s, u"-o"_s, u"-"_s}, {},
                                     [](QProcess& process) { process.setStandardOutputFile(QProcess::nullDevice()); },
                                     600'000);
    EXPECT_EQ(result.status, 0) << result.errors.toStdString();
    rusage children{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
    EXPECT_LT(children.ru_maxrss, 256 * 1024) << "largest child's peak, KiB";
}

// As a filter it passes on each line as it comes, not when its buffer fills.
TEST(KrlcCli, FilterPassesOnWhatHasArrived)
{
    QProcess process;
    process.start(Program, {u"to-latin"_s});
    ASSERT_TRUE(process.waitForStarted());
    process.write(test::Cp1251("мир\n").c_str());
    QByteArray output;
    for (int i = 0; i < 100 && output.size() < 4; ++i) {
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
    }
    EXPECT_EQ(output, "lhp\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60'000));
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(KrlcCli, OutputLinkedToTheInputIsRefused)
{
    Folder folder;
    folder.Place(u"russian.txt"_s);
    ASSERT_TRUE(QFile::link(u"russian.txt"_s, folder.Path(u"russian.txt2"_s)));
    const Result result = folder.Run({u"to-latin"_s, u"russian.txt"_s});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, "krlc-cli: cannot write 'russian.txt2': it is the input file itself\n");
    EXPECT_EQ(folder.Read(u"russian.txt"_s), Fixture(u"russian.txt"_s));
}

} // namespace
} // namespace krlc

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
