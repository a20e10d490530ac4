/*
 * Checks how LayOutText breaks text into lines for the three text areas, what it reports as too
 * wide or not drawable, and the helpers that name the areas and measure a line. The two table
 * tests share one made-up font whose widths are easy to add up; a row gives a text, an area and
 * the expected result. The layout's lines and findings are copied into small structs that compare
 * and print, so that a failure is readable. The wording of findings is checked apart from the
 * tables, in the tests after them.
 */
#include "FontBytes.h"

#include "game/font/TextLayout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace krlc::game {
namespace {

using test::FontFile;
using test::TestGlyph;

// Widths that make the sums easy: every code 10 pixels, a space 5, 'i' 2,
// 'W' 150 (fits the conversation panel alone), 'M' 200 (fits no area but
// the scroll), '?' 7.
GameFont LayoutFont()
{
    // Layout depends on advances alone, so the glyphs leave their first member empty and give just
    // a width.
    std::map<unsigned, TestGlyph> glyphs{{'i', {{}, 2}}, {'W', {{}, 150}}, {'M', {{}, 200}}, {'?', {{}, 7}}};
    // 0x7B is the number of records, so the codes end at 0x7A ('z') and '{' is the first one
    // outside. The 5 is the advance of a space, the 10 that of codes missing from the map.
    return *ReadGameFont(FontFile(6, 1, 5, 0x7B, glyphs, 10)).font;
}

// An expected line. Both flags default to false, so a table row spells them out just where a line
// prompts or lies past the visible ones.
struct Line {
    std::string text;
    std::int64_t width;
    bool more = false;
    bool past = false;

