// krlc-cli run from outside, as scripts run it: exit status, standard output,
// standard error and the files it leaves, against the files in fixtures/.
// russian.latin and fold.latin were made without this program, by LC_ALL=C tr
// with the letter table (fold.latin after folding by hand); the *.findings
// and help*.txt files are the program's output, read line by line.
//
// The program under test is the krlc-cli built beside these tests, or:
//   KRLC_CLI=path            another build of it, such as krlc-cli.exe;
//   KRLC_CLI_LAUNCHER=wine   a program (and its arguments) that starts it;
//   KRLC_CLI_TARGET=windows  a Windows build: cases that need POSIX things
//                            (device nodes, FIFOs, closed descriptors, ...)
//                            are skipped, and the system's own error texts in
//                            expected messages ({ENOENT} and so on) match any
//                            text on one line.
#include "game/strings/StringFileReader.h"
#include "game/strings/StringFileWriter.h"
#include "po/Po.h"
#include "recoding/BulkRecode.h"

#include "PakBytes.h"
#include "FontBytes.h"
#include "game/font/FontSheet.h"
#include "Cp1251Literal.h"
#include "Permissions.h"
#include "Subprocess.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace krlc {
namespace {

namespace fs = std::filesystem;
using test::ChildStream;
using Result = test::SubprocessResult;
using namespace std::chrono_literals;

// ---------------------------------------------------------------------------
// The program under test

struct Target {
    std::vector<std::string> command; // the launcher's words, then the program
    bool windows = false;
};

const Target& TheTarget()
{
    static const Target target = [] {
        Target t;
        if (const char* launcher = std::getenv("KRLC_CLI_LAUNCHER")) {
            std::istringstream words(launcher);
            t.command.assign(std::istream_iterator<std::string>(words), {});
        }
        const char* program = std::getenv("KRLC_CLI");
        fs::path path = program && *program ? program : KRLC_CLI_PROGRAM;
        // Runs happen in other folders.
        std::error_code error;
        if (fs::exists(path, error))
            path = fs::absolute(path);
        t.command.push_back(path.string());
        const char* kind = std::getenv("KRLC_CLI_TARGET");
        t.windows = kind && std::string_view(kind) == "windows";
        return t;
    }();
    return target;
}

bool OnWindows()
{
    return TheTarget().windows;
}

// The environment of every run, over ours.
std::vector<std::pair<std::string, std::optional<std::string>>> RunEnvironment()
{
    return {
        {"LC_ALL", "C.UTF-8"}, // the system's messages in English; Wine reads arguments as UTF-8
        {"LANGUAGE", std::nullopt},
        {"WINEDEBUG", "-all"},
        {"SOURCE_DATE_EPOCH", "1797465600"}, // the dates in catalogues: 2026-12-17 00:00 UTC
    };
}

// Wine sets up its prefix on its first run and says so on standard error:
// one run before the tests keeps that out of what they compare.
class LauncherWarmUp : public testing::Environment {
public:
    void SetUp() override
    {
        if (TheTarget().command.size() < 2)
            return;
        test::SubprocessOptions options;
        options.arguments = TheTarget().command;
        options.arguments.push_back("--version");
        options.environment = RunEnvironment();
        options.timeout = 300s;
        test::RunSubprocess(std::move(options));
    }
};
[[maybe_unused]] testing::Environment* const warmUp = testing::AddGlobalTestEnvironment(new LauncherWarmUp);

#define SKIP_ON_WINDOWS(what)                                                                                    \
    do {                                                                                                         \
        if (OnWindows())                                                                                         \
            GTEST_SKIP() << "POSIX only: " << (what);                                                            \
    } while (false)

// ---------------------------------------------------------------------------
// Expected texts

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return {std::istreambuf_iterator<char>(file), {}};
}

std::string Fixture(std::string_view name)
{
    return ReadFile(fs::path(KRLC_CLI_FIXTURES) / name);
}

// "@name" stands for the fixture's bytes; anything else for itself.
std::string Expected(const char* text)
{
    const std::string_view bytes(text);
    return bytes.starts_with('@') ? Fixture(bytes.substr(1)) : std::string(bytes);
}

// "{ENOENT}" in an expected message stands for the system's text for that
// error: the C library's here, any one line for Windows.
struct SystemError {
    const char* name;
    int number;
};
constexpr SystemError SystemErrors[] = {
    {"ENOENT", ENOENT}, {"EISDIR", EISDIR}, {"ENOSPC", ENOSPC}, {"EACCES", EACCES},
    {"ENOTDIR", ENOTDIR}, {"EFBIG", EFBIG}, {"EPIPE", EPIPE},   {"ELOOP", ELOOP},
};

// The expected text cut at its placeholders: text, error, text, ..., text.
struct Piece {
    std::string text;
    int error = 0; // the error after the text; 0 after the last piece
};

std::vector<Piece> Pieces(std::string_view expected)
{
    std::vector<Piece> pieces(1);
    while (!expected.empty()) {
        const SystemError* found = nullptr;
        if (expected.starts_with('{')) {
            for (const SystemError& error : SystemErrors)
                if (expected.substr(1).starts_with(error.name) &&
                    expected.substr(1 + std::strlen(error.name)).starts_with('}'))
                    found = &error;
        }
        if (found) {
            pieces.back().error = found->number;
            pieces.emplace_back();
            expected.remove_prefix(std::strlen(found->name) + 2);
        } else {
            pieces.back().text += expected.front();
            expected.remove_prefix(1);
        }
    }
    return pieces;
}

std::string WithSystemTexts(std::string_view expected)
{
    std::string result;
    for (const Piece& piece : Pieces(expected))
        result += piece.text + (piece.error ? std::strerror(piece.error) : "");
    return result;
}

bool MatchesAnySystemTexts(std::string_view actual, const std::vector<Piece>& pieces, std::size_t from = 0)
{
    const Piece& piece = pieces[from];
    if (!actual.starts_with(piece.text))
        return false;
    actual.remove_prefix(piece.text.size());
    if (!piece.error)
        return actual.empty();
    const std::size_t lineLength = std::min(actual.find('\n'), actual.size());
    for (std::size_t length = 0; length <= lineLength; ++length)
        if (MatchesAnySystemTexts(actual.substr(length), pieces, from + 1))
            return true;
    return false;
}

