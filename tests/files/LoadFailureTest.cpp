#include "files/TextFile.h"

#include "TempFolder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>

namespace krlc::files {
namespace {

// The message of the failure of kind F that loading the file raises.
template <class F>
QString LoadFailure(const QString& fileName)
{
    try {
        LoadText(fileName);
    } catch (const F& failure) {
        return failure.Message();
    } catch (const Failure& other) {
        return QStringLiteral("other failure: ") + other.Message();
    }
    return QStringLiteral("loaded");
}

QString OpenError(const QString& absoluteName, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(absoluteName, reason);
}

class LoadFailures : public test::TempFolder {};

TEST_F(LoadFailures, FileThatCannotBeOpenedGivesOpenErrorAndCreatesNothing)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0644), 0);
    const QStringList entries = Entries();

    EXPECT_EQ(LoadFailure<EFOpenError>(Path("missing.txt")), OpenError(Path("missing.txt"), "No such file or directory"));
    EXPECT_EQ(LoadFailure<EFOpenError>(Path("folder")), OpenError(Path("folder"), "Is a directory"));
    EXPECT_EQ(LoadFailure<EFOpenError>(Path("fifo")), OpenError(Path("fifo"), "Invalid argument"));
    EXPECT_EQ(LoadFailure<EFOpenError>(Path("missing/a.txt")), OpenError(Path("missing/a.txt"), "No such file or directory"));
    EXPECT_EQ(LoadFailure<EFOpenError>(""), OpenError("", "No such file or directory"));
    EXPECT_EQ(Entries(), entries);
}

TEST_F(LoadFailures, DeviceIsNoTextFile)
{
    EXPECT_EQ(LoadFailure<EFOpenError>("/dev/zero"), OpenError("/dev/zero", "Invalid argument"));
}

TEST_F(LoadFailures, FileLockedByWriterGivesOpenError)
{
    const QString source = Write("busy.txt", "text");
    QFile writer(source);
    ASSERT_TRUE(writer.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(writer.handle(), LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(LoadFailure<EFOpenError>(source), OpenError(source, "Resource temporarily unavailable"));

    ::flock(writer.handle(), LOCK_UN);
    EXPECT_EQ(LoadText(source), "text");
}

TEST_F(LoadFailures, ReadShortOfSizeIsReadErrorNotShorterText)
{
    // A kernel attribute file claims a page's size but holds a few bytes.
    const QString attribute = "/sys/devices/system/cpu/online";
    if (QFileInfo(attribute).size() != 4096)
        GTEST_SKIP() << "no kernel attribute file here";
    EXPECT_EQ(LoadFailure<EReadError>(attribute), "Stream read error");
}

TEST_F(LoadFailures, MessageNamesFileAbsoluteAndIsUtf8)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const QString expected = OpenError(QDir::currentPath() + QString::fromUtf8("/Привет.txt"), "No such file or directory");
    try {
        LoadText(QString::fromUtf8("Привет.txt"));
        ADD_FAILURE() << "loaded";
    } catch (const Failure& failure) { // the base that the window catches
        EXPECT_EQ(failure.Message(), expected);
        EXPECT_STREQ(failure.what(), expected.toUtf8().constData());
    }
    QDir::setCurrent(previous);
}

TEST(AbsoluteName, MadeAbsoluteAgainstCurrentFolder)
{
    EXPECT_EQ(AbsoluteName(""), "");
    EXPECT_EQ(AbsoluteName("/texts/intro.txt"), "/texts/intro.txt");
    EXPECT_EQ(AbsoluteName("intro.txt"), QDir::currentPath() + "/intro.txt");
    EXPECT_EQ(AbsoluteName("texts/../intro.txt"), QDir::currentPath() + "/intro.txt");
}

TEST(TrimmedReason, DropsTrailingControlsSpacesAndFullStops)
{
    EXPECT_EQ(TrimmedReason("Access is denied.\r\n"), "Access is denied");
    EXPECT_EQ(TrimmedReason("Done. . \t"), "Done");
    EXPECT_EQ(TrimmedReason("No. 5 failed"), "No. 5 failed");
    EXPECT_EQ(TrimmedReason(" .\n"), "");
    EXPECT_EQ(SystemText(ENOENT), "No such file or directory");
}

class Capacity : public test::TempFolder {
protected:
    // A file of the given size that holds only zeros after its first byte,
    // with no disk blocks behind them.
    QString Sparse(const QString& name, qint64 size)
    {
        const QString path = Write(name, "a");
        EXPECT_TRUE(QFile::resize(path, size));
        return path;
    }
};

TEST_F(Capacity, FileOverCapacityIsRefusedWithoutReading)
{
    EXPECT_EQ(LoadText(Sparse("full.txt", MaxTextSize)), "a");
    EXPECT_EQ(LoadFailure<EInvalidOperation>(Sparse("over.txt", MaxTextSize + 1)), "Text exceeds memo capacity");
    EXPECT_EQ(LoadFailure<EInvalidOperation>(Sparse("huge.txt", qint64(4) << 30)), "Text exceeds memo capacity");
}

TEST_F(Capacity, TextGrownPastCapacityByLineBreaksIsRefused)
{
    QByteArray bytes(MaxTextSize - 10, 'x');
    for (int i = 0; i < 10; ++i)
        bytes[i * 100] = '\n';
    EXPECT_EQ(LoadText(Write("fits.txt", bytes)).size(), MaxTextSize);
    bytes[1000] = '\n';
    EXPECT_EQ(LoadFailure<EInvalidOperation>(Write("grows.txt", bytes)), "Text exceeds memo capacity");
}

TEST_F(Capacity, TooManyLinesAreRefused)
{
    EXPECT_EQ(LoadText(Write("most.txt", QByteArray(MaxLineCount, '\n'))).size(), 2 * MaxLineCount);
    EXPECT_EQ(LoadFailure<EInvalidOperation>(Write("more.txt", QByteArray(MaxLineCount + 1, '\n'))),
              "Text exceeds memo capacity");
}

} // namespace
} // namespace krlc::files
