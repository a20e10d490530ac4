// Each string judged where the game shows its block: every area of the table,
// with made-up fonts whose letters and spaces are all 6 pixels wide.
#include "check/TextChecker.h"
#include "game/font/GameAreas.h"

#include "Cp1251Literal.h"
#include "FontBytes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace krlc::check {
namespace {

using test::Cp1251;

game::GameFont SixWideFont()
{
    std::map<unsigned, game::test::TestGlyph> glyphs;
    for (unsigned code = 0x21; code < 0x7F; ++code)
        glyphs[code] = {{0xFC}, 6};
    game::FontReadResult read = game::ReadGameFont(game::test::FontFile(6, 1, 6, 0x7F, glyphs));
    EXPECT_FALSE(read.error);
    return std::move(*read.font);
}

// The game's folder with every font the areas use, or without one.
GameFonts Fonts(std::string_view without = {})
{
    GameFonts fonts;
    for (const char* name : {"FONT5X6P.SYS", "FONTCHAR.SYS", "FONT5X6I.SYS", "FONTBIG.SYS"})
        if (name != without)
            fonts.fonts.emplace_back(name, SixWideFont());
    return fonts;
}

std::string Repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct AreaRow {
    const char* what;
    std::uint16_t block;
    std::size_t number;
    std::string text; // UTF-8
    std::vector<std::pair<FindingKind, std::size_t>> expected;
};

class JudgedInItsArea : public testing::TestWithParam<AreaRow> {};

TEST_P(JudgedInItsArea, FindsExactlyWhatDoesNotFit)
{
    const AreaRow& row = GetParam();
    const GameFonts fonts = Fonts();
    const StringCheck how = fonts.For(row.block, row.number, false);
    std::vector<std::pair<FindingKind, std::size_t>> found;
    for (const StringFinding& finding : CheckStringInArea(Cp1251(row.text), how))
        found.emplace_back(finding.kind, finding.index);
    EXPECT_EQ(found, row.expected) << row.what;
}

// 'А' is coded 'A': 6 pixels, no finding of its own.
const std::string A = "А";
const std::vector<std::pair<FindingKind, std::size_t>> Nothing;
const std::pair TooWideAt0{FindingKind::TooWide, std::size_t(0)};

INSTANTIATE_TEST_SUITE_P(
    EachArea, JudgedInItsArea,
    testing::Values(
        // The message scroll: a line fits below 290 pixels.
        AreaRow{"scroll, 288 pixels", 0x0001, 0, Repeated(A, 48), Nothing},
        AreaRow{"scroll, 294 pixels", 0x0003, 7, Repeated(A, 49), {TooWideAt0}},
        // The conversation panel: below 160.
        AreaRow{"panel, 156 pixels", 0x0E05, 3, Repeated(A, 26), Nothing},
        AreaRow{"panel, 162 pixels", 0x0FFF, 0, Repeated(A, 27), {TooWideAt0}},
        // The name plates: 89.
        AreaRow{"plate, 84 pixels", 0x0007, 1, Repeated(A, 14), Nothing},
        AreaRow{"plate, 90 pixels", 0x0007, 1, Repeated(A, 15), {TooWideAt0}},
        // Character creation: centred in 145; each line on its own.
        AreaRow{"creation, 144 pixels", 0x0002, 0, Repeated(A, 24), Nothing},
        AreaRow{"creation, 150 pixels", 0x0002, 0x33, Repeated(A, 25), {TooWideAt0}},
        AreaRow{"creation, second line 150 pixels", 0x0002, 1, A + "\n" + Repeated(A, 25),
                {{FindingKind::TooWide, 2}}},
        // The statistics page: class and skill names in 70, upper-cased.
        AreaRow{"statistics, 66 pixels", 0x0002, 0x17, Repeated(A, 11), Nothing},
        AreaRow{"statistics, 72 pixels", 0x0002, 0x32, Repeated(A, 12), {TooWideAt0}},
        AreaRow{"statistics, a small letter", 0x0002, 0x1F, "Аб", {{FindingKind::ChangedByCapitals, 1}}},
        AreaRow{"creation keeps small letters", 0x0002, 0x16, "Аб", Nothing},
        // The cutscene subtitles: lines of at most 320, at most 6 of them.
        AreaRow{"subtitle, a word of 318 pixels", 0x0C01, 0, Repeated(A, 53), Nothing},
        AreaRow{"subtitle, a word of 324 pixels", 0x0C01, 0, Repeated(A, 54), {TooWideAt0}},
        AreaRow{"subtitle, 6 lines", 0x0C00, 2, Repeated(A + "\n", 5) + A, Nothing},
        AreaRow{"subtitle, 7 lines", 0x0DFF, 2, Repeated(A + "\n", 6) + A, {{FindingKind::TooManyLines, 12}}},
        // Words of 4 letters and a space (30 pixels): 10 to a line.
        AreaRow{"subtitle, 60 words in 6 lines", 0x0C02, 0, Repeated("АААА ", 60), Nothing},
        AreaRow{"subtitle, 61 words in 7 lines", 0x0C02, 0, Repeated("АААА ", 61),
                {{FindingKind::TooManyLines, 300}}},
        // A block the table does not place: only its characters are checked elsewhere.
        AreaRow{"no known area", 0x000B, 0, Repeated(A, 400), Nothing}));

TEST(JudgedInItsArea, AMissingFontLeavesWidthsUnjudgedButNotCapitals)
{
    const GameFonts fonts = Fonts("FONT5X6I.SYS");
    const StringCheck how = fonts.For(0x0002, 0x1F, false);
    ASSERT_NE(how.place, nullptr);
    EXPECT_EQ(how.font, nullptr);
    const std::vector<StringFinding> found = CheckStringInArea(Cp1251(Repeated(A, 20) + "б"), how);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, FindingKind::ChangedByCapitals);
    EXPECT_EQ(found[0].message, "'б', coded 'a', becomes 'А' in the game, not 'Б': the statistics page shows its "
                                "strings in capitals");
}

