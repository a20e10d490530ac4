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
//                            text on one line;
//   KRLC_CLI_LOCPATH=folder  where the locale ru_RU.UTF-8 was made (localedef):
//                            Wine takes the user's interface language and the
//                            console's code page from the locale, so a Windows
//                            build runs in Russian only with it.
//
// What every group of program tests shares: the program under test, its
// runs in fresh folders, the expected texts, and the files built for it.
#pragma once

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

namespace krlc::program_test {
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

inline const Target& TheTarget()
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

inline bool OnWindows()
{
    return TheTarget().windows;
}

// The environment of every run, over ours.
inline std::vector<std::pair<std::string, std::optional<std::string>>> RunEnvironment()
{
    return {
        {"LC_ALL", "C.UTF-8"}, // the system's messages in English; Wine reads arguments as UTF-8
        {"LANGUAGE", std::nullopt},
        {"WINEDEBUG", "-all"},
        {"SOURCE_DATE_EPOCH", "1797465600"}, // the dates in catalogues: 2026-12-17 00:00 UTC
    };
}

// The environment over RunEnvironment() of a Windows build run as on a
// Russian Windows; nothing without KRLC_CLI_LOCPATH.
inline std::optional<std::vector<std::pair<std::string, std::optional<std::string>>>> RussianWindowsEnvironment()
{
    const char* locales = std::getenv("KRLC_CLI_LOCPATH");
    if (!locales || !*locales)
        return std::nullopt;
    return std::vector<std::pair<std::string, std::optional<std::string>>>{{"LOCPATH", locales},
                                                                           {"LC_ALL", "ru_RU.UTF-8"}};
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

#define SKIP_ON_WINDOWS(what)                                                                                    \
    do {                                                                                                         \
        if (OnWindows())                                                                                         \
            GTEST_SKIP() << "POSIX only: " << (what);                                                            \
    } while (false)

// ---------------------------------------------------------------------------
// Expected texts

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return {std::istreambuf_iterator<char>(file), {}};
}

inline std::string Fixture(std::string_view name)
{
    return ReadFile(fs::path(KRLC_CLI_FIXTURES) / name);
}

// "@name" stands for the fixture's bytes; anything else for itself.
inline std::string Expected(const char* text)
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

inline std::vector<Piece> Pieces(std::string_view expected)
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

inline std::string WithSystemTexts(std::string_view expected)
{
    std::string result;
    for (const Piece& piece : Pieces(expected))
        result += piece.text + (piece.error ? std::strerror(piece.error) : "");
    return result;
}

inline bool MatchesAnySystemTexts(std::string_view actual, const std::vector<Piece>& pieces, std::size_t from = 0)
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
inline void ExpectBytes(const std::string& actual, const std::string& expected, std::string_view what)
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
inline void ExpectText(const std::string& actual, const std::string& expected, std::string_view stream)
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
inline void LimitFileSize()
{
    const rlimit limit{16 << 20, 16 << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Programs run as users see files, also when the tests run as root.
inline void WithoutOverridingPermissions()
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

inline Entry Symlink(const char* name, const char* target)
{
    Entry entry;
    entry.kind = Entry::Kind::Symlink;
    entry.name = name;
    entry.target = target;
    return entry;
}

inline Entry CharacterDevice(const char* name, unsigned major, unsigned minor)
{
    Entry entry;
    entry.kind = Entry::Kind::Device;
    entry.name = name;
    entry.major = major;
    entry.minor = minor;
    return entry;
}
inline Entry NullDevice(const char* name) { return CharacterDevice(name, 1, 3); }
inline Entry FullDevice(const char* name) { return CharacterDevice(name, 1, 7); }

inline Entry ReadOnly(const char* fixture)
{
    Entry entry(fixture);
    entry.mode = 0444;
    return entry;
}

inline void Make(const Folder& folder, const Entry& entry)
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

inline ChildStream StreamFor(const Folder& folder, const Redirect& redirect)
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
inline FileCheck StillCharacterDevice(const char* name) { return {name, nullptr, S_IFCHR}; }
inline FileCheck StillSymlink(const char* name) { return {name, nullptr, S_IFLNK}; }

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

inline void PrintTo(const ProgramCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramRun : public testing::TestWithParam<ProgramCase> {};

// ---------------------------------------------------------------------------
// String files no writer makes: strings cut at 0xFF, and files made to fill
// memory

// The 16 characters of FixedCodePak, each coded as its place here in 4 bits:
// the game's two ends among them.
constexpr std::string_view FixedCodes = "|\xFF HWdehilnortw!";

// A string file assembled here, for what no writer writes: each string is
// given to its '|', with a 0xFF and what follows it where one is wanted.
inline std::string FixedCodePak(const std::vector<std::pair<std::uint16_t, std::vector<std::string>>>& blocks)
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

// Sets a limit of `bytes` on the address space of the child.
inline std::function<void()> AddressSpaceOf(rlim_t bytes)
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


// A game font made here: 6 pixels high, 1 byte a row, a space of 4; every
// code below `records` an 'A'-like glyph 5 pixels wide, except '`' (0x60),
// which has an empty record of width 0.
inline std::string TestFont(int records = 127)
{
    return game::test::LetterAFont(unsigned(records), [](unsigned) { return 5; });
}

// ---------------------------------------------------------------------------
// Runs that need more than the table

inline std::string Recoded(RecodeDirection direction, const std::string& bytes)
{
    std::string result(bytes.size(), '\0');
    RecodeBytes(direction, bytes.data(), result.data(), bytes.size());
    return result;
}

} // namespace krlc::program_test
