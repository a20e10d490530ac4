// The lines the game view reads around the caret in an editor's UTF-16 text
// with CR LF breaks, and how far it reads: never further than the lines it
// shows.
#include "form/CaretLinesInText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krlc::form {
namespace {

// Offsets count UTF-16 units and the two units of a CR LF break are included. In MiddleOfSeven
// each line takes 3 units, so caret 9 is the start of "4"; the window is lines "2" to "6", reading
// stops at 16, after the "6", and endsText is false because "7" remains.
struct CaretCase {
    const char* name;
    std::u16string text;
    std::size_t caret;
    std::vector<std::string> lines; // Windows-1251
    std::size_t caretLine;
    bool endsText;
    std::size_t readsTo; // where CaretLinesEnd stops
};

std::vector<CaretCase> CaretCases()
{
    return {
        {"Empty", u"", 0, {""}, 0, true, 0},
        {"OneLine", u"abc", 1, {"abc"}, 0, true, 3},
        {"MiddleOfSeven", u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7", 9, {"2", "3", "4", "5", "6"}, 2, false, 16},
        {"FirstLine", u"1\r\n2\r\n3\r\n4", 0, {"1", "2", "3"}, 0, false, 7},
        {"AtALineEnd", u"ab\r\ncd\r\nef", 2, {"ab", "cd", "ef"}, 0, true, 10},
        {"AfterAFinalBreak", u"ab\r\ncd\r\n", 8, {"ab", "cd", ""}, 2, true, 8},
        {"CyrillicAsWindows1251", u"\u041F\u0440\u0438\u0432\u0435\u0442", 0, {"\xCF\xF0\xE8\xE2\xE5\xF2"}, 0, true, 6},
        {"CaretPastTheEnd", u"ab", 5, {"ab"}, 0, true, 2},
    };
}

class CaretLinesTest : public ::testing::TestWithParam<CaretCase> {};

TEST_P(CaretLinesTest, TheCaretsLineAndTwoOnEachSide)
{
    const CaretCase& c = GetParam();
    bool endsText = false;
    // CaretLinesEnd gets a bare pointer and no length, so the caret must lie within the text or on
    // its terminator. CaretPastTheEnd (caret 5, size 2) therefore skips it.
    const std::size_t end = c.caret <= c.text.size() ? CaretLinesEnd(c.text.c_str(), c.caret, endsText) : 0;
    if (c.caret <= c.text.size()) {
        EXPECT_EQ(end, c.readsTo);
        EXPECT_EQ(endsText, c.endsText);
    }
    const std::size_t readTo = c.caret <= c.text.size() ? end : c.text.size();
    const CaretLines read = CaretLinesInText(std::u16string_view(c.text).substr(0, readTo), c.caret, c.endsText);
    std::vector<std::string> lines;
    for (const EditorLine& line : read.lines) {
        lines.push_back(line.bytes);
        EXPECT_FALSE(line.cut);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(read.caret, c.caretLine);
    EXPECT_EQ(read.endsText, c.endsText);
}

INSTANTIATE_TEST_SUITE_P(Texts, CaretLinesTest, ::testing::ValuesIn(CaretCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaretLines, ALongLineIsTakenAsFarAsTheViewShowsIt)
{
    const std::size_t longest = EditorLine::MaxLineCharacters;
    // Unit 3, just after "a" and its break, starts the long line. It is 10 characters over the
    // limit, so exactly those must go and only that line be marked cut.
    const std::u16string text = u"a\r\n" + std::u16string(longest + 10, u'x') + u"\r\nb";
    const CaretLines read = CaretLinesInText(text, 3, true);
    ASSERT_EQ(read.lines.size(), 3u);
    EXPECT_EQ(read.caret, 1u);
    EXPECT_EQ(read.lines[1].bytes, std::string(longest, 'x'));
    EXPECT_TRUE(read.lines[1].cut);
    EXPECT_FALSE(read.lines[0].cut);
    EXPECT_EQ(read.lines[2].bytes, "b");
}

} // namespace
} // namespace krlc::form
