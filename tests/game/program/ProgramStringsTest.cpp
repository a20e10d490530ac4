// Where the program's strings lie: runs of printable ASCII ending in a 0 byte.
#include "game/program/ProgramStrings.h"

#include "ProgramBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krlc::game {
namespace {

std::vector<ProgramString> Found(std::string_view program, std::size_t minimum)
{
    std::vector<ProgramString> found;
    ForEachProgramString(program, minimum, [&](ProgramString string) {
        found.push_back(string);
        return true;
    });
    return found;
}

TEST(ProgramStrings, FindsRunsOfPrintableAsciiEndingInAZeroByte)
{
    using namespace std::string_view_literals;
    struct Case {
        std::string_view bytes;
        std::size_t minimum;
        std::vector<ProgramString> strings;
    };
    const Case kCases[] = {
        {""sv, 3, {}},
        {"Yes\0"sv, 3, {{0, 3}}},                        // at the very start
        {"Yes\0No\0"sv, 3, {{0, 3}}},                    // too short
        {"Yes\0No\0"sv, 2, {{0, 3}, {4, 2}}},
        {"\x01Str:\0\0\0Dex:\0"sv, 3, {{1, 4}, {8, 4}}}, // padding between
        {"abc\xC3" "def\0"sv, 3, {{4, 3}}},              // a run starts after any other byte
        {"abc\n\0"sv, 3, {}},                            // a control byte ends it without a 0
        {"[MORE]"sv, 3, {}},                             // no 0 byte
        {"\xE9t\0\xE9\0"sv, 1, {{1, 1}}},                // only ASCII is printable
        {"~ \0"sv, 2, {{0, 2}}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Found(c.bytes, c.minimum), c.strings) << testing::PrintToString(std::string(c.bytes));
}

TEST(ProgramStrings, FindsThePlantedStringsOfAMadeUpProgram)
{
    const test::MadeUpProgram program = test::MakeProgram({"[MORE]", "Yes", "No!", "Level %d of %s"});
    std::vector<ProgramString> expected;
    for (std::size_t i = 0; i < program.offsets.size(); ++i)
        expected.push_back({program.offsets[i], std::size_t(i == 3 ? 14 : i == 0 ? 6 : 3)});
    EXPECT_EQ(Found(program.bytes, DefaultMinimumStringLength), expected);
    for (const ProgramString& string : expected)
        EXPECT_EQ(ProgramStringAt(program.bytes, string.offset), string);
    // Inside a string, on its 0 byte, past the end: no string starts there.
    EXPECT_EQ(ProgramStringAt(program.bytes, expected[0].offset + 1), std::nullopt);
    EXPECT_EQ(ProgramStringAt(program.bytes, expected[0].offset + 6), std::nullopt);
    EXPECT_EQ(ProgramStringAt(program.bytes, program.bytes.size()), std::nullopt);
    EXPECT_EQ(PrintableFrom(program.bytes, expected[3].offset, 5), "Level");
}

} // namespace
} // namespace krlc::game
