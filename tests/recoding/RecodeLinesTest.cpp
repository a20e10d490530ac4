/*
 * Checks RecodeLines() by the calls it makes as well as by the text it leaves. RecordingLines
 * plays both the line list and the count display, and each test passes the same object for both,
 * so reads, writes and the shown count fall into one ordered log. The last test goes below that
 * level and compares RecodeLine() with RecodeChar() for each byte value.
 */
#include "recoding/RecodeLines.h"

#include "Cp1251Literal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krlc {
namespace {

using test::Cp1251;

// A line list that records every call, in order.
class RecordingLines : public LineList, public CountDisplay {
public:
    explicit RecordingLines(std::vector<std::string> lines) : lines(std::move(lines)) {}

    std::size_t LineCount() const override
    {
        events.push_back("count");
        return lines.size();
    }
    std::string ReadLine(std::size_t index) const override
    {
        events.push_back("read " + std::to_string(index));
        // at() throws on an index past the end, so a wrong index fails the test instead of reading
        // outside the vector.
        return lines.at(index);
    }
    void WriteLine(std::size_t index, std::string_view line) override
    {
        events.push_back("write " + std::to_string(index));
        lines.at(index) = std::string(line);
    }
    void ShowCount(const std::string& text) override
    {
        events.push_back("show " + text);
    }

    std::vector<std::string> lines;
    // Mutable because the const methods LineCount() and ReadLine() log their calls as well.
    mutable std::vector<std::string> events;
};

TEST(RecodeLines, EmptyListShowsZeroAndReadsNothing)
{
    RecordingLines list({});
    RecodeLines(RecodeDirection::CyrillicToLatin, list, list);
    EXPECT_EQ(list.events, (std::vector<std::string>{"count", "show 0"}));
}

TEST(RecodeLines, CountShownFirstEmptyLinesReadNeverWritten)
{
    RecordingLines list({Cp1251("Дом"), "", "125 ,.", Cp1251("Дом")});
    RecodeLines(RecodeDirection::CyrillicToLatin, list, list);
    EXPECT_EQ(list.events, (std::vector<std::string>{
                               "count", "show 4",
                               "read 0", "write 0",
                               "read 1",
                               "read 2", "write 2", // unchanged, still written
                               "read 3", "write 3",
                           }));
    EXPECT_EQ(list.lines, (std::vector<std::string>{"Enl", "", "125 ,.", "Enl"}));
}

TEST(RecodeLines, SecondPassChangesNothingButWritesAgain)
{
    RecordingLines list({Cp1251("мир"), "x"});
    RecodeLines(RecodeDirection::CyrillicToLatin, list, list);
    const auto once = list.lines;
    // Drops the first pass's calls, so that the comparison below sees the second pass alone.
    list.events.clear();
    RecodeLines(RecodeDirection::CyrillicToLatin, list, list);
    EXPECT_EQ(list.lines, once);
    EXPECT_EQ(list.events, (std::vector<std::string>{"count", "show 2", "read 0", "write 0",
                                                     "read 1", "write 1"}));
}

TEST(RecodeLines, LongLinesAreRecodedWhole)
{
    const std::string cyrillic = Cp1251("я");
    // 12295 bytes, seven more than three blocks of 4096, so a line handled in such blocks would
    // also need its short remainder recoded.
    const std::size_t length = 3 * 4096 + 7;
    std::string line;
    for (std::size_t i = 0; i < length; ++i)
        line += cyrillic;
    RecordingLines list({line});
    RecodeLines(RecodeDirection::CyrillicToLatin, list, list);
    EXPECT_EQ(list.lines[0], std::string(length, '`'));
    RecodeLines(RecodeDirection::LatinToCyrillic, list, list);
    EXPECT_EQ(list.lines[0], line);
}

TEST(RecodeLine, KeepsLengthAndEveryOtherByte)
{
    std::string all;
    for (int v = 0; v < 256; ++v)
        all += char(v);
    for (auto direction : {RecodeDirection::CyrillicToLatin, RecodeDirection::LatinToCyrillic}) {
        const std::string out = RecodeLine(direction, all);
        // ASSERT, because the loop below indexes out up to 255.
        ASSERT_EQ(out.size(), all.size());
        for (int v = 0; v < 256; ++v)
            EXPECT_EQ(std::uint8_t(out[v]), RecodeChar(direction, std::uint8_t(v)));
    }
}

} // namespace
} // namespace krlc
