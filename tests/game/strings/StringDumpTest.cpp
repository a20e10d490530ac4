// The dump layout: escapes, whole dumps both ways, what other tools write,
// and the faults a translator's edits can bring in, each at its line and column.
#include "game/strings/StringDump.h"

#include "Printers.h"

#include <gtest/gtest.h>

#include <string>

namespace krlc::game {

namespace {

using namespace std::string_literals;

struct EscapeCase {
    std::string string; // the bytes of the string
    std::string text;   // as a dump line writes it
};

// Both ways: the writer's form reads back to the string.
const EscapeCase kEscapes[] = {
    {"plain text", "plain text"},
    {"", ""},
    {"  both ends  ", "  both ends  "},
    {"one\ntwo", "one\\ntwo"},
    {"\n\n", "\\n\\n"},
    {"cr\r", "cr\\r"},
    {"a\tb", "a\\tb"},
    {"\\m\\0\\6\\p\\P", "\\m\\0\\6\\p\\P"}, // the game's escapes stay
    {"@GS8 and @@", "@GS8 and @@"},
    {"\\n", "\\\\n"},                       // a backslash before n
    {"\\r\\t", "\\\\r\\\\t"},
    {"\\\\", "\\\\\\"},                     // two: the first would join the second
    {"\\\\m", "\\\\\\m"},
    {"\\\n", "\\\\\\n"},                    // backslash, line break
    {"\\\r", "\\\\\\r"},
    {"end\\", "end\\"},                     // a backslash at the end stays single
    {"\\xE0\\x4f", "\\\\xE0\\\\x4f"},          // would read as bytes written \xHH
    {"\\xg0\\x4\\x", "\\xg0\\x4\\x"},         // would not
    {"\x01\x7F\x80\xFE\xFF", "\x01\x7F\x80\xFE\xFF"},
    {"a|b"s + '\0', "a|b"s + '\0'},        // the dump holds even what the file cannot
};

TEST(StringDump, EscapesEachStringOneWayAndBack)
{
    for (const EscapeCase& c : kEscapes) {
        EXPECT_EQ(EscapeDumpText(c.string), c.text) << c.text;
        EXPECT_EQ(UnescapeDumpText(c.text), c.string) << c.text;
    }
}

// One way: forms other tools write, read as they mean them.
TEST(StringDump, ReadsOtherFormsAsTheyMeanThem)
{
    const EscapeCase kRead[] = {
        {"\\q", "\\q"},
        {"\\", "\\"},
        {"a\rb", "a\rb"},   // a raw CR inside a line
        {"a\tb", "a\tb"},   // a raw tab
        {"\\\\", "\\\\\\\\"}, // both doubled
        {"\xE0\x4F", "\\xe0\\x4F"}, // hex digits of either case
    };
    for (const EscapeCase& c : kRead)
        EXPECT_EQ(UnescapeDumpText(c.text), c.string) << c.text;
}

const StringFile kFile{{
    {0x0001, {"You see ", " and ", ""}},
    {0x00AB, {"line\nbreak\\m"}},
    {0x0002, {}},
}};

const char kDump[] = "strings.pak: 3 string blocks.\n"
                     "\n"
                     "block: 0001; 3 strings.\n"
                     "0: You see \n"
                     "1:  and \n"
                     "2: \n"
                     "\n"
                     "block: 00ab; 1 strings.\n"
                     "0: line\\nbreak\\m\n"
                     "\n"
                     "block: 0002; 0 strings.\n";

TEST(StringDump, WritesTheCommonLayout)
{
    EXPECT_EQ(WriteStringDump(kFile), kDump);
}

TEST(StringDump, ReadsItsOwnLayout)
{
    const DumpReadResult result = ReadStringDump(kDump);
    ASSERT_TRUE(result.errors.empty()) << result.errors[0].message;
    EXPECT_EQ(result.file, kFile);
    ASSERT_EQ(result.blockLines.size(), 3u);
    EXPECT_EQ(result.blockLines[1], (text::TextPosition{8, 1}));
    ASSERT_EQ(result.sources[0].size(), 3u);
    EXPECT_EQ(result.sources[0][1].start, (text::TextPosition{5, 4}));
}

TEST(StringDump, ReadsWhatOtherToolsWrite)
{
    const std::string text = "\r\n"
                             "block: 1; 2 string\r\n"
                             "0:You see \r\n"
                             "\r\n"
                             "   \t\r\n"
                             "1: x\r\n"
                             "block: 00AB; 1 strings.\r\n"
                             "0: line\\nbreak\\m"; // no line end at the end
    const DumpReadResult result = ReadStringDump(text);
    ASSERT_TRUE(result.errors.empty()) << result.errors[0].message;
    const StringFile expected{{{0x0001, {"You see ", "x"}}, {0x00AB, {"line\nbreak\\m"}}}};
    EXPECT_EQ(result.file, expected);
}

TEST(StringDump, PlacesEveryByteOfAStringAtItsColumn)
{
    const DumpReadResult result = ReadStringDump("block: 0001; 1 strings.\n12345: \n"
                                                 "block: 0002; 1 strings.\n0: a\\nb\\\\nc\\q\n");
    // (string 12345 of block 1 is a fault; block 2 is still read)
    ASSERT_EQ(result.sources.size(), 2u);
    const DumpStringSource& source = result.sources[1][0];
    EXPECT_EQ(result.file.blocks[1].strings[0], "a\nb\\nc\\q");
    // text: a \ n b \ \ n c \ q   (columns 4 to 13)
    const std::uint64_t columns[] = {4, 5, 7, 8, 10, 11, 12, 13, 14};
    for (std::size_t i = 0; i < std::size(columns); ++i)
        EXPECT_EQ(source.PositionOf(i), (text::TextPosition{4, columns[i]})) << i;
}

// Bytes the writer is asked to keep are written \xHH, a backslash before
// one doubled; the reader gives them back with their places.
TEST(StringDump, WritesKeptBytesInHexAndReadsThemBack)
{
    const StringFile file{{{0x0001, {"a\xE0", "plain"}}, {0x0002, {"\\\xE0\xFF" "b\x01"}}}};
    const DumpKeptBytes kept = {{{1}}, {{1, 2, 4}}};
    const std::string dump = WriteStringDump(file, kept);
    EXPECT_EQ(dump, "strings.pak: 2 string blocks.\n"
                    "\n"
                    "block: 0001; 2 strings.\n"
                    "0: a\\xE0\n"
                    "1: plain\n"
                    "\n"
                    "block: 0002; 1 strings.\n"
                    "0: \\\\\\xE0\\xFFb\\x01\n");
    EXPECT_EQ(EscapeDumpText(file.blocks[1].strings[0], kept[1][0]), "\\\\\\xE0\\xFFb\\x01");

    const DumpReadResult read = ReadStringDump(dump);
    ASSERT_TRUE(read.errors.empty()) << read.errors[0].message;
    EXPECT_EQ(read.file, file);
    EXPECT_EQ(read.sources[0][0].keptBytes, (std::vector<std::uint32_t>{1}));
    EXPECT_TRUE(read.sources[0][1].keptBytes.empty());
    const DumpStringSource& source = read.sources[1][0];
    EXPECT_EQ(source.keptBytes, (std::vector<std::uint32_t>{1, 2, 4}));
    // text: \ \ \ x E 0 \ x F F b \ x 0 1   (columns 4 to 18)
    const std::uint64_t columns[] = {4, 6, 10, 14, 15, 19};
    for (std::size_t i = 0; i < std::size(columns); ++i)
        EXPECT_EQ(source.PositionOf(i), (text::TextPosition{8, columns[i]})) << i;
}

struct ParseErrorCase {
    const char* name;
    std::string text;
    std::uint64_t line;
    std::uint64_t column;
    const char* words; // part of the message
    std::size_t errors = 1;
};

std::ostream& operator<<(std::ostream& out, const ParseErrorCase& c)
{
    return out << c.name;
}

class DumpParseError : public ::testing::TestWithParam<ParseErrorCase> {};

TEST_P(DumpParseError, IsPlacedAtItsLineAndColumn)
{
    const ParseErrorCase& c = GetParam();
    const DumpReadResult result = ReadStringDump(c.text);
    ASSERT_EQ(result.errors.size(), c.errors) << (result.errors.size() > 1 ? result.errors[1].message : "");
    EXPECT_EQ(result.errors[0].where, (text::TextPosition{c.line, c.column})) << result.errors[0].message;
    EXPECT_NE(result.errors[0].message.find(c.words), std::string::npos) << result.errors[0].message;
}

const ParseErrorCase kParseErrors[] = {
    {"StringTwice", "block: 0001; 2 strings.\n0: a\n1: b\n1: c\n", 4, 1, "out of order or twice"},
    {"StringOutOfOrder", "block: 0001; 3 strings.\n0: a\n2: c\n1: b\n", 3, 1, "skips string 1", 2},
    {"StringGoingBack", "block: 0001; 3 strings.\n0: a\n1: b\n2: c\n0: d\n", 5, 1, "out of order or twice"},
    {"StringSkipped", "block: 0001; 2 strings.\n0: a\n2: c\n", 3, 1, "skips string 1"},
    {"FirstStringNotZero", "block: 0001; 1 strings.\n1: a\n", 2, 1, "skips string 0"},
    {"StringBeforeAnyBlock", "0: a\nblock: 0001; 0 strings.\n", 1, 1, "before the first block"},
    {"BlockTwice", "block: 0001; 0 strings.\nblock: 0001; 1 strings.\n0: a\n", 2, 8, "second time"},
    {"CountTooHigh", "block: 0001; 3 strings.\n0: a\n1: b\n", 1, 14, "says 3 strings, the block has 2"},
    {"CountTooLow", "block: 0001; 1 strings.\n0: a\n1: b\n\nblock: 0002; 0 strings.\n", 1, 14,
     "says 1 strings, the block has 2"},
    {"HeaderCount", "strings.pak: 2 string blocks.\n\nblock: 0001; 0 strings.\n", 1, 14, "header says 2"},
    {"UnknownLine", "block: 0001; 1 strings.\n0: a\nhello\n", 3, 1, "expected"},
    {"HeaderAfterABlock", "block: 0001; 0 strings.\nstrings.pak: 1 string blocks.\n", 2, 1, "expected"},
    {"NoColon", "block: 0001; 1 strings.\n0 a\n", 2, 1, "'N: text'"},
    {"StringNumberTooLong", "block: 0001; 1 strings.\n123456: a\n", 2, 1, "five digits"},
    {"BlockIdTooLong", "block: 12345; 0 strings.\n", 1, 8, "four hex digits"},
    {"BlockIdNotHex", "block: 00g1; 0 strings.\n", 1, 8, "four hex digits"},
    {"NoSemicolon", "block: 0001 0 strings.\n", 1, 13, "';'"},
    {"NoCount", "block: 0001; many strings.\n", 1, 14, "count"},
    {"TextAfterTheBlockLine", "block: 0001; 0 strings. yes\n", 1, 25, "unexpected"},
    {"StringsAfterABadBlockLine", "block: 0001; 2 strings.\n0: a\n1: b\nblock: 0002 1 strings.\n0: c\n", 4, 13,
     "';'"},
    {"CrLfLinesCountTheSame", "block: 0001; 1 strings.\r\n0: a\r\n0: b\r\n", 3, 1, "twice"},
};

INSTANTIATE_TEST_SUITE_P(StringDump, DumpParseError, ::testing::ValuesIn(kParseErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StringDump, ReportsEveryFaultInTextOrder)
{
    // Block 2's count is wrong too, but its numbering fault already says why.
    const DumpReadResult result = ReadStringDump("block: 0001; 5 strings.\n0: a\n1: b\nnonsense\n"
                                                 "block: 0002; 0 strings.\n0: c\n0: d\n");
    ASSERT_EQ(result.errors.size(), 3u);
    EXPECT_EQ(result.errors[0].where, (text::TextPosition{1, 14})); // the count, found at the block's end
    EXPECT_EQ(result.errors[1].where, (text::TextPosition{4, 1}));
    EXPECT_EQ(result.errors[2].where, (text::TextPosition{7, 1}));
}

} // namespace
} // namespace krlc::game
