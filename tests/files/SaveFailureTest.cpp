/*
 * Pins what SaveText does when it cannot write: the kind of failure, its message, and that the
 * folder is left as it was. A table covers outputs that cannot be created. Trouble that needs
 * process-wide changes, a file size limit or dropped powers, is set up in a forked child, which
 * sends its message back through a pipe. The parent then compares the message and looks at the
 * files the child left.
 */
#include "files/TextFile.h"

#include "Permissions.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace krlc::files {
namespace {

// The message of the failure of kind F that saving raises.
template <class F>
std::string SaveFailure(const std::string& fileName, std::string_view text)
{
    // F is caught ahead of the general Failure, so the wrong kind returns a prefixed text that
    // matches no expected message, and a save that succeeds returns "saved".
    try {
        SaveText(fileName, text);
    } catch (const F& failure) {
        return failure.Message();
    } catch (const Failure& other) {
        return "other failure: " + other.Message();
    }
    return "saved";
}

std::string CreateError(const std::string& absoluteName, const std::string& reason)
{
    return "Cannot create file \"" + absoluteName + "\". " + reason;
}

struct UncreatableCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; the folder, which
    // exists only once a test runs, comes as the argument.
    void (*prepare)(const std::filesystem::path& folder);
    const char* output;
    const char* reason;
};

void PrintTo(const UncreatableCase& c, std::ostream* out) { *out << c.name; }

constexpr char LongName[] = "a123456789b123456789c123456789d123456789e123456789f123456789g123456789h123456789"
                           "i123456789j123456789k123456789l123456789m123456789n123456789o123456789p123456789"
                           "q123456789r123456789s123456789t123456789u123456789v123456789w123456789x123456789"
                           "y123456789z123456789"; // 260 characters, more than a folder entry holds

class Uncreatable : public test::TempFolder, public ::testing::WithParamInterface<UncreatableCase> {};

TEST_P(Uncreatable, GivesCreateErrorAndChangesNothing)
{
    GetParam().prepare(folder);
    // Taken after prepare, so what the case itself put there is not mistaken for something the
    // save left behind.
    const auto entries = Entries();
    const std::string output = Path(GetParam().output);

    EXPECT_EQ(SaveFailure<EFCreateError>(output, "text"), CreateError(output, GetParam().reason));
    EXPECT_EQ(Entries(), entries);
}

// A failure through a link names the link, as the caller gave it, not the target. The FIFO must be
// refused at once: an open that waited for a reader would hang the test.
INSTANTIATE_TEST_SUITE_P(SaveFailures, Uncreatable, ::testing::Values(
    UncreatableCase{"MissingFolder", [](const std::filesystem::path&) {}, "missing/out.txt2", "No such file or directory"},
    UncreatableCase{"DirectoryOfThatName",
                    [](const std::filesystem::path& folder) { std::filesystem::create_directories(folder / "out.txt2/inside"); },
                    "out.txt2", "Is a directory"},
    UncreatableCase{"FileAsFolder",
                    [](const std::filesystem::path& folder) { std::ofstream(folder / "file").put('x'); },
                    "file/out.txt2", "Not a directory"},
    UncreatableCase{"LinkIntoMissingFolder",
                    [](const std::filesystem::path& folder) { std::filesystem::create_symlink("missing/x.txt", folder / "out.txt2"); },
                    "out.txt2", "No such file or directory"},
    UncreatableCase{"FifoThatNobodyReads",
                    [](const std::filesystem::path& folder) { ASSERT_EQ(::mkfifo((folder / "out.txt2").c_str(), 0644), 0); },
                    "out.txt2", "No such device or address"},
    UncreatableCase{"NameTooLong", [](const std::filesystem::path&) {}, LongName, "File name too long"}),
    [](const auto& info) { return std::string(info.param.name); });

using SaveFailures = test::TempFolder;

// Runs `save` in a child that may not write files larger than `limit`, as on
// a full disk; gives the message it returned.
// What `save` says, run in a child that `prepare` set up first (limits and
// powers then end with the child).
std::string InChild(const std::function<void()>& prepare, const std::function<std::string()>& save)
{
    // Checks made inside the child would not count in the parent's result, so the child only sends
    // text and the parent does the comparing.
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child leaves by _exit on both paths, so it never returns into the test, where it
        // would run the rest and the fixture's clean-up a second time.
        prepare();
        const std::string message = save();
        if (::write(pipeEnds[1], message.data(), message.size()) < 0)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string message;
    char buffer[256];
    // Reading ends when no write end is open, which is why the parent closed its own first. It
    // comes before waitpid because a child with more to send than the pipe holds would otherwise
    // never finish.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, std::size_t(got));
    ::close(pipeEnds[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return message;
}

std::string InChildWithFileSizeLimit(rlim_t limit, const std::function<std::string()>& save)
{
    return InChild(
        [limit] {
            // By default this signal ends the process. Ignored, it lets the write beyond the limit
            // fail with an error that the save can report.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limits{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &limits);
        },
        save);
}

TEST_F(SaveFailures, FullDiskKeepsEarlierOutputAndLeavesNoTemporary)
{
    const std::string output = Write("out.txt2", "earlier good output");
    // At 65536 bytes the text is sixteen times the limit of 4096, so the write fails partway,
    // after some of it may already be in the temporary.
    const std::string text(64 * 1024, 'x');

    EXPECT_EQ(InChildWithFileSizeLimit(4096, [&] { return SaveFailure<EWriteError>(output, text); }),
              "Stream write error");
    EXPECT_EQ(Read(output), "earlier good output");
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt2"});
}

TEST_F(SaveFailures, ReadOnlyOutputIsLeftAlone)
{
    const std::string output = Write("out.txt2", "earlier");
    // Renaming a new file over this one needs write permission on the folder, not on the file, so
    // a save that relied on the rename alone would replace it in spite of this mode.
    ASSERT_EQ(::chmod(output.c_str(), 0444), 0);

    // Root, too, without the power to write whatever the permissions say.
    const auto asAUser = [] {
        // The comma expression prints the name of the failed step and yields 1 as the exit status.
        // No message is sent then, so the comparison below fails on an empty text.
        if (const char* failed = krlc::test::DropPermissionOverride())
            ::_exit((std::fprintf(stderr, "%s failed\n", failed), 1));
    };
    EXPECT_EQ(InChild(asAUser, [&] { return SaveFailure<EFCreateError>(output, "text"); }),
              CreateError(output, "Permission denied"));
    EXPECT_EQ(Read(output), "earlier");
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt2"});
}

} // namespace
} // namespace krlc::files
