// Which encoding human text gets, by where it goes and whether the process
// has a console (and its output code page).
#include "files/SystemFile.h"

#include <gtest/gtest.h>

namespace krlc::files {
namespace {

struct EncodingCase {
    const char* name;
    TextDestination destination;
    unsigned consoleOutputCodePage; // 0: no console
    StreamEncoding expected;
};

void PrintTo(const EncodingCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextEncodingChoice : public testing::TestWithParam<EncodingCase> {};

TEST_P(TextEncodingChoice, FollowsTheDestination)
{
    const EncodingCase& c = GetParam();
    const StreamEncoding chosen = ChooseTextEncoding(c.destination, c.consoleOutputCodePage);
    EXPECT_EQ(int(chosen.kind), int(c.expected.kind));
    EXPECT_EQ(chosen.codePage, c.expected.codePage);
}

using Kind = StreamEncoding::Kind;
constexpr StreamEncoding Utf8{};
constexpr StreamEncoding Console{Kind::Console};
constexpr StreamEncoding CodePage(unsigned page)
{
    return {Kind::CodePage, page};
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, TextEncodingChoice,
    testing::Values(
        // The console shows UTF-16 whatever its code page.
        EncodingCase{"ConsoleInRussian", TextDestination::Console, 866, Console},
        EncodingCase{"ConsoleInUtf8", TextDestination::Console, 65001, Console},
        // `more` and `findstr` show bytes in the console's code page.
        EncodingCase{"PipeInARussianConsole", TextDestination::Pipe, 866, CodePage(866)},
        EncodingCase{"PipeInAnEnglishConsole", TextDestination::Pipe, 437, CodePage(437)},
        EncodingCase{"PipeInAConsoleSetToUtf8", TextDestination::Pipe, 65001, Utf8},
        // Another program reads it: the same bytes on every system.
        EncodingCase{"PipeWithoutAConsole", TextDestination::Pipe, 0, Utf8},
        // Notepad reads UTF-8; a file is the same wherever it was written.
        EncodingCase{"FileInARussianConsole", TextDestination::DiskFile, 866, Utf8},
        EncodingCase{"FileWithoutAConsole", TextDestination::DiskFile, 0, Utf8},
        EncodingCase{"NullDeviceInAConsole", TextDestination::Other, 866, Utf8}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return info.param.name; });

} // namespace
} // namespace krlc::files