TEST(JudgedInItsArea, FindingsNameTheAreaAndItsWidth)
{
    const GameFonts fonts = Fonts();
    const auto message = [&](std::uint16_t block, std::size_t number, const std::string& text) {
        const std::vector<StringFinding> found = CheckStringInArea(Cp1251(text), fonts.For(block, number, false));
        return found.empty() ? std::string() : found.back().message;
    };
    EXPECT_EQ(message(0x0E00, 0, Repeated(A, 27)),
              "the word '" + Repeated(A, 24) + "'... is 162 pixels wide, more than a line of the "
                                              "conversation panel, 160 pixels; the game cuts it");
    EXPECT_EQ(message(0x0007, 0, Repeated(A, 15)),
              "the string '" + Repeated(A, 15) + "' is 90 pixels wide, more than the conversation's name "
                                                "plates, 89 pixels; the name runs off the plate");
    EXPECT_EQ(message(0x0C00, 0, Repeated(A + "\n", 7)),
              "the string takes 8 lines of the cutscene subtitles, 320 pixels; the game draws 6 and line 7 on is "
              "never drawn");
}

TEST(GameAreas, FontsAreFoundByNameInAnyCase)
{
    const std::vector<std::string> listing{"STRINGS.PAK", "font5x6p.sys", "FontBig.Sys", "FONTCHAR.SYS.bak"};
    EXPECT_EQ(game::FindNamed(listing, "FONT5X6P.SYS"), "font5x6p.sys");
    EXPECT_EQ(game::FindNamed(listing, "FONTBIG.SYS"), "FontBig.Sys");
    EXPECT_EQ(game::FindNamed(listing, "FONTCHAR.SYS"), std::nullopt);
}

} // namespace
} // namespace krlc::check
