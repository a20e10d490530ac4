// The output rule: what each kind of name is written as.
#include "files/OutputFile.h"
#include "files/ShownName.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace krlc::files {
namespace {

using OutputRule = test::TempFolder;

// Writes `text` to `name` by the rule; the problem or error met, as text.
std::string WriteOutput(const std::string& name, std::string_view text, std::span<const FileIdentity> inputs = {})
{
    // The order is Open, Write, Commit, and the first step that fails decides the text returned.
    // Problems and errors convert to true when something went wrong. `output` is destroyed on
    // return, so an early return also drops an uncommitted replacement.
    OutputFile output;
    if (const OutputProblem problem = output.Open(name, inputs)) {
        // An input clash carries no system error, only the index into `inputs`, so it is reported
        // as "input 1" and the like.
        if (problem.kind == OutputProblem::Kind::IsAnInput)
            return "input " + std::to_string(problem.input);
        return SystemText(problem.error);
    }
    if (const SystemError error = output.Write(text))
        return SystemText(error);
    if (const SystemError error = output.Commit())
        return SystemText(error);
    return "written";
}

bool IsCharacterDevice(const std::string& path)
{
    // lstat does not follow links, so a link to a device put in place of the node would not pass
    // for it.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

TEST_F(OutputRule, DeviceIsWrittenInPlaceNeverReplaced)
{
    if (::mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(Path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "making device nodes needs root";

    EXPECT_EQ(WriteOutput(Path("null"), "text"), "written");
    // The device refuses the bytes, and that error has to reach the caller rather than be lost on
    // the way to "written".
    EXPECT_EQ(WriteOutput(Path("full"), "text"), "No space left on device");
    EXPECT_TRUE(IsCharacterDevice(Path("null")));
    EXPECT_TRUE(IsCharacterDevice(Path("full")));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"full", "null"}));
}

TEST_F(OutputRule, FifoIsWrittenInPlaceToItsReader)
{
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
    std::string received;
    // Reading a FIFO waits for a writer, so it needs a thread of its own beside the write.
    std::thread reader([&] { received = Read(Path("pipe")); });

    EXPECT_EQ(WriteOutput(Path("pipe"), "through the pipe"), "written");
    // The reader ends only once no writer holds the FIFO open, so the join also shows that the
    // output was closed. `received` may be read only after it.
    reader.join();

    EXPECT_EQ(received, "through the pipe");
    EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe")));
}

TEST_F(OutputRule, DescriptorNamesWriteToTheDescriptorAsItIs)
{
    // An output file opened for appending, as `>> log` opens it, at a number of its own.
    const std::string log = Write("log", "earlier\n");
    // Append mode makes the test telling: a file opened anew by name and written from its start,
    // or cut first, would lose "earlier".
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);

    EXPECT_EQ(WriteOutput("/proc/self/fd/" + std::to_string(fd), "appended\n"), "written");
    // The second write goes through the same descriptor, so the first one must have left it open.
    EXPECT_EQ(WriteOutput("/dev/fd/" + std::to_string(fd), "and again\n"), "written");
    ::close(fd);

    EXPECT_EQ(Read(log), "earlier\nappended\nand again\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"log"});
}

TEST(DescriptorNamed, KnowsTheNamesOfOpenDescriptorsOnly)
{
    EXPECT_EQ(DescriptorNamed("/dev/stdout"), 1);
    EXPECT_EQ(DescriptorNamed("/dev/stderr"), 2);
    EXPECT_EQ(DescriptorNamed("/dev/fd/7"), 7);
    EXPECT_EQ(DescriptorNamed("/proc/self/fd/12"), 12);
    // The whole name has to match: a number with more after it, a sign, no number at all, another
    // process's folder and a relative path are all refused.
    for (const char* other : {"/dev/null", "/dev/fd/", "/dev/fd/1x", "/dev/fd/-1", "/proc/1/fd/1", "dev/stdout",
                              "/dev/stdout2"})
        EXPECT_EQ(DescriptorNamed(other), std::nullopt) << other;
}

TEST_F(OutputRule, AnInputIsNeverAnOutput)
{
    // One name is the start of the other, so comparing only part of a name would report the wrong
    // input.
    const std::string first = Write("chapter1", "one");
    const std::string twelfth = Write("chapter12", "twelve");
    std::filesystem::create_symlink("chapter12", Path("link"));
    // IdentityOf gives an optional, and taking its value is valid only because both files were
    // just written. Their order here sets the numbers expected below: chapter1 is 0, chapter12 is
    // 1.
    const FileIdentity inputs[] = {*IdentityOf(first), *IdentityOf(twelfth)};

    EXPECT_EQ(WriteOutput(twelfth, "lost", inputs), "input 1");
    // Inputs are told by the file, not by the spelling: "./chapter1" and the symbolic link are
    // caught although neither string equals an input's name.
    EXPECT_EQ(WriteOutput(Path("./chapter1"), "lost", inputs), "input 0");
    EXPECT_EQ(WriteOutput(Path("link"), "lost", inputs), "input 1");
    EXPECT_EQ(WriteOutput(Path("chapter2"), "new", inputs), "written");

    EXPECT_EQ(Read(first), "one");
    EXPECT_EQ(Read(twelfth), "twelve");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"chapter1", "chapter12", "chapter2", "link"}));
}

