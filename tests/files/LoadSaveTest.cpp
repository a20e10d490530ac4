#include "files/TextFile.h"

#include "TempFolder.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace krlc::files {
namespace {

// Bytes of a literal, zero bytes included.
template <std::size_t N>
QByteArray Bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

struct LoadCase {
    const char* name;
    QByteArray file;
    QByteArray text; // what the editor gets, and what a save writes back
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class LoadThenSave : public test::TempFolder, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadThenSave, GivesExactBytes)
{
    const QString source = Write("source.txt", GetParam().file);

    const QByteArray text = LoadText(source);
    EXPECT_EQ(text.toHex(' '), GetParam().text.toHex(' '));

    SaveText(OutputFileName(source), text);
    EXPECT_EQ(Read(source + "2").toHex(' '), GetParam().text.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(LineBreaks, LoadThenSave, ::testing::Values(
    LoadCase{"CrLf", Bytes("a\r\nb\r\n"), Bytes("a\r\nb\r\n")},
    LoadCase{"Cr", Bytes("a\rb\r"), Bytes("a\r\nb\r\n")},
    LoadCase{"Lf", Bytes("a\nb\n"), Bytes("a\r\nb\r\n")},
    LoadCase{"LfCrIsTwoBreaks", Bytes("a\n\rb"), Bytes("a\r\n\r\nb")},
    LoadCase{"CrCrLfIsTwoBreaks", Bytes("a\r\r\nb"), Bytes("a\r\n\r\nb")},
    LoadCase{"LfLfIsTwoBreaks", Bytes("a\n\nb"), Bytes("a\r\n\r\nb")},
    LoadCase{"FinalCr", Bytes("a\r"), Bytes("a\r\n")},
    LoadCase{"OnlyBreaks", Bytes("\n\r\n\r"), Bytes("\r\n\r\n\r\n")},
    LoadCase{"NoBreak", Bytes("one line"), Bytes("one line")},
    LoadCase{"EmptyFile", Bytes(""), Bytes("")},
    LoadCase{"ByteOrderMarkIsText", Bytes("\xEF\xBB\xBFx"), Bytes("\xEF\xBB\xBFx")}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(ZeroByte, LoadThenSave, ::testing::Values(
    LoadCase{"EndsText", Bytes("ab\0cd\r\n"), Bytes("ab")},
    LoadCase{"First", Bytes("\0abc"), Bytes("")},
    LoadCase{"AfterCr", Bytes("a\r\0\nb"), Bytes("a\r\n")},
    LoadCase{"BetweenCrAndLfOfLaterBreak", Bytes("a\nb\r\0\n"), Bytes("a\r\nb\r\n")},
    LoadCase{"Utf16Text", Bytes("A\0B\0"), Bytes("A")}),
    [](const auto& info) { return std::string(info.param.name); });

using LoadAndSave = test::TempFolder;

TEST_F(LoadAndSave, EveryByteValueRoundTrips)
{
    QByteArray bytes;
    for (int value = 1; value <= 255; ++value) {
        if (value != '\r' && value != '\n')
            bytes += char(value);
        if (value % 16 == 0)
            bytes += "\r\n";
    }
    const QString source = Write("all.txt", bytes);

    const QByteArray text = LoadText(source);
    EXPECT_EQ(text.toHex(' '), bytes.toHex(' '));
    SaveText(OutputFileName(source), text);
    EXPECT_EQ(Read(source + "2").toHex(' '), bytes.toHex(' '));
}

TEST_F(LoadAndSave, SourceIsNeverWritten)
{
    const QByteArray bytes = "first\nsecond\rthird";
    const QString source = Write("notes.txt", bytes);
    const QDateTime longAgo = QDateTime::fromSecsSinceEpoch(1'000'000'000);
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }

    const QByteArray text = LoadText(source);
    SaveText(OutputFileName(source), text);
    SaveText(OutputFileName(source), text + "more");

    EXPECT_EQ(Read(source), bytes);
    EXPECT_EQ(QFileInfo(source).lastModified(), longAgo);
    EXPECT_EQ(Read(source + "2"), text + "more");
    EXPECT_EQ(Entries(), (QStringList{"notes.txt", "notes.txt2"}));
}

TEST_F(LoadAndSave, SaveReplacesEarlierOutputWhole)
{
    const QString output = Write("out.txt2", "an earlier, longer output");

    SaveText(output, "short");
    EXPECT_EQ(Read(output), "short");

    SaveText(output, "");
    EXPECT_EQ(Read(output), "");
    EXPECT_EQ(Entries(), QStringList{"out.txt2"});
}

TEST(OutputFileName, AppendsTwoAfterAnyExtension)
{
    EXPECT_EQ(OutputFileName("/texts/intro.txt"), "/texts/intro.txt2");
    EXPECT_EQ(OutputFileName("/texts/notes.txt2"), "/texts/notes.txt22");
    EXPECT_EQ(OutputFileName("README"), "README2");
}

} // namespace
} // namespace krlc::files