    // Comparing the members in turn lets EXPECT_EQ compare whole vectors of lines.
    friend bool operator==(const Line&, const Line&) = default;
    // GoogleTest prints a value through this operator; without it a mismatch would show the bytes
    // of the struct.
    friend std::ostream& operator<<(std::ostream& out, const Line& line)
    {
        return out << '"' << line.text << "\" " << line.width << (line.more ? " [MORE]" : "")
                   << (line.past ? " past" : "");
    }
};

struct LayoutCase {
    const char* name;
    TextArea area;
    std::string text;
    std::vector<Line> lines;
};

std::string Times(std::size_t count, char c)
{
    // The parentheses choose the constructor taking a count and a character; braces would make a
    // string of the listed characters.
    return std::string(count, c);
}

// The text must be the string that was laid out, because begin and end are offsets into it. What a
// break swallows falls between one line's end and the next one's begin: "ab\\mcd" gives "ab" and
// "cd", with the escape in neither.
std::vector<Line> Lines(std::string_view text, const TextLayout& layout)
{
    std::vector<Line> lines;
    for (const LaidOutLine& line : layout.lines)
        lines.push_back({std::string(text.substr(line.begin, line.end - line.begin)), line.width,
                         line.morePrompt, line.pastVisible});
    return lines;
}

// A line's width must stay below the area's limit, not merely reach it. In the scroll, 28 letters
// make 280 and fit, while 29 make 290 and are cut. Spaces count towards that sum even if the break
// then drops them: 27 letters, two spaces and a letter come to 270 + 10 + 10 = 290, so the last
// letter moves down and the first line is 270 wide.
TEST(TextLayoutTest, LaysOutAsTheGame)
{
    // Two of these and two spaces take 210 pixels, so seven more letters end at 280 and stay,
    // while eight end at 290 and move down together.
    const std::string a10 = Times(10, 'a');
    // The rows go from plain wrapping to escapes, pieces of long words, prompts and the other two
    // areas. The prompt rows count five lines in the scroll and thirteen in the conversation; the
    // line after those prompts, and \\m starts the count again. In the row with an escape at the
    // 49-character limit, the first piece stops at 48 letters so that the backslash and its digit
    // stay together.
    const std::vector<LayoutCase> cases{
        {"empty text: one empty line", TextArea::Scroll, "", {{"", 0}}},
        {"words and a space", TextArea::Scroll, "ab cd", {{"ab cd", 45}}},
        {"28 letters fit below 290", TextArea::Scroll, Times(28, 'a'), {{Times(28, 'a'), 280}}},
        {"a word reaching 290 is cut at the edge", TextArea::Scroll, Times(29, 'a'),
         {{Times(28, 'a'), 280}, {"a", 10}}},
        {"a word ending at 280 stays", TextArea::Scroll, a10 + " " + a10 + " " + Times(7, 'a'),
         {{a10 + " " + a10 + " " + Times(7, 'a'), 280}}},
        {"a word ending at 290 moves down whole", TextArea::Scroll, a10 + " " + a10 + " " + Times(8, 'a'),
         {{a10 + " " + a10, 205}, {Times(8, 'a'), 80}}},
        {"the spaces before it count", TextArea::Scroll, Times(27, 'a') + "  a",
         {{Times(27, 'a'), 270}, {"a", 10}}},
        {"spaces at a break are dropped", TextArea::Scroll, Times(28, 'a') + "   bb",
         {{Times(28, 'a'), 280}, {"bb", 20}}},
        {"spaces at the start are kept", TextArea::Scroll, "  ab", {{"  ab", 30}}},
        {"spaces at the start are cut at the edge", TextArea::Scroll, Times(60, ' ') + "ab",
         {{Times(57, ' '), 285}, {"   ab", 35}}},
        {"a long word goes to a line of its own, then is cut", TextArea::Scroll, "ab " + Times(30, 'c'),
         {{"ab", 20}, {Times(28, 'c'), 280}, {"cc", 20}}},
        {"a line break ends a line, its spaces dropped", TextArea::Scroll, "ab  \n  cd\n",
         {{"ab", 20}, {"  cd", 30}, {"", 0}}},
        {"escapes take no width", TextArea::Scroll, "\\1" + Times(28, 'a') + "\\p\\P\\6",
         {{"\\1" + Times(28, 'a') + "\\p\\P\\6", 280}}},
        {"other backslashes are drawn", TextArea::Scroll, "\\x\\7\\", {{"\\x\\7\\", 50}}},
        {"bytes outside 0x20-0x7A advance as '?'", TextArea::Scroll, "a\xE0\t{", {{"a\xE0\t{", 31}}},
        // 49 a's are a piece of 490: cut 28 | 21; the 10 left are a piece of
        // their own that would reach the edge after the 21, so they move down.
        {"a word over 49 characters is broken into pieces", TextArea::Scroll, Times(59, 'a'),
         {{Times(28, 'a'), 280}, {Times(21, 'a'), 210}, {Times(10, 'a'), 100}}},
        {"narrow pieces of one word join on a line", TextArea::Scroll, Times(60, 'i'), {{Times(60, 'i'), 120}}},
        {"a piece never ends inside an escape", TextArea::Scroll, Times(48, 'a') + "\\1" + Times(20, 'a'),
         {{Times(28, 'a'), 280}, {Times(20, 'a'), 200}, {"\\1" + Times(20, 'a'), 200}}},
        {"\\m ends the line and prompts", TextArea::Scroll, "ab\\mcd", {{"ab", 20}, {"cd", 20, true}}},
        {"\\m before anything prompts on the first line", TextArea::Scroll, "\\1\\mab", {{"ab", 20, true}}},
        {"a sixth line prompts and is past the visible lines", TextArea::Scroll, "a\nb\nc\nd\ne\nf\ng",
         {{"a", 10}, {"b", 10}, {"c", 10}, {"d", 10}, {"e", 10}, {"f", 10, true, true}, {"g", 10, false, true}}},
        {"\\m restarts the count", TextArea::Scroll, "a\nb\nc\nd\ne\\mf\ng",
         {{"a", 10}, {"b", 10}, {"c", 10}, {"d", 10}, {"e", 10}, {"f", 10, true}, {"g", 10}}},
        {"every fifth line prompts", TextArea::Scroll, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11",
         {{"1", 10}, {"2", 10}, {"3", 10}, {"4", 10}, {"5", 10}, {"6", 10, true, true}, {"7", 10, false, true},
          {"8", 10, false, true}, {"9", 10, false, true}, {"10", 20, false, true}, {"11", 20, true, true}}},
        {"conversation: fits below 160", TextArea::Conversation, "W ii", {{"W ii", 159}}},
        {"conversation: past 160 moves down", TextArea::Conversation, "W iii", {{"W", 150}, {"iii", 6}}},
        {"conversation: a glyph wider than the area takes a line", TextArea::Conversation, "MM W",
         {{"M", 200}, {"M", 200}, {"W", 150}}},
        {"conversation: 13 lines visible", TextArea::Conversation, Times(13, '\n') + "x",
         {{"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
          {"", 0}, {"", 0}, {"x", 10, true, true}}},
        {"none: never wrapped", TextArea::None, Times(40, 'a') + " M", {{Times(40, 'a') + " M", 605}}},
        {"none: \\m is only an escape", TextArea::None, "ab\\mcd", {{"ab\\mcd", 40}}},
        {"none: a line break ends a row", TextArea::None, "ab\ncd\n\n1\n2\n3\n4\n5\n6",
         {{"ab", 20}, {"cd", 20}, {"", 0}, {"1", 10}, {"2", 10}, {"3", 10}, {"4", 10}, {"5", 10}, {"6", 10}}},
    };
    const GameFont font = LayoutFont();
    for (const LayoutCase& layoutCase : cases) {
        // Names the row in a failure message, since the rows share one EXPECT_EQ.
        SCOPED_TRACE(layoutCase.name);
        // Lines are compared as a whole vector, so a missing or extra line fails as well as a
        // wrong one.
        EXPECT_EQ(Lines(layoutCase.text, LayOutText(font, layoutCase.text, layoutCase.area)), layoutCase.lines);
    }
}

// What the table checks of a finding. The message is left out, as its wording has tests of its
// own.
struct Finding {
    LayoutProblem problem;
    std::size_t offset;
    std::size_t length;

    friend bool operator==(const Finding&, const Finding&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Finding& finding)
    {
        // A scoped enum has no stream output, hence the conversion to int.
        return out << int(finding.problem) << " at " << finding.offset << " length " << finding.length;
    }
};

struct FindingCase {
    const char* name;
    TextArea area;
    std::string text;
    std::vector<Finding> findings;
};

// A word can be too wide by pixels or by characters. Fifty 'i' are just 100 pixels yet are
// reported, as 49 characters is the longest piece; the backslash and digit of an escape count
// towards that number although they have no width.
TEST(TextLayoutTest, FindsWhatTheGameCannotShow)
{
    using enum LayoutProblem;
    // Offsets and lengths are in bytes of the text: in "x WW y W" the word WW starts at 2 and is 2
    // long. The literal "a\xE0" "b\t " is split because the 'b' would otherwise be read as another
    // hex digit of the escape.
    const std::vector<FindingCase> cases{
        {"nothing to find", TextArea::Scroll, "ab \\m\\1 cd\\x", {}},
        {"a word of 290 pixels", TextArea::Scroll, "ab " + Times(29, 'c') + " d", {{TooWide, 3, 29}}},
        {"a word of 280 does fit", TextArea::Scroll, Times(28, 'c'), {}},
        {"conversation", TextArea::Conversation, "x WW y W", {{TooWide, 2, 2}}},
        {"a word longer than 49 characters", TextArea::Scroll, "a " + Times(50, 'i'), {{TooWide, 2, 50}}},
        {"49 characters are one piece", TextArea::Scroll, Times(49, 'i'), {}},
        {"escapes count in the pieces", TextArea::Scroll, "\\1" + Times(48, 'i'), {{TooWide, 0, 50}}},
        {"none: no line is too wide", TextArea::None, Times(60, 'M'), {}},
        {"bytes drawn as '?', in order after the word", TextArea::None, "a\xE0" "b\t " + Times(30, 'M'),
         {{DrawnAsQuestionMark, 1, 1}, {DrawnAsQuestionMark, 3, 1}}},
        {"a word's finding comes before its bytes'", TextArea::Scroll, "\x7F" + Times(30, 'a'),
         {{TooWide, 0, 31}, {DrawnAsQuestionMark, 0, 1}}},
        {"a line break is no finding, a carriage return is", TextArea::Scroll, "a\r\nb", {{DrawnAsQuestionMark, 1, 1}}},
    };
    const GameFont font = LayoutFont();
    for (const FindingCase& findingCase : cases) {
        SCOPED_TRACE(findingCase.name);
        std::vector<Finding> found;
        for (const LayoutFinding& finding : LayOutText(font, findingCase.text, findingCase.area).findings)
            found.push_back({finding.problem, finding.offset, finding.length});
        // The order of findings is part of the expectation: a word's own finding precedes those of
        // the bytes in it, even at the same offset.
        EXPECT_EQ(found, findingCase.findings);
    }
}

TEST(TextLayoutTest, NamesCodesWithoutAGlyph)
{
    // Records up to 'a': 'b' and 'c' have none; a space needs none; no '?'.
    const GameFont font = *ReadGameFont(FontFile(6, 1, 5, 0x62, {{'?', {{}, 7}}}, 10)).font;
    // The codes sit at offsets 0 to 4. 'b' at 1 and 'c' at 3 lack a glyph, the space at 2 is no
    // finding, and 0xE9 at 4 is drawn as '?'.
    const TextLayout layout = LayOutText(font, "ab c\xE9", TextArea::Scroll);
    // An ASSERT, since the lines below index the vector and would read past its end if findings
    // were missing.
    ASSERT_EQ(layout.findings.size(), 3u);
    EXPECT_EQ(layout.findings[0].problem, LayoutProblem::NoGlyph);
    EXPECT_EQ(layout.findings[0].offset, 1u);
    EXPECT_EQ(layout.findings[0].message, "code 0x62 ('b') has no glyph in the font (98 records): nothing is drawn");
    EXPECT_EQ(layout.findings[1].offset, 3u);
    EXPECT_EQ(layout.findings[2].problem, LayoutProblem::DrawnAsQuestionMark);
    EXPECT_EQ(layout.findings[2].message, "byte 0xE9 is drawn as '?'");
    // 'a', the space and the '?' for 0xE9 add up to 22; codes without a glyph add nothing.
    EXPECT_EQ(layout.lines.at(0).width, 10 + 5 + 7);

    // With 0x30 records the codes end at 0x2F, so '?' (0x3F) is missing too. The byte still gives
    // a single finding, with a longer message.
    const GameFont noQuestionMark = *ReadGameFont(FontFile(6, 1, 5, 0x30, {}, 10)).font;
    const TextLayout withoutStandIn = LayOutText(noQuestionMark, "\xE9", TextArea::Scroll);
    ASSERT_EQ(withoutStandIn.findings.size(), 1u);
    EXPECT_EQ(withoutStandIn.findings[0].message, "byte 0xE9 is drawn as '?', which the font has no glyph for");
}

TEST(TextLayoutTest, TooWideMessagesSayWhy)
{
    // Both messages belong to the same problem, TooWide. "MM" is 400 pixels but short, so pixels
    // are the reason given; fifty 'i' are narrow enough for the scroll, so the character count is.
    const GameFont font = LayoutFont();
    EXPECT_EQ(LayOutText(font, "MM", TextArea::Conversation).findings.at(0).message,
              "a word of 400 pixels does not fit a line of the conversation (below 160); the game cuts it");
    EXPECT_EQ(LayOutText(font, Times(50, 'i'), TextArea::Scroll).findings.at(0).message,
              "a word of 50 characters; the game cuts words longer than 49");
}

TEST(TextLayoutTest, AreasByName)
{
    // Going from area to name and back covers the three areas without fixing the spelling of their
    // names here.
    for (TextArea area : {TextArea::Scroll, TextArea::Conversation, TextArea::None})
        EXPECT_EQ(TextAreaNamed(NameOf(area)), area);
    // The capitalised spelling is not accepted, so the lookup does not ignore case.
    EXPECT_FALSE(TextAreaNamed("Scroll").has_value());
    // Left edge plus limit is the right edge of the area. Moving the edge without adjusting the
    // limit changes the sum and fails here.
    EXPECT_EQ(ShapeOf(TextArea::Scroll).left + ShapeOf(TextArea::Scroll).limit, 305);
    EXPECT_EQ(ShapeOf(TextArea::Conversation).left + ShapeOf(TextArea::Conversation).limit, 219);
}

TEST(TextLayoutTest, LineWidthSkipsEscapes)
{
    // \\m adds nothing, but the lone backslash at the end starts no escape and is drawn, giving
    // the last 10. The sum is 37.
    EXPECT_EQ(LineWidth(LayoutFont(), "\\mab i\\"), 10 + 10 + 5 + 2 + 10);
}

} // namespace
} // namespace krlc::game