TEST_F(OutputRule, UncommittedReplacementLeavesTheEarlierFileAndNoTemporary)
{
    const std::string earlier = Write("out", "earlier");
    {
        // The inner scope ends without Commit, so destroying `output` is what has to remove the
        // temporary.
        OutputFile output;
        ASSERT_FALSE(output.Open(earlier));
        ASSERT_FALSE(output.Write("half of a new"));
        EXPECT_EQ(Entries().size(), 2u) << "the temporary sits beside it while it is written";
    }
    EXPECT_EQ(Read(earlier), "earlier");
    EXPECT_EQ(Entries(), std::vector<std::string>{"out"});
}

std::string Repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Names as long as ext4 and tmpfs take (255 bytes), of letters of one, two
// and three bytes: the temporary beside each fits too, begins with whole
// letters of the name, and the name is written.
TEST_F(OutputRule, NamesAsLongAsTheFileSystemTakes)
{
    struct Case {
        std::string name;
        std::size_t letterBytes;
    };
    // In bytes the names are 254, 255, 127 * 2 = 254 and 85 * 3 = 255, so a dot and one more byte
    // no longer fit after any of them: the temporary's name has to be shortened first.
    const Case cases[] = {
        {std::string(254, 'n'), 1},
        {std::string(255, 'n'), 1},
        {Repeated("\xD1\x8F", 127), 2},     // я
        {Repeated("\xE8\xAA\x9E", 85), 3}, // 語
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        const std::string earlier = Write(c.name, "earlier");
        {
            OutputFile output;
            ASSERT_FALSE(output.Open(earlier));
            ASSERT_FALSE(output.Write("new"));
            const std::vector<std::string> entries = Entries();
            ASSERT_EQ(entries.size(), 2u);
            // Where the temporary is listed depends on how its name sorts against the case's name,
            // so it is picked as the entry that is not the case's.
            const std::string& temporary = entries[0] == c.name ? entries[1] : entries[0];
            // The names here hold no dot, so what stands before the last one is the part taken
            // from the name.
            const std::string start = temporary.substr(0, temporary.rfind('.'));
            EXPECT_TRUE(c.name.starts_with(start)) << temporary;
            // With letters of three bytes, a start of 247 bytes would leave 247 % 3 = 1, a letter
            // cut after its first byte.
            EXPECT_EQ(start.size() % c.letterBytes, 0u) << "cut inside a letter: " << temporary;
            ASSERT_FALSE(output.Commit());
        }
        EXPECT_EQ(Read(earlier), "new");
        EXPECT_EQ(Entries(), std::vector<std::string>{c.name});
        // The next case expects exactly two entries while it writes, so this file must be gone by
        // then.
        std::filesystem::remove(earlier);
    }
}

TEST(ShownName, EscapesWhatIsNotUtf8AndControlCharacters)
{
    // Bytes are escaped one by one, as \x and two capital hex digits, and the valid text around
    // them stays. In "cp\xC4\xE0.txt" the C4 calls for a following byte from 80 to BF, which E0 is
    // not, so both are escaped.
    const std::pair<std::string, std::string> cases[] = {
        {"plain.txt", "plain.txt"},
        {"Привет.txt", "Привет.txt"},
        {"cp\xC4\xE0.txt", "cp\\xC4\\xE0.txt"},             // Windows-1251
        {"a\nb\tc\x7F", "a\\x0Ab\\x09c\\x7F"},              // controls would break the message line
        {"\xE2\x82", "\\xE2\\x82"},                         // cut short
        {"\xC0\xAF", "\\xC0\\xAF"},                         // overlong
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                // surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},       // beyond U+10FFFF
        {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},         // four bytes, valid
        {"", ""},
    };
    for (const auto& [bytes, shown] : cases)
        EXPECT_EQ(ShownName(bytes), shown) << test::Hex(bytes);
}

} // namespace
} // namespace krlc::files