// Compares bytes; large ones by their first difference, not in a full diff.
void ExpectBytes(const std::string& actual, const std::string& expected, std::string_view what)
{
    if (actual.size() <= 4096 && expected.size() <= 4096) {
        EXPECT_EQ(actual, expected) << what;
        return;
    }
    const auto difference = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    EXPECT_TRUE(actual == expected) << what << ": " << actual.size() << " bytes where " << expected.size()
                                    << " were expected; the first difference at byte "
                                    << difference.first - actual.begin();
}

// Compares what a stream carried with its expected text.
void ExpectText(const std::string& actual, const std::string& expected, std::string_view stream)
{
    if (OnWindows())
        EXPECT_TRUE(MatchesAnySystemTexts(actual, Pieces(expected)))
            << stream << ": " << testing::PrintToString(actual) << "\n  expected: " << testing::PrintToString(expected);
    else
        EXPECT_EQ(actual, WithSystemTexts(expected)) << stream;
}

// ---------------------------------------------------------------------------
// Set-up in the child, just before the program starts: async-signal-safe calls

// Files can grow to 16 MiB: a program that reads back what it writes stops
// there instead of filling the disk.
void LimitFileSize()
{
    const rlimit limit{16 << 20, 16 << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Programs run as users see files, also when the tests run as root.
void WithoutOverridingPermissions()
{
    if (const char* failed = test::DropPermissionOverride())
        test::ReportChildFailure(failed);
}

// ---------------------------------------------------------------------------
// A fresh working folder for runs of the program

struct RunOptions {
    std::string input{}; // through the standard input pipe
    ChildStream standardInput{}, standardOutput{};
    std::function<void()> beforeExec{};
    std::chrono::milliseconds timeout{60'000}; // only a guard against a hang
};

class Folder {
public:
    Folder()
    {
        std::string path = (fs::temp_directory_path() / "krlc-cli-test-XXXXXX").string();
        if (mkdtemp(path.data()))
            path_ = path;
        else
            ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    }
    ~Folder()
    {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    fs::path Path(std::string_view name = {}) const { return name.empty() ? path_ : path_ / name; }

    void Write(std::string_view name, std::string_view bytes) const
    {
        std::ofstream file(Path(name), std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), std::streamsize(bytes.size()));
        ASSERT_TRUE(file.flush()) << "cannot write " << name;
    }

    // "name" places the fixture under its own name, "name:as" under another.
    void Place(std::string_view fixture) const
    {
        const std::size_t colon = fixture.find(':');
        Write(colon == std::string_view::npos ? fixture : fixture.substr(colon + 1),
              Fixture(fixture.substr(0, colon)));
    }

    // A character device (1,3 is null, 1,7 full), made here: tests never
    // name the system's own /dev entries as outputs. Skips when not allowed.
    void MakeDevice(std::string_view name, unsigned major, unsigned minor) const
    {
        if (mknod(Path(name).c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0)
            GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    }

    std::string Read(std::string_view name) const { return ReadFile(Path(name)); }

    // The file type (S_IFREG, S_IFCHR, ...) of the entry itself; 0 when missing.
    mode_t Type(std::string_view name) const
    {
        struct stat status{};
        return lstat(Path(name).c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
    }
    bool Exists(std::string_view name) const { return Type(name) != 0; }

    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The options for running the program here with `arguments`.
    test::SubprocessOptions Options(const std::vector<std::string>& arguments) const
    {
        test::SubprocessOptions options;
        options.arguments = TheTarget().command;
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.workingDirectory = path_;
        options.environment = RunEnvironment();
        return options;
    }

    Result Run(const std::vector<std::string>& arguments, RunOptions run) const
    {
        test::SubprocessOptions options = Options(arguments);
        options.input = std::move(run.input);
        options.standardInput = std::move(run.standardInput);
        options.standardOutput = std::move(run.standardOutput);
        options.beforeExec = std::move(run.beforeExec);
        options.timeout = run.timeout;
        Result result = test::RunSubprocess(std::move(options));
        EXPECT_EQ(result.startError, "");
        EXPECT_FALSE(result.timedOut) << "krlc-cli did not finish";
        return result;
    }
    Result Run(const std::vector<std::string>& arguments, std::string input = {}) const
    {
        return Run(arguments, RunOptions{.input = std::move(input)});
    }

private:
    fs::path path_;
};

// ---------------------------------------------------------------------------
// The table of runs

// Something made in the working folder before the run.
struct Entry {
    enum class Kind { Fixture, Folder, Symlink, Device };
    Kind kind = Kind::Fixture;
    std::string name;   // Fixture: "fixture" or "fixture:as"
    std::string target; // Symlink
    unsigned major = 0, minor = 0;
    mode_t mode = 0; // when set, given to the file afterwards

    Entry() = default;
    // "fixture", "fixture:as", or "folder/".
    Entry(const char* spec) : name(spec)
    {
        if (name.ends_with('/')) {
            kind = Kind::Folder;
            name.pop_back();
        }
    }
};

Entry Symlink(const char* name, const char* target)
{
    Entry entry;
    entry.kind = Entry::Kind::Symlink;
    entry.name = name;
    entry.target = target;
    return entry;
}

Entry CharacterDevice(const char* name, unsigned major, unsigned minor)
{
    Entry entry;
    entry.kind = Entry::Kind::Device;
    entry.name = name;
    entry.major = major;
    entry.minor = minor;
    return entry;
}
Entry NullDevice(const char* name) { return CharacterDevice(name, 1, 3); }
Entry FullDevice(const char* name) { return CharacterDevice(name, 1, 7); }

Entry ReadOnly(const char* fixture)
{
    Entry entry(fixture);
    entry.mode = 0444;
    return entry;
}

void Make(const Folder& folder, const Entry& entry)
{
    std::string name = entry.name;
    switch (entry.kind) {
    case Entry::Kind::Fixture:
        folder.Place(entry.name);
        name = name.substr(name.find(':') + 1);
        break;
    case Entry::Kind::Folder:
        ASSERT_TRUE(fs::create_directories(folder.Path(name)));
        break;
    case Entry::Kind::Symlink:
        ASSERT_EQ(symlink(entry.target.c_str(), folder.Path(name).c_str()), 0) << std::strerror(errno);
        break;
    case Entry::Kind::Device:
        folder.MakeDevice(name, entry.major, entry.minor);
        break;
    }
    if (entry.mode) {
        ASSERT_EQ(chmod(folder.Path(name).c_str(), entry.mode), 0);
    }
}

// A standard stream other than a pipe: closed, or a file in the folder.
struct Redirect {
    enum class Kind { Pipe, Closed, From, AppendTo };
    Kind kind = Kind::Pipe;
    const char* name = nullptr;
};
constexpr Redirect Closed{Redirect::Kind::Closed};
constexpr Redirect From(const char* name) { return {Redirect::Kind::From, name}; }
constexpr Redirect AppendTo(const char* name) { return {Redirect::Kind::AppendTo, name}; }

ChildStream StreamFor(const Folder& folder, const Redirect& redirect)
{
    switch (redirect.kind) {
    case Redirect::Kind::Pipe:
        return ChildStream::Piped();
    case Redirect::Kind::Closed:
        return ChildStream::Closed();
    case Redirect::Kind::From:
        return ChildStream::FromFile(folder.Path(redirect.name));
    case Redirect::Kind::AppendTo:
        return ChildStream::AppendingTo(folder.Path(redirect.name));
    }
    return {};
}

// A file in the working folder afterwards: a regular file equal to `content`
// ("@fixture" or the bytes; nullptr: it must not exist), or an entry still of
// another type.
struct FileCheck {
    std::string name;
    const char* content = nullptr;
    mode_t type = S_IFREG;
};
FileCheck StillCharacterDevice(const char* name) { return {name, nullptr, S_IFCHR}; }
FileCheck StillSymlink(const char* name) { return {name, nullptr, S_IFLNK}; }

struct ProgramCase {
    const char* name;
    std::vector<std::string> arguments{};
    std::vector<Entry> placed{};       // made in the working folder first
    const char* standardInput = "";    // "@fixture" or the bytes themselves
    int status = 0;
    const char* standardOutput = "";   // "@fixture" or the exact bytes
    const char* standardError = "";    // exact; {ENOENT} and so on for the system's texts
    std::vector<FileCheck> files{};
    Redirect input{}, output{};        // standard input and output other than pipes
    bool unprivileged = false;         // run without root's power over permissions
    const char* posixOnly = nullptr;   // what Windows lacks for this case
};

void PrintTo(const ProgramCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramRun : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramRun, GivesTheExpectedStatusStreamsAndFiles)
{
    const ProgramCase& c = GetParam();
    if (c.posixOnly)
        SKIP_ON_WINDOWS(c.posixOnly);
    Folder folder;
    for (const Entry& entry : c.placed) {
        Make(folder, entry);
        if (HasFatalFailure() || IsSkipped())
            return;
    }
    const bool unprivileged = c.unprivileged;
    const Result result = folder.Run(c.arguments, {.input = Expected(c.standardInput),
                                                   .standardInput = StreamFor(folder, c.input),
                                                   .standardOutput = StreamFor(folder, c.output),
                                                   .beforeExec = [unprivileged] {
                                                       LimitFileSize();
                                                       if (unprivileged)
                                                           WithoutOverridingPermissions();
                                                   }});

    EXPECT_EQ(result.status, c.status) << result.Describe();
    ExpectBytes(result.output, Expected(c.standardOutput), "standard output");
    ExpectText(result.errors, Expected(c.standardError), "standard error");
    for (const FileCheck& file : c.files) {
        if (file.type != S_IFREG)
            EXPECT_EQ(folder.Type(file.name), file.type) << file.name << " is no longer of its type";
        else if (!file.content)
            EXPECT_FALSE(folder.Exists(file.name)) << file.name << " was written";
        else
            ExpectBytes(folder.Read(file.name), Expected(file.content), file.name);
    }
}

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

std::string TestFont(int records); // the game font made here, below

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

// ---------------------------------------------------------------------------
// String files no writer makes: strings cut at 0xFF, and files made to fill
// memory

// The 16 characters of FixedCodePak, each coded as its place here in 4 bits:
// the game's two ends among them.
constexpr std::string_view FixedCodes = "|\xFF HWdehilnortw!";

// A string file assembled here, for what no writer writes: each string is
// given to its '|', with a 0xFF and what follows it where one is wanted.
std::string FixedCodePak(const std::vector<std::pair<std::uint16_t, std::vector<std::string>>>& blocks)
{
    using game::test::Node;
    using game::test::U16;
    using game::test::U32;
    // The leaves 0-15, then the inner nodes a level at a time (16-23 over
    // the leaves, 24-27, 28-29), the root 30: leaf k's code is k in binary.
    std::string file = U16(31);
    for (const char c : FixedCodes)
        file += Node(std::uint8_t(c), 0, 0xFF, 0xFF);
    for (unsigned first = 0, count = 8; count > 0; first += 2 * count, count /= 2)
        for (unsigned j = 0; j < count; ++j)
            file += Node(0, 0, first + 2 * j, first + 2 * j + 1);
    file += U16(unsigned(blocks.size()));
    const std::size_t directoryEnd = file.size() + 6 * blocks.size();
    std::string data;
    for (const auto& [id, strings] : blocks) {
        std::string table = U16(unsigned(strings.size())), bits;
        for (const std::string& string : strings) {
            table += U16(unsigned(bits.size()));
            std::string codes;
            for (const char c : string)
                codes += char(FixedCodes.find(c));
            codes.resize((codes.size() + 1) / 2 * 2, 0); // a '|' to the byte, never read
            for (std::size_t i = 0; i < codes.size(); i += 2)
                bits += char(codes[i] << 4 | codes[i + 1]);
        }
        file += U16(id) + U32(std::uint32_t(directoryEnd + data.size()));
        data += table + bits;
    }
    return file + data;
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

// Sets a limit of `bytes` on the address space of the child.
std::function<void()> AddressSpaceOf(rlim_t bytes)
{
    return [bytes] {
        const rlimit limit{bytes, bytes};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            test::ReportChildFailure("setrlimit");
    };
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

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


// A game font made here: 6 pixels high, 1 byte a row, a space of 4; every
// code below `records` an 'A'-like glyph 5 pixels wide, except '`' (0x60),
// which has an empty record of width 0.
std::string TestFont(int records = 127)
{
    return game::test::LetterAFont(unsigned(records), [](unsigned) { return 5; });
}

// The width and height in a PNG's header.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& png)
{
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return {0, 0};
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(png[at])) << 24 | std::uint32_t(std::uint8_t(png[at + 1])) << 16 |
               std::uint32_t(std::uint8_t(png[at + 2])) << 8 | std::uint32_t(std::uint8_t(png[at + 3]));
    };
    return {u32(16), u32(20)};
}

TEST(KrlcCliGameFont, CheckFindsWordsTooWideAndCodesWithoutGlyph)
{
    Folder folder;
    // Records for the codes below '`' only: capitals and digits, no small
    // Latin letters. 'я' is coded '`'; 34 letters of 5 pixels are 170 wide,
    // more than the conversation's 160.
    folder.Write("FONT.SYS", TestFont(0x60));
    const std::string text = test::Cp1251("ТИХО, я ИДУ.\r\nДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННОЕ СЛОВО\r\n");
    folder.Write("cp1251.txt", text);
    folder.Write("utf8.txt", test::Utf8(text));
    const std::string findings =
        ":1:7: no-glyph: 'я' (byte 0xFF), coded '`', has no glyph in the font; the game draws nothing\n"
        ":2:1: too-wide: the word 'ДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННЮ'... is 170 pixels wide, more than a line of the "
        "conversation (160); the game cuts it\n";

    const Result cp1251 = folder.Run({"check", "--font", "FONT.SYS", "--area", "conversation", "cp1251.txt"});
    EXPECT_EQ(cp1251.status, 1) << cp1251.Describe();
    EXPECT_EQ(cp1251.output, "cp1251.txt" + findings.substr(0, findings.find('\n') + 1) + "cp1251.txt" +
                                 findings.substr(findings.find('\n') + 1));
    const Result utf8 =
        folder.Run({"check", "--font", "FONT.SYS", "--area", "conversation", "-e", "utf-8", "utf8.txt"});
    EXPECT_EQ(utf8.output, "utf8.txt" + findings.substr(0, findings.find('\n') + 1) + "utf8.txt" +
                               findings.substr(findings.find('\n') + 1));

    // The text as the game gets it: a byte outside 0x20-0x7A is drawn as '?'.
    const Result raw = folder.Run({"check", "--font", "FONT.SYS", "--raw"}, RunOptions{.input = "OK\tOK\n"});
    EXPECT_EQ(raw.status, 1) << raw.Describe();
    EXPECT_EQ(raw.output, "<stdin>:1:3: no-glyph: tab (byte 0x09) is drawn as '?' by the game\n");
}

// With the game's font, each translation is laid out as the game lays out
// its string, and a word too wide is placed in the PO file: the second line
// of the translation, whose first character stands on line 8 of the file.
TEST(KrlcCliGameFont, CheckOfACatalogueLaysOutEachTranslation)
{
    Folder folder;
    folder.Write("FONT.SYS", TestFont(0x60));
    folder.Write("ru.po", "msgid \"\"\n"
                          "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                          "\n"
                          "msgctxt \"0E01:0\"\n"
                          "msgid \"Hello, @GS8.\\nA long word.\"\n"
                          "msgstr \"\"\n"
                          "\"ПРИВЕТ, @GS8.\\n\"\n"
                          "\"ДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННОЕ СЛОВО\"\n");
    const Result checked = folder.Run({"check", "--po", "ru.po", "--font", "FONT.SYS", "--area", "conversation"});
    EXPECT_EQ(checked.status, 1) << checked.Describe();
    EXPECT_EQ(checked.output, "ru.po:8:2: too-wide: the word 'ДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННЮ'... is 170 pixels wide, "
                              "more than a line of the conversation (160); the game cuts it\n");
    EXPECT_EQ(checked.errors, "1 finding in 1 file\n");
}

TEST(KrlcCliGameFont, PreviewDrawsEveryLineIntoAPng)
{
    Folder folder;
    folder.Write("FONT.SYS", TestFont());
    folder.Write("text.txt", test::Cp1251("Привет\r\n\\mдалее\n"));

    const Result drawn = folder.Run({"preview", "--font", "FONT.SYS", "text.txt"});
    EXPECT_EQ(drawn.status, 0) << drawn.Describe();
    // Two rows of 6 pixels and a margin of 4 all round, at scale 3; as wide as
    // the scroll's edge (4 + 290) and the margin after it.
    EXPECT_EQ(PngSize(folder.Read("text.txt.png")), (std::pair<std::uint32_t, std::uint32_t>{3 * 299, 3 * 20}));

    const Result piped = folder.Run({"preview", "--font", "FONT.SYS", "--scale", "1", "--area", "none", "-o", "-"},
                                    RunOptions{.input = "one\ntwo\nthree\n"});
    EXPECT_EQ(piped.status, 0) << piped.Describe();
    EXPECT_EQ(PngSize(piped.output).second, 4 + 3 * 6 + 4u);
}

TEST(KrlcCliGameFont, AFontThatCannotBeReadIsRefused)
{
    Folder folder;
    folder.Write("short.sys", "\x01\x00\x06");
    folder.Write("text.txt", "text\n");
    for (const char* command : {"check", "preview"}) {
        const Result result = folder.Run({command, "--font", "short.sys", "text.txt"});
        EXPECT_EQ(result.status, 2) << command;
        EXPECT_EQ(result.errors.rfind("krlc-cli: cannot use 'short.sys' as the game's font: ", 0), 0u)
            << result.errors;
        EXPECT_FALSE(folder.Exists("text.txt.png"));
    }
    const Result noFont = folder.Run({"preview", "text.txt"});
    EXPECT_EQ(noFont.errors, "krlc-cli: preview needs --font FONT, the game's font file (see 'krlc-cli preview --help')\n");
}

// ---------------------------------------------------------------------------
// Runs that need more than the table

std::string Recoded(RecodeDirection direction, const std::string& bytes)
{
    std::string result(bytes.size(), '\0');
    RecodeBytes(direction, bytes.data(), result.data(), bytes.size());
    return result;
}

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

// ---------------------------------------------------------------------------
// font info, font export, font import

// ImageMagick on a file of the folder, as an artist's editor would save it.
void Convert(const Folder& folder, const std::string& arguments)
{
    const std::string command = "cd '" + folder.Path().string() + "' && convert " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The centre of a glyph's pixel on the sheet of `font`.
std::pair<int, int> SheetPixel(const std::string& font, std::size_t code, int x, int y)
{
    const auto header = std::get<game::FontSheetHeader>(game::FontSheetHeaderOf(font));
    const game::FontSheetLayout layout = game::LayOutFontSheet(header);
    return {layout.CellX(code) + x * layout.scale + layout.scale / 2,
            layout.CellY(code) + y * layout.scale + layout.scale / 2};
}

struct FontShape {
    const char* name;
    std::string font;
};

// A PNG's chunks, to damage or rebuild a sheet as a hostile file would.
struct PngChunk {
    std::string type, data;
};

std::vector<PngChunk> PngChunks(const std::string& png)
{
    std::vector<PngChunk> chunks;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = std::size_t(std::uint8_t(png[at])) << 24 | std::size_t(std::uint8_t(png[at + 1])) << 16 |
                                   std::size_t(std::uint8_t(png[at + 2])) << 8 | std::uint8_t(png[at + 3]);
        chunks.push_back({png.substr(at + 4, 4), png.substr(at + 8, length)});
        at += 12 + length;
    }
    return chunks;
}

std::string BigEndian(std::uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The PNG of `chunks`, each with its right CRC.
std::string Png(const std::vector<PngChunk>& chunks)
{
    std::string png = "\x89PNG\r\n\x1a\n";
    for (const PngChunk& chunk : chunks) {
        const std::string typeAndData = chunk.type + chunk.data;
        png += BigEndian(std::uint32_t(chunk.data.size())) + typeAndData +
               BigEndian(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()),
                                             uInt(typeAndData.size()))));
    }
    return png;
}

PngChunk& ChunkOf(std::vector<PngChunk>& chunks, std::string_view type)
{
    return *std::find_if(chunks.begin(), chunks.end(), [&](const PngChunk& chunk) { return chunk.type == type; });
}

std::string Inflated(const std::string& data)
{
    std::string out(64 << 20, '\0');
    uLongf size = uLongf(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                         uLong(data.size())),
              Z_OK);
    out.resize(size);
    return out;
}

// `prefix`, then `zeros` MB of zero bytes, deflated as one stream: a few bytes a
// megabyte, in little time (each megabyte after a full flush is the same block).
std::string DeflatedWithZeros(const std::string& prefix, std::size_t zeros)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, 9), Z_OK);
    auto run = [&](std::string_view in, int flush) {
        std::string out(deflateBound(&stream, uLong(in.size())) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        stream.avail_in = uInt(in.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        EXPECT_EQ(deflate(&stream, flush), flush == Z_FINISH ? Z_STREAM_END : Z_OK);
        out.resize(out.size() - stream.avail_out);
        return out;
    };
    std::string out = run(prefix, Z_FULL_FLUSH);
    const std::string megabyte = run(std::string(1 << 20, '\0'), Z_FULL_FLUSH);
    for (std::size_t at = 1; at < zeros; ++at)
        out += megabyte;
    out += run({}, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

std::vector<FontShape> PublishedFontShapes()
{
    using game::test::PatternFont;
    return {
        {"FONT4X5P", PatternFont(1, 4, 1, 2, 5, 97, 8, 11)},
        {"FONT5X6I", PatternFont(1, 7, 1, 3, 6, 127, 8, 12)},
        {"FONT5X6P", PatternFont(1, 6, 1, 4, 5, 127, 8, 13)},
        {"FONTBIG", PatternFont(1, 15, 2, 5, 11, 127, 16, 14)},
    };
}

TEST(KrlcCliFont, ExportThenImportGivesTheSameFile)
{
    Folder folder;
    std::vector<FontShape> shapes = PublishedFontShapes();
    shapes.push_back({"one glyph, a width past the bitmap", game::test::PatternFont(0, 6, 1, 4, 0xFFFF, 1, 40)});
    shapes.push_back({"bitmaps of 32 bytes", game::test::PatternFont(1, 32, 1, 4, 6, 300, 8)});
    for (const FontShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        folder.Write("FONT.SYS", shape.font);
        const Result exported = folder.Run({"font", "export", "FONT.SYS"});
        ASSERT_EQ(exported.status, 0) << exported.Describe();
        EXPECT_EQ(exported.output + exported.errors, "");
        const Result imported = folder.Run({"font", "import", "FONT.SYS.png", "-o", "NEW.SYS"});
        ASSERT_EQ(imported.status, 0) << imported.Describe();
        EXPECT_TRUE(folder.Read("NEW.SYS") == shape.font);
    }

    // Through the standard streams too.
    const Result piped = folder.Run({"font", "export", "-"}, PublishedFontShapes()[0].font);
    ASSERT_EQ(piped.status, 0) << piped.Describe();
    const Result back = folder.Run({"font", "import", "-o", "-"}, piped.output);
    ASSERT_EQ(back.status, 0) << back.Describe();
    EXPECT_TRUE(back.output == PublishedFontShapes()[0].font);
}

TEST(KrlcCliFont, InfoNamesTheShapeAndEveryWidth)
{
    Folder folder;
    for (const FontShape& shape : PublishedFontShapes()) {
        folder.Write("FONT.SYS", shape.font);
        const Result info = folder.Run({"font", "info", "FONT.SYS"});
        ASSERT_EQ(info.status, 0) << info.Describe();
        EXPECT_NE(info.output.find(std::string("shape: that of the game's ") + shape.name), std::string::npos)
            << info.output;
    }
    std::string font = game::test::PatternFont(1, 6, 1, 4, 6, 17, 8);
    font[12 + 16 * 7 + 6] = 9;
    folder.Write("FONT.SYS", font);
    const Result info = folder.Run({"font", "info", "FONT.SYS"});
    EXPECT_EQ(info.status, 0) << info.Describe();
    std::string widths;
    for (std::size_t code = 0; code < 17; ++code)
        widths += (code % 16 == 0 ? std::string(code ? "\n" : "") + (code ? "  0x10:" : "  0x00:") : "") +
                  std::string(4 - std::to_string(std::uint8_t(font[12 + code * 7 + 6])).size(), ' ') +
                  std::to_string(std::uint8_t(font[12 + code * 7 + 6]));
    EXPECT_EQ(info.output, "FONT.SYS: a font of the game's layout\n"
                           "header: 1 (unused), 6 bytes a glyph, space 4 pixels, 6 rows, 1 byte a row (8 pixels), "
                           "largest width 6 (unused)\n"
                           "glyphs: 17 (codes 0x00-0x10)\n"
                           "shape: none of the game's own\n"
                           "widths, 16 codes a line:\n" + widths + "\n");
}

// A font of 1 MB is too large for a sheet, but info needs none; counts of one are singular.
TEST(KrlcCliFont, InfoDescribesAFontTooLargeForASheet)
{
    Folder folder;
    const std::size_t records = ((1 << 20) - 12) / 2;
    const std::string font = game::test::PatternFont(1, 1, 1, 1, 6, records, 8);
    folder.Write("FONT.SYS", font);
    const Result info = folder.Run({"font", "info", "FONT.SYS"});
    ASSERT_EQ(info.status, 0) << info.Describe();
    EXPECT_EQ(info.output.substr(0, info.output.find("shape:")),
              "FONT.SYS: a font of the game's layout\n"
              "header: 1 (unused), 1 byte a glyph, space 1 pixel, 1 row, 1 byte a row (8 pixels), largest width 6 "
              "(unused)\n"
              "glyphs: 524282 (codes 0x00-0x7FFF9)\n");
}

TEST(KrlcCliFont, ASheetSavedInAnyColourTypeImportsToTheSameFont)
{
    Folder folder;
    const std::string font = PublishedFontShapes()[3].font;
    folder.Write("FONT.SYS", font);
    ASSERT_EQ(folder.Run({"font", "export", "-o", "sheet.png", "FONT.SYS"}).status, 0);
    const std::vector<std::pair<const char*, const char*>> saves{
        {"palette", "sheet.png PNG8:saved.png"},
        {"grey", "sheet.png -colorspace Gray -define png:color-type=0 saved.png"},
        {"RGB", "sheet.png PNG24:saved.png"},
        {"RGBA", "sheet.png PNG32:saved.png"},
        {"16-bit RGB", "sheet.png -depth 16 PNG48:saved.png"},
        {"16-bit RGBA", "sheet.png -depth 16 PNG64:saved.png"},
        {"no text chunk", "sheet.png -strip saved.png"},
    };
    for (const auto& [name, arguments] : saves) {
        SCOPED_TRACE(name);
        Convert(folder, arguments);
        const Result imported = folder.Run({"font", "import", "saved.png", "--like", "FONT.SYS", "-o", "NEW.SYS"});
        ASSERT_EQ(imported.status, 0) << imported.Describe();
        EXPECT_TRUE(folder.Read("NEW.SYS") == font);
        std::remove(folder.Path("NEW.SYS").c_str());
    }
}

TEST(KrlcCliFont, APaintedPixelOrWidthIsExactlyThatChange)
{
    Folder folder;
    const std::string font = PublishedFontShapes()[2].font; // records of 6 bytes and a width
    folder.Write("FONT.SYS", font);
    ASSERT_EQ(folder.Run({"font", "export", "-o", "sheet.png", "FONT.SYS"}).status, 0);

    // A pixel inside the width of 0x41 turned to the other of ink and paper.
    const std::size_t code = 0x41;
    const std::size_t record = 12 + code * 7;
    const int width = std::uint8_t(font[record + 6]);
    ASSERT_GE(width, 2);
    const auto [x, y] = SheetPixel(font, code, 1, 2);
    const bool ink = (std::uint8_t(font[record + 2]) & 0x40) != 0;
    Convert(folder, "sheet.png -fill '" + std::string(ink ? "#FFFFFF" : "#000000") + "' -draw 'point " +
                        std::to_string(x) + "," + std::to_string(y) + "' pixel.png");
    Result imported = folder.Run({"font", "import", "pixel.png", "--like", "FONT.SYS", "-o", "PIXEL.SYS"});
    ASSERT_EQ(imported.status, 0) << imported.Describe();
    std::string expected = font;
    expected[record + 2] = char(std::uint8_t(expected[record + 2]) ^ 0x40);
    EXPECT_TRUE(folder.Read("PIXEL.SYS") == expected);

    // The width one column narrower: the last column inside painted past it,
    // over its grid lines too; its ink turned to the past-width shade.
    const auto [left, top] = SheetPixel(font, code, width - 1, 0);
    const auto [right, bottom] = SheetPixel(font, code, width - 1, 5);
    Convert(folder, "sheet.png -fill '#C8C8C8' -draw 'rectangle " + std::to_string(left - 4) + "," +
                        std::to_string(top - 4) + " " + std::to_string(right + 4) + "," +
                        std::to_string(bottom + 4) + "' narrower.png");
    imported = folder.Run({"font", "import", "narrower.png", "--like", "FONT.SYS", "-o", "NARROWER.SYS"});
    ASSERT_EQ(imported.status, 0) << imported.Describe();
    expected = font;
    for (int row = 0; row < 6; ++row)
        expected[record + std::size_t(row)] =
            char(std::uint8_t(expected[record + std::size_t(row)]) & ~(0x80 >> (width - 1)));
    expected[record + 6] = char(width - 1);
    EXPECT_TRUE(folder.Read("NARROWER.SYS") == expected);
}

struct SheetRefusal {
    const char* name;
    std::string convert;                // made from sheet.png into bad.png; "" when `file` is written instead
    std::string file;
    std::vector<std::string> arguments; // after "font import bad.png -o NEW.SYS"
    std::string message;
};

TEST(KrlcCliFont, ADamagedSheetIsRefusedAndNothingWritten)
{
    Folder folder;
    const std::string font = PublishedFontShapes()[2].font;
    folder.Write("FONT.SYS", font);
    folder.Write("BIG.SYS", PublishedFontShapes()[3].font);
    ASSERT_EQ(folder.Run({"font", "export", "-o", "sheet.png", "FONT.SYS"}).status, 0);
    const std::string sheet = folder.Read("sheet.png");
    auto at = [&](std::size_t code, int x, int y) {
        const auto [px, py] = SheetPixel(font, code, x, y);
        return std::to_string(px) + "," + std::to_string(py);
    };
    const int width41 = std::uint8_t(font[12 + 0x41 * 7 + 6]);
    std::string damagedChunk = sheet;
    damagedChunk[damagedChunk.find("records ") + 8] ^= 1;

    // The image data changed after its CRC; changed and its CRC made again,
    // but not its Adler-32 (a pixel of row 100 changed, deflated again).
    const std::size_t idat = sheet.find("IDAT") - 4;
    std::string changedData = sheet;
    changedData[idat + 8 + 2000] ^= 0x20;
    std::vector<PngChunk> chunks = PngChunks(sheet);
    const std::string& data = ChunkOf(chunks, "IDAT").data;
    std::string raw = Inflated(data);
    raw[100 * (1 + 1105 * 3) + 50] ^= 0x01;
    uLongf deflatedSize = compressBound(uLong(raw.size()));
    std::string deflated(deflatedSize, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(deflated.data()), &deflatedSize,
                        reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9), Z_OK);
    deflated.resize(deflatedSize);
    deflated.replace(deflated.size() - 4, 4, data.substr(data.size() - 4));
    ChunkOf(chunks, "IDAT").data = deflated;
    const std::string staleAdler = Png(chunks);
    chunks = PngChunks(sheet);
    ChunkOf(chunks, "IHDR").data.replace(0, 8, BigEndian(30000) + BigEndian(30000));
    const std::string largerIhdr = Png(chunks);

    // 120 records: the same 16 x 8 cells as 127, the last 8 empty.
    const std::string small = game::test::PatternFont(1, 6, 1, 4, 5, 120, 8, 13);
    folder.Write("SMALL.SYS", small);
    ASSERT_EQ(folder.Run({"font", "export", "-o", "small.png", "SMALL.SYS"}).status, 0);
    const auto [inkX, inkY] = SheetPixel(small, 0x7A, 2, 3);
    const std::string inkAt = std::to_string(inkX) + "," + std::to_string(inkY);
    const std::string prefix = "cannot import 'bad.png': ";
    const std::string nothing = "; nothing was written\n";
    const std::vector<SheetRefusal> cases{
        {"a colour that is neither ink nor paper", "sheet.png -fill '#FF0000' -draw 'point " + at(0x41, 2, 3) + "' bad.png",
         "", {}, "cell 0x41, pixel 2,3 (at " + at(0x41, 2, 3) +
                     " in the sheet): the colour #FF0000 is none of ink, paper and their shades past the width"},
        {"another size", "sheet.png -crop 800x400+0+0 +repage bad.png", "", {"--like", "FONT.SYS"},
         "the sheet is 800 x 400 pixels, but its header (127 cells of 8 x 6 pixels at scale 8) makes one of 1105 x 481"},
        {"a header of another font", "", sheet, {"--like", "BIG.SYS"},
         "the sheet is 1105 x 481 pixels, but its header (127 cells of 16 x 15 pixels at scale 8) makes one of "
         "2129 x 1057"},
        {"a width that is not a run from the left",
         "sheet.png -fill '#C8C8C8' -draw 'rectangle " + at(0x41, 0, 0) + " " + at(0x41, 0, 5) + "' bad.png", "", {},
         std::string("cell 0x41, pixel 1,0 (at ") + at(0x41, 1, 0) +
             " in the sheet): inside the width, but column 0 left of it is past the width"},
        {"a column partly past the width", "sheet.png -fill '#C8C8C8' -draw 'point " + at(0x41, width41 - 1, 3) +
             "' bad.png", "", {}, "cell 0x41, pixel " + std::to_string(width41 - 1) + ",3"},
        {"no header chunk and no --like", "sheet.png -strip bad.png", "", {},
         "it has no chunk with the font's header (an editor may have dropped it): give --like FONT"},
        {"a damaged header chunk", "", damagedChunk, {}, "its chunk of the font's header is damaged (the CRC"},
        {"not a picture", "", "GIF89a and more", {}, "it is not a PNG file"},
        {"image data changed after its CRC", "", changedData, {},
         "its IDAT chunk at byte " + std::to_string(idat) + " is damaged (the CRC does not match)"},
        {"image data changed after its Adler-32", "", staleAdler, {},
         "its image data is damaged (zlib: incorrect data check)"},
        {"cut inside a chunk", "", sheet.substr(0, sheet.size() / 2), {},
         "its IDAT chunk at byte " + std::to_string(idat) + " claims more bytes than follow (the file is cut short)"},
        {"an IHDR far larger than its header chunk", "", largerIhdr, {},
         "the sheet is 30000 x 30000 pixels, but its header (127 cells of 8 x 6 pixels at scale 8) makes one of "
         "1105 x 481"},
        {"--like a font its header chunk is not", "", sheet, {"--like", "SMALL.SYS"},
         "its chunk with the font's header says 127 records, header 1 6 4 6 1 5, cells of 8 columns, but --like "
         "'SMALL.SYS' has 120 records, header 1 6 4 6 1 5, cells of 8 columns"},
        {"ink in a cell past the last record", "small.png -fill '#000000' -draw 'point " + inkAt + "' bad.png", "", {},
         "cell 0x7A, pixel 2,3 (at " + inkAt + " in the sheet): ink where the font has no glyph (its header has "
         "120 records)"},
    };
    for (const SheetRefusal& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        if (refusal.convert.empty())
            folder.Write("bad.png", refusal.file);
        else
            Convert(folder, refusal.convert);
        std::vector<std::string> arguments{"font", "import", "bad.png", "-o", "NEW.SYS"};
        arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
        const Result result = folder.Run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.errors.rfind("krlc-cli: " + prefix, 0), 0u) << result.errors;
        EXPECT_NE(result.errors.find(refusal.message), std::string::npos) << result.errors;
        EXPECT_TRUE(result.errors.ends_with(nothing)) << result.errors;
        EXPECT_FALSE(folder.Exists("NEW.SYS"));
    }

    // The sheet is never its own output; import needs -o.
    const Result overInput = folder.Run({"font", "import", "sheet.png", "-o", "sheet.png"});
    EXPECT_EQ(overInput.status, 2);
    EXPECT_EQ(folder.Read("sheet.png"), sheet);
    const Result noOutput = folder.Run({"font", "import", "sheet.png"});
    EXPECT_EQ(noOutput.errors, "krlc-cli: font import needs -o FONT, the font file to write (see 'krlc-cli font "
                               "import --help')\n");
    EXPECT_EQ(noOutput.status, 2);
}

// Editors may store the header compressed (zTXt) or as international text (iTXt).
TEST(KrlcCliFont, AHeaderChunkStoredCompressedIsRead)
{
    Folder folder;
    const std::string font = PublishedFontShapes()[0].font;
    folder.Write("FONT.SYS", font);
    ASSERT_EQ(folder.Run({"font", "export", "-o", "sheet.png", "FONT.SYS"}).status, 0);
    const std::vector<PngChunk> chunks = PngChunks(folder.Read("sheet.png"));
    const PngChunk& text = chunks[1];
    ASSERT_EQ(text.type, "tEXt");
    const std::size_t keyword = text.data.find('\0') + 1;
    uLongf size = compressBound(uLong(text.data.size()));
    std::string deflated(size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(deflated.data()), &size,
                        reinterpret_cast<const Bytef*>(text.data.data() + keyword), uLong(text.data.size() - keyword),
                        9), Z_OK);
    deflated.resize(size);
    const std::string name = text.data.substr(0, keyword);
    const std::vector<PngChunk> stored{
        {"zTXt", name + '\0' + deflated},
        {"iTXt", name + '\1' + '\0' + "ru" + '\0' + '\0' + deflated},
        {"iTXt", name + '\0' + '\0' + '\0' + '\0' + text.data.substr(keyword)},
    };
    for (const PngChunk& chunk : stored) {
        SCOPED_TRACE(chunk.type + (chunk.data[keyword] ? " compressed" : ""));
        std::vector<PngChunk> saved = chunks;
        saved[1] = chunk;
        folder.Write("saved.png", Png(saved));
        const Result imported = folder.Run({"font", "import", "saved.png", "-o", "NEW.SYS"});
        ASSERT_EQ(imported.status, 0) << imported.Describe();
        EXPECT_TRUE(folder.Read("NEW.SYS") == font);
    }
}

