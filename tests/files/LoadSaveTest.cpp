/*
 * Follows text from a source file through LoadText to SaveText and compares bytes at both ends.
 * The table-driven part writes a file, loads it, saves the text under the name from OutputFileName
 * and expects the file to hold the same bytes as the loaded text. Line breaks, the UTF-8 mark and
 * zero bytes are settled on loading, so saving must add no change of its own. The remaining tests
 * look at the files themselves: the source stays untouched, and an earlier output is replaced
 * whole.
 */
#include "files/TextFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace krlc::files {
namespace {

using test::Bytes;
using test::Hex;

struct LoadCase {
    const char* name;
    std::string file;
    std::string text; // what the editor gets, and what a save writes back
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class LoadThenSave : public test::TempFolder, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadThenSave, GivesExactBytes)
{
    const std::string source = Write("source.txt", GetParam().file);

    const std::string text = LoadText(source);
    // The loaded text is checked before it is saved, so a failure tells whether loading or saving
    // went wrong.
    EXPECT_EQ(Hex(text), Hex(GetParam().text));

    SaveText(OutputFileName(source), text);
    EXPECT_EQ(Hex(Read(source + "2")), Hex(GetParam().text));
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
    LoadCase{"EmptyFile", Bytes(""), Bytes("")}),
    [](const auto& info) { return std::string(info.param.name); });

// Notepad saves UTF-8 with a byte-order mark: such a file is read as UTF-8,
// and its output is Windows-1251 as every other.
INSTANTIATE_TEST_SUITE_P(Utf8ByteOrderMark, LoadThenSave, ::testing::Values(
    LoadCase{"IsDropped", Bytes("\xEF\xBB\xBF" "x"), Bytes("x")},
    LoadCase{"Alone", Bytes("\xEF\xBB\xBF"), Bytes("")},
    LoadCase{"RussianText", Bytes("\xEF\xBB\xBF\xD0\x9F\xD1\x80\xD0\xB8\xD1\x91\xD0\xBC \xE2\x84\x96 \xE2\x82\xAC\n"),
             Bytes("\xCF\xF0\xE8\xB8\xEC \xB9 \x88\r\n")},
    LoadCase{"LackedCharactersBecomeQuestionMarks",
             Bytes("\xEF\xBB\xBF" "a\xC5\x91" "b\xE4\xB8\xAD" "c\xF0\x9F\x98\x80" "d"), Bytes("a?b?c?d")},
    LoadCase{"IllFormedBytesBecomeQuestionMarks",
             Bytes("\xEF\xBB\xBF\xFF" "a\xD0" "b\xC0\x80\xED\xA0\x80" "c\xD0"), Bytes("?a?b?????c?")},
    LoadCase{"CrLfAndZeroByteRulesHold", Bytes("\xEF\xBB\xBF\xD0\xB0\r\xD0\xB1\n\0\xD0\xB2"), Bytes("\xE0\r\n\xE1\r\n")},
    LoadCase{"UndefinedByteOfTheCodePage", Bytes("\xEF\xBB\xBF\xC2\x98"), Bytes("\x98")},
    LoadCase{"NotAtTheStartIsText", Bytes("x\xEF\xBB\xBF"), Bytes("x\xEF\xBB\xBF")},
    LoadCase{"CutShortIsText", Bytes("\xEF\xBB"), Bytes("\xEF\xBB")},
    LoadCase{"Utf16MarkIsText", Bytes("\xFF\xFE" "x"), Bytes("\xFF\xFE" "x")}),
    [](const auto& info) { return std::string(info.param.name); });

// The cut at the zero comes before the breaks are converted. In AfterCr, "a\r\0\nb" is cut to
// "a\r" and becomes "a\r\n": the LF behind the zero neither joins the CR nor counts as a break.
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
    std::string bytes;
    // Zero is left out because it would end the text, and CR and LF because alone they would be
    // turned into pairs. Breaks come in as whole pairs after 16, 32 and so on up to 240, which
    // makes 253 single bytes and 15 pairs, 283 bytes in all.
    for (int value = 1; value <= 255; ++value) {
        if (value != '\r' && value != '\n')
            bytes += char(value);
        if (value % 16 == 0)
            bytes += "\r\n";
    }
    const std::string source = Write("all.txt", bytes);

    const std::string text = LoadText(source);
    EXPECT_EQ(Hex(text), Hex(bytes));
    SaveText(OutputFileName(source), text);
    EXPECT_EQ(Hex(Read(source + "2")), Hex(bytes));
}

TEST_F(LoadAndSave, SourceIsNeverWritten)
{
    // The mixed breaks make the loaded text differ from the source, so a save that hit the source
    // would change its bytes.
    const std::string bytes = "first\nsecond\rthird";
    const std::string source = Write("notes.txt", bytes);
    // A time this far back makes a write to the source show, even one that put the same bytes
    // there or fell within the clock's resolution.
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20);
    std::filesystem::last_write_time(source, longAgo);

    const std::string text = LoadText(source);
    SaveText(OutputFileName(source), text);
    // The second save goes to the same output name and must replace the first text, not follow it
    // or create a third file.
    SaveText(OutputFileName(source), text + "more");

    EXPECT_EQ(Read(source), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(source), longAgo);
    EXPECT_EQ(Read(source + "2"), text + "more");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"notes.txt", "notes.txt2"}));
}

TEST_F(LoadAndSave, SaveReplacesEarlierOutputWholeAndKeepsItsPermissions)
{
    const std::string output = Write("out.txt2", "an earlier, longer output");
    // A file created anew under the common umask 022 would get 0644, so finding 0640 at the end
    // means the mode was carried over.
    ASSERT_EQ(::chmod(output.c_str(), 0640), 0);

    // The new text is shorter on purpose: writing over the old bytes without cutting the file
    // would leave "shortrlier, longer output".
    SaveText(output, "short");
    EXPECT_EQ(Read(output), "short");

    // Empty text is a valid save and gives an empty file; it does not keep the earlier output.
    SaveText(output, "");
    EXPECT_EQ(Read(output), "");
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt2"});
    struct stat info {};
    ASSERT_EQ(::stat(output.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(LoadAndSave, SaveThroughALinkReplacesWhatItLeadsToAndKeepsTheLink)
{
    const std::string target = Write("target.txt", "earlier");
    // The link's target is relative, so it has to be resolved against the folder of the link, not
    // the current folder.
    std::filesystem::create_symlink("target.txt", Path("link.txt2"));

    SaveText(Path("link.txt2"), "new text");

    // Renaming a new file onto the link's own name would turn the link into a plain file and leave
    // the target as it was.
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.txt2")));
    EXPECT_EQ(Read(target), "new text");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"link.txt2", "target.txt"}));
}

TEST(OutputFileName, AppendsTwoAfterAnyExtension)
{
    EXPECT_EQ(OutputFileName("/texts/intro.txt"), "/texts/intro.txt2");
    // The 2 is appended even where the name already ends in one, so the output of an output gets a
    // name of its own and does not fall on its source.
    EXPECT_EQ(OutputFileName("/texts/notes.txt2"), "/texts/notes.txt22");
    EXPECT_EQ(OutputFileName("README"), "README2");
}

} // namespace
} // namespace krlc::files
