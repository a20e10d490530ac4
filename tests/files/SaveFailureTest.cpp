#include "files/TextFile.h"

#include "TempFolder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace krlc::files {
namespace {

// The message of the failure of kind F that saving raises.
template <class F>
QString SaveFailure(const QString& fileName, QByteArrayView text)
{
    try {
        SaveText(fileName, text);
    } catch (const F& failure) {
        return failure.Message();
    } catch (const Failure& other) {
        return QStringLiteral("other failure: ") + other.Message();
    }
    return QStringLiteral("saved");
}

QString CreateError(const QString& absoluteName, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(absoluteName, reason);
}

struct UncreatableCase {
    const char* name;
    void (*prepare)(const QDir& folder);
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
    GetParam().prepare(QDir(folder.path()));
    const QStringList entries = Entries();
    const QString output = Path(GetParam().output);

    EXPECT_EQ(SaveFailure<EFCreateError>(output, "text"), CreateError(output, GetParam().reason));
    EXPECT_EQ(Entries(), entries);
}

INSTANTIATE_TEST_SUITE_P(SaveFailures, Uncreatable, ::testing::Values(
    UncreatableCase{"MissingFolder", [](const QDir&) {}, "missing/out.txt2", "No such file or directory"},
    UncreatableCase{"DirectoryOfThatName",
                    [](const QDir& folder) { ASSERT_TRUE(folder.mkpath("out.txt2/inside")); },
                    "out.txt2", "Is a directory"},
    UncreatableCase{"FileAsFolder",
                    [](const QDir& folder) { ASSERT_TRUE(QFile(folder.filePath("file")).open(QIODevice::WriteOnly)); },
                    "file/out.txt2", "Not a directory"},
    // With an unnamed temporary file this fails only when the written file gets its name.
    UncreatableCase{"NameTooLong", [](const QDir&) {}, LongName, "File name too long"}),
    [](const auto& info) { return std::string(info.param.name); });

using SaveFailures = test::TempFolder;

TEST_F(SaveFailures, ReadOnlyOutputIsLeftAlone)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "every file is writable for root";
    const QString output = Write("out.txt2", "earlier");
    ASSERT_TRUE(QFile::setPermissions(output, QFileDevice::ReadOwner));

    EXPECT_EQ(SaveFailure<EFCreateError>(output, "text"), CreateError(output, "Permission denied"));
    EXPECT_EQ(Read(output), "earlier");
    EXPECT_EQ(Entries(), QStringList{"out.txt2"});
}

TEST_F(SaveFailures, FullDiskKeepsEarlierOutputAndLeavesNoTemporary)
{
    const QString output = Write("out.txt2", "earlier good output");
    const QByteArray text(64 * 1024, 'x');

    // The disk runs full in a child only: its files may not grow past 4 KiB.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const QByteArray message = SaveFailure<EWriteError>(output, text).toUtf8();
        ::write(pipeEnds[1], message.constData(), message.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray message;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, got);
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    EXPECT_EQ(message, "Stream write error");
    EXPECT_EQ(Read(output), "earlier good output");
    EXPECT_EQ(Entries(), QStringList{"out.txt2"});
}

} // namespace
} // namespace krlc::files