// Sheets of 1 to 4 MB whose image data inflates to gigabytes, or whose IHDR
// is far larger than their header: refused before or while inflating, within
// 200 MB of address space, nothing written.
TEST(KrlcCliFont, HostileSheetsTakeBoundedMemory)
{
    SKIP_ON_WINDOWS("RLIMIT_AS");
    if (AddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space";
    Folder folder;
    folder.Write("FONT.SYS", PublishedFontShapes()[2].font);
    ASSERT_EQ(folder.Run({"font", "export", "-o", "sheet.png", "FONT.SYS"}).status, 0);
    const std::vector<PngChunk> chunks = PngChunks(folder.Read("sheet.png"));
    const std::string raw = Inflated(ChunkOf(const_cast<std::vector<PngChunk>&>(chunks), "IDAT").data);

    // The picture's rows, then 1 GiB of zeros.
    std::vector<PngChunk> bomb = chunks;
    ChunkOf(bomb, "IDAT").data = DeflatedWithZeros(raw, 1024);
    folder.Write("bomb.png", Png(bomb));
    // An IHDR of 5792 x 5792 16-bit RGBA pixels (268 MB of rows, all zero),
    // with the header chunk or without it.
    std::vector<PngChunk> larger = chunks;
    ChunkOf(larger, "IHDR").data = BigEndian(5792) + BigEndian(5792) + std::string{16, 6, 0, 0, 0};
    ChunkOf(larger, "IDAT").data = DeflatedWithZeros({}, 270);
    folder.Write("larger.png", Png(larger));
    larger.erase(larger.begin() + 1);
    folder.Write("nochunk.png", Png(larger));
    for (const char* file : {"bomb.png", "larger.png", "nochunk.png"})
        ASSERT_LT(fs::file_size(folder.Path(file)), 4u << 20) << file;

    const std::string size = "the sheet is 5792 x 5792 pixels, but its header (127 cells of 8 x 6 pixels at scale 8) "
                             "makes one of 1105 x 481";
    const std::vector<std::pair<std::vector<std::string>, std::string>> runs{
        {{"bomb.png"}, "its image data is longer than a 1105 x 481 picture's 1594996 bytes"},
        {{"larger.png"}, size},
        {{"nochunk.png", "--like", "FONT.SYS"}, size},
    };
    for (const auto& [arguments, message] : runs) {
        SCOPED_TRACE(arguments[0]);
        std::vector<std::string> command{"font", "import", "-o", "NEW.SYS"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const Result result = folder.Run(command, RunOptions{.beforeExec = AddressSpaceOf(200 << 20)});
        EXPECT_EQ(result.signal, 0) << result.Describe();
        EXPECT_EQ(result.status, 2) << result.Describe();
        EXPECT_EQ(result.errors, "krlc-cli: cannot import '" + arguments[0] + "': " + message + "; nothing was written\n");
        EXPECT_LT(result.maxResidentKiB, 200 * 1024) << "the program's peak, KiB";
        EXPECT_FALSE(folder.Exists("NEW.SYS"));
    }
}

// A sheet of 4000 glyphs (1105 x 15001 pixels, 66 MB as RGBA) imports in
// 40 MB of address space; in too little, memory that runs out is an error
// like any other.
TEST(KrlcCliFont, ALargeSheetTakesLittleMemoryAndRunningOutIsAnError)
{
    SKIP_ON_WINDOWS("RLIMIT_AS");
    if (AddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space";
    Folder folder;
    const std::string font = game::test::PatternFont(1, 6, 1, 4, 5, 4000, 8);
    folder.Write("FONT.SYS", font);
    ASSERT_EQ(folder.Run({"font", "export", "-o", "sheet.png", "FONT.SYS"}).status, 0);

    const Result imported =
        folder.Run({"font", "import", "sheet.png", "-o", "NEW.SYS"}, RunOptions{.beforeExec = AddressSpaceOf(40 << 20)});
    EXPECT_EQ(imported.signal, 0) << imported.Describe();
    ASSERT_EQ(imported.status, 0) << imported.Describe() << imported.errors;
    EXPECT_TRUE(folder.Read("NEW.SYS") == font);

    folder.Write("OUT.SYS", "earlier");
    const Result starved =
        folder.Run({"font", "import", "sheet.png", "-o", "OUT.SYS"}, RunOptions{.beforeExec = AddressSpaceOf(8 << 20)});
    EXPECT_EQ(starved.signal, 0) << starved.Describe();
    EXPECT_EQ(starved.status, 2) << starved.Describe();
    EXPECT_EQ(starved.errors, "krlc-cli: out of memory\n");
    EXPECT_EQ(folder.Read("OUT.SYS"), "earlier");
}

TEST(KrlcCliFont, PreviewAndCheckUseAnImportedFont)
{
    Folder folder;
    folder.Write("FONT.SYS", TestFont());
    ASSERT_EQ(folder.Run({"font", "export", "FONT.SYS"}).status, 0);
    ASSERT_EQ(folder.Run({"font", "import", "FONT.SYS.png", "-o", "NEW.SYS"}).status, 0);
    folder.Write("text.txt", test::Cp1251("Привет\r\n\\mдалее\n"));
    std::vector<Result> checks;
    for (const char* name : {"FONT.SYS", "NEW.SYS"}) {
        SCOPED_TRACE(name);
        const Result drawn = folder.Run({"preview", "--font", name, "-o", std::string(name) + ".preview.png", "text.txt"});
        EXPECT_EQ(drawn.status, 0) << drawn.Describe();
        checks.push_back(folder.Run({"check", "--font", name, "text.txt"}));
        EXPECT_NE(checks.back().status, 2) << checks.back().Describe();
    }
    EXPECT_EQ(checks[1].status, checks[0].status);
    EXPECT_EQ(checks[1].output, checks[0].output);
    EXPECT_EQ(folder.Read("NEW.SYS.preview.png"), folder.Read("FONT.SYS.preview.png"));
}

} // namespace
} // namespace krlc
