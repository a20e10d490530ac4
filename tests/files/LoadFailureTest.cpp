/*
 * Pins how LoadText refuses a file: the kind of failure it raises and the exact message. A test
 * sets up a file, turns the exception of the load into text and compares that text with the
 * expected one, so a wrong kind shows up just as a wrong message does. The later tests probe the
 * limits on file size and line count from both sides, next to the small functions that build the
 * names, reasons and counts.
 */
#include "files/TextFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace krlc::files {
namespace {

// The message of the failure of kind F that loading the file raises.
template <class F>
std::string LoadFailure(const std::string& fileName)
{
    // F is caught before the general Failure, so a failure of another kind comes back with a
    // prefix that no expected message has. An exception outside Failure passes through to the test
    // framework.
    try {
        LoadText(fileName);
    } catch (const F& failure) {
        return failure.Message();
    } catch (const Failure& other) {
        return "other failure: " + other.Message();
    }
    return "loaded";
}

std::string OpenError(const std::string& absoluteName, const std::string& reason)
{
    return "Cannot open file \"" + absoluteName + "\". " + reason;
}

class LoadFailures : public test::TempFolder {};

TEST_F(LoadFailures, FileThatCannotBeOpenedGivesOpenErrorAndCreatesNothing)
{
    std::filesystem::create_directory(Path("folder"));
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    // Making a device node needs privilege, so the outcome is remembered and the device check
    // below runs only where the node exists.
    const bool device = ::mknod(Path("zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0; // as root
    // Taken after the last node is made, so the comparison at the end sees only what the failed
    // loads might have added.
    const auto entries = Entries();

    EXPECT_EQ(LoadFailure<EFOpenError>(Path("missing.txt")), OpenError(Path("missing.txt"), "No such file or directory"));
    EXPECT_EQ(LoadFailure<EFOpenError>(Path("folder")), OpenError(Path("folder"), "Is a directory"));
    // Opening a FIFO plainly for reading waits for a writer. None comes here, so this check also
    // holds the load to refusing without waiting.
    EXPECT_EQ(LoadFailure<EFOpenError>(Path("fifo")), OpenError(Path("fifo"), "Invalid argument"));
    if (device) {
        EXPECT_EQ(LoadFailure<EFOpenError>(Path("zero")), OpenError(Path("zero"), "Invalid argument"));
    }
    EXPECT_EQ(LoadFailure<EFOpenError>(Path("missing/a.txt")), OpenError(Path("missing/a.txt"), "No such file or directory"));
    // An empty name stays empty in the message; it is not turned into the current folder.
    EXPECT_EQ(LoadFailure<EFOpenError>(""), OpenError("", "No such file or directory"));
    EXPECT_EQ(Entries(), entries);
}

TEST_F(LoadFailures, FileLockedByWriterGivesOpenError)
{
    const std::string source = Write("busy.txt", "text");
    const int writer = ::open(source.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    // A flock lock belongs to the open file description, not to the process, so this one also
    // stands against the separate open that LoadText makes from the same test.
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);

    // The load has to give up at once: the lock is released only further down in this same thread,
    // so waiting for it would hang the test.
    EXPECT_EQ(LoadFailure<EFOpenError>(source), OpenError(source, "Resource temporarily unavailable"));

    ::flock(writer, LOCK_UN);
    ::close(writer);
    // The same file loads once the lock is gone, which shows that the lock alone caused the
    // refusal.
    EXPECT_EQ(LoadText(source), "text");
}

TEST_F(LoadFailures, ReadShortOfSizeIsReadErrorNotShorterText)
{
    // A kernel attribute file claims a page's size but holds a few bytes.
    const std::string attribute = "/sys/devices/system/cpu/online";
    std::error_code error;
    // On an error file_size gives the largest uintmax_t, so this one comparison also skips when
    // the file is absent.
    if (std::filesystem::file_size(attribute, error) != 4096)
        GTEST_SKIP() << "no kernel attribute file here";
    EXPECT_EQ(LoadFailure<EReadError>(attribute), "Stream read error");
}

TEST_F(LoadFailures, MessageNamesFileAbsoluteAndIsUtf8)
{
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    // The folder is asked back from the system rather than taken from `folder`, since the system's
    // answer has symbolic links resolved and may be spelled differently.
    const std::string expected = OpenError(std::filesystem::current_path().string() + "/Привет.txt",
                                           "No such file or directory");
    try {
        LoadText("Привет.txt");
        ADD_FAILURE() << "loaded";
    } catch (const Failure& failure) { // the base that the window catches
        EXPECT_EQ(failure.Message(), expected);
        EXPECT_STREQ(failure.what(), expected.c_str());
    }
    // A name in an old 8-bit encoding shows its bytes escaped, never raw.
    EXPECT_EQ(LoadFailure<EFOpenError>("cp\xC4\xE0.txt"),
              OpenError(std::filesystem::current_path().string() + "/cp\\xC4\\xE0.txt", "No such file or directory"));
    // The current folder belongs to the whole process, and the AbsoluteName test reads it too, so
    // it is put back.
    std::filesystem::current_path(previous);
}

TEST(AbsoluteName, MadeAbsoluteAgainstCurrentFolderAndCleaned)
{
    const std::string current = std::filesystem::current_path().string();
    EXPECT_EQ(AbsoluteName(""), "");
    EXPECT_EQ(AbsoluteName("/texts/intro.txt"), "/texts/intro.txt");
    EXPECT_EQ(AbsoluteName("intro.txt"), current + "/intro.txt");
    // The cleaning works on the text of the name: "texts" need not exist for "texts/.." to cancel
    // out.
    EXPECT_EQ(AbsoluteName("texts/../intro.txt"), current + "/intro.txt");
    EXPECT_EQ(AbsoluteName("/a//b/./c/"), "/a/b/c");
    EXPECT_EQ(AbsoluteName("/.."), "/");
}

TEST(TrimmedReason, DropsTrailingControlsSpacesAndFullStops)
{
    EXPECT_EQ(TrimmedReason("Access is denied.\r\n"), "Access is denied");
    // Dots and blanks are dropped in any mix, not as one dot after the blanks: the tab, a space, a
    // dot, a space and a dot all go. A dot inside the text stays, as the next case shows.
    EXPECT_EQ(TrimmedReason("Done. . \t"), "Done");
    EXPECT_EQ(TrimmedReason("No. 5 failed"), "No. 5 failed");
    EXPECT_EQ(TrimmedReason(" .\n"), "");
    EXPECT_EQ(ReasonText(SystemError{ENOENT}), "No such file or directory");
}

class Capacity : public test::TempFolder {
protected:
    // A file of the given size that holds only zeros after its first byte,
    // with no disk blocks behind them.
    std::string Sparse(const std::string& name, std::uintmax_t size)
    {
        const std::string path = Write(name, "a");
        std::filesystem::resize_file(path, size);
        return path;
    }
};

TEST_F(Capacity, FileOverCapacityIsRefusedWithoutReading)
{
    // The zeros after the first byte end the text, so a file of exactly the largest size loads as
    // "a". One byte more is refused, although its text would be just as short.
    EXPECT_EQ(LoadText(Sparse("full.txt", MaxTextSize)), "a");
    EXPECT_EQ(LoadFailure<EInvalidOperation>(Sparse("over.txt", MaxTextSize + 1)), "Text exceeds memo capacity");
    // The cast comes before the shift because 4 << 30 does not fit a 32-bit int. The size is 2^32,
    // which would turn into 0 if it were cut to 32 bits.
    EXPECT_EQ(LoadFailure<EInvalidOperation>(Sparse("huge.txt", std::uintmax_t(4) << 30)),
              "Text exceeds memo capacity");
}

TEST_F(Capacity, SizeRuleIsTheFilesSizeNotTheTextGrownByLineBreaks)
{
    // A full file of LF breaks grows by one byte a break once made CR LF.
    const std::size_t breaks = MaxLineCount - 1;
    std::string bytes(MaxTextSize, 'x');
    // Each line is 31 letters and an LF, so breaks fall at 31, 63, 95 and so on. With letters left
    // after the last break there are MaxLineCount lines, and the LF appended later ends that last
    // line without adding one: only the size can cause the refusal.
    for (std::size_t i = 0; i < breaks; ++i)
        bytes[i * 32 + 31] = '\n';
    EXPECT_EQ(LoadText(Write("full.txt", bytes)).size(), std::size_t(MaxTextSize) + breaks);
    bytes += '\n';
    EXPECT_EQ(LoadFailure<EInvalidOperation>(Write("over.txt", bytes)), "Text exceeds memo capacity");
}

TEST(LineCount, AsTheEditorsLineListCounts)
{
    EXPECT_EQ(LineCount(""), 0u);
    EXPECT_EQ(LineCount("a"), 1u);
    EXPECT_EQ(LineCount("a\r\n"), 1u);
    EXPECT_EQ(LineCount("\r\n"), 1u);
    EXPECT_EQ(LineCount("a\r\nb"), 2u);
    EXPECT_EQ(LineCount("a\r\n\r\n"), 2u);
}

TEST_F(Capacity, LinesCountedAsTheEditorCountsThemAtTheLimit)
{
    // The cases built from halves reach this count only if it is even.
    const std::size_t most = MaxLineCount;
    const std::string breaks(most, '\n');
    const std::vector<std::pair<std::string, bool>> cases = {
        // the empty text after a final break is no line
        {breaks, true},
        {breaks + "x", false},
        {breaks + "\n", false},
        {breaks.substr(1) + "x", true},
        // CR LF is one break, a CR alone one, LF CR two
        {[&] { std::string crLf; for (std::size_t i = 0; i < most; ++i) crLf += "\r\n"; return crLf; }(), true},
        {std::string(most, '\r'), true},
        {std::string(most / 2, '\n') + std::string(most / 2, '\r'), true},
        {[&] { std::string lfCr; for (std::size_t i = 0; i < most / 2; ++i) lfCr += "a\n\r"; return lfCr; }(), true},
        {[&] { std::string lfCr; for (std::size_t i = 0; i < most / 2; ++i) lfCr += "a\n\r"; return lfCr + "x"; }(), false},
        // lines after a zero byte never reach the editor
        {breaks + std::string(1, '\0') + "x\ny", true},
        {breaks + "x" + std::string(1, '\0'), false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [bytes, loads] = cases[i];
        const std::string file = Write("lines" + std::to_string(i) + ".txt", bytes);
        // A case that loads must hold exactly the greatest count, not merely stay under it, so a
        // miscount by one cannot pass unnoticed.
        if (loads)
            EXPECT_EQ(LineCount(LoadText(file)), most) << "case " << i;
        else
            EXPECT_EQ(LoadFailure<EInvalidOperation>(file), "Text exceeds memo capacity") << "case " << i;
    }
}

} // namespace
} // namespace krlc::files
