#include "check/TextChecker.h"

#include "Cp1251Literal.h"
#include "FiveWideFont.h"
#include "FontBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::check {
namespace {

using test::Cp1251;

// Findings as the program prints them, plus the fault that stopped the check.
std::string CheckPieces(text::TextEncoding encoding, const std::vector<std::string_view>& pieces)
{
    TextChecker checker(encoding);
    std::vector<Finding> findings;
    bool ok = true;
    for (std::string_view piece : pieces)
        if (!(ok = checker.Check(piece, findings)))
            break;
    if (ok)
        ok = checker.Finish(findings);
    std::string printed;
    for (const Finding& finding : findings)
        printed += FormatFinding("t", finding);
    if (!ok)
        printed += "fault " + std::to_string(checker.Error().where.line) + ":" +
                   std::to_string(checker.Error().where.column) + ": " + checker.Error().message + "\n";
    return printed;
}

void ExpectInEveryPiecing(text::TextEncoding encoding, std::string_view text, const std::string& expected)
{
    EXPECT_EQ(CheckPieces(encoding, {text}), expected);
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
        EXPECT_EQ(CheckPieces(encoding, {text.substr(0, cut), text.substr(cut)}), expected) << "cut at " << cut;
}

// The three kinds, from their definitions: the Latin coding's characters,
// the Russian letters without a code, and whatever else lies outside the
// game's bytes 0x20-0x7A after recoding.
std::optional<FindingKind> ExpectedKind(std::uint8_t byte)
{
    const std::string_view latinSource =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz034'()*`";
    const std::string noCode = Cp1251("ЙЪЫЬЁё");
    const char c = char(byte);
    if (latinSource.find(c) != std::string_view::npos)
        return FindingKind::Ambiguous;
    if (noCode.find(c) != std::string::npos)
        return FindingKind::NoCode;
    if (c == '\r' || c == '\n')
        return std::nullopt;
    const std::string cyrillicLetters = Cp1251("АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЩЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя");
    if (cyrillicLetters.find(c) != std::string::npos || (byte >= 0x20 && byte <= 0x7A))
        return std::nullopt;
    return FindingKind::Undrawable;
}

TEST(CheckCharacter, EveryByteOfWindows1251GetsItsKind)
{
    for (unsigned byte = 0; byte < 256; ++byte) {
        TextChecker checker(text::TextEncoding::Cp1251);
        std::vector<Finding> findings;
        const char c = char(byte);
        checker.Check({&c, 1}, findings);
        checker.Finish(findings);
        const std::optional<FindingKind> kind =
            findings.empty() ? std::nullopt : std::optional(findings.front().kind);
        EXPECT_EQ(kind, ExpectedKind(std::uint8_t(byte))) << "byte " << byte;
    }
}

TEST(CheckCharacter, MessagesNameTheCharacterAndTheRemedy)
{
    struct Case {
        std::string_view utf8;
        std::string_view printed;
    };
    const Case cases[] = {
        {"Ё", "no-code: 'Ё' (byte 0xA8) has no code in the Latin coding; the game shows '?'; --fold writes 'Е'"},
        {"Ы", "no-code: 'Ы' (byte 0xDB) has no code in the Latin coding; the game shows '?'; --fold writes 'ы'"},
        {"…", "undrawable: '…' (byte 0x85) is not drawn by the game; --fold writes '...'"},
        {"\u00a0", "undrawable: no-break space (byte 0xA0) is not drawn by the game; --fold writes a space"},
        {"№", "undrawable: '№' (byte 0xB9) is not drawn by the game"},
        {"‘", "undrawable: '‘' (byte 0x91) is not drawn by the game"},
        {"\t", "undrawable: tab (byte 0x09) is not drawn by the game"},
        {"\x1b", "undrawable: escape character (byte 0x1B) is not drawn by the game"},
        {"ї", "undrawable: 'ї' (byte 0xBF) is not drawn by the game"},
        {"€", "undrawable: '€' (byte 0x88) is not drawn by the game"},
        {"😀", "undrawable: '😀' (U+1F600) is not in Windows-1251 and not drawn by the game"},
        {"\u2028", "undrawable: invisible character U+2028 is not in Windows-1251 and not drawn by the game"},
        {"3", "ambiguous: '3' (byte 0x33) reads as 'З' in the game; to-cyrillic makes it 'З'"},
        {"`", "ambiguous: '`' (byte 0x60) reads as 'я' in the game; to-cyrillic makes it 'я'"},
        {"'", "ambiguous: ''' (byte 0x27) reads as 'ы' in the game; to-cyrillic makes it 'ы'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPieces(text::TextEncoding::Utf8, {c.utf8}), "t:1:1: " + std::string(c.printed) + "\n");
}

// Format characters show nothing or change how the text around them is shown
// (U+061C reorders it): a message names them instead of printing them. These
// are the ones outside the blocks of spaces and controls.
TEST(CheckCharacter, FormatCharactersAreNamedNotPrinted)
{
    for (const char32_t code : {U'\u0600', U'\u0605', U'\u061C', U'\u06DD', U'\u070F', U'\u0890',
                                U'\u0891', U'\u08E2', U'\u180E', U'\U000110BD', U'\U000110CD',
                                U'\U00013430', U'\U0001343F', U'\U0001BCA0', U'\U0001BCA3',
                                U'\U0001D173', U'\U0001D17A'}) {
        char name[32];
        std::snprintf(name, sizeof name, "U+%04X", unsigned(code));
        const auto finding = CheckCharacter(code, std::nullopt);
        ASSERT_TRUE(finding) << name;
        EXPECT_EQ(finding->message, "invisible character " + std::string(name) +
                                        " is not in Windows-1251 and not drawn by the game");
    }
}

TEST(TextChecker, PositionsFollowEveryKindOfLineBreakAcrossPieces)
{
    // CR LF, a lone CR, LF, LF again, and a lone CR right before a CR LF.
    const std::string text = Cp1251("\tа\r\nб\t\rв\n\n\t\r\r\nгд\t");
    const std::string expected = "t:1:1: undrawable: tab (byte 0x09) is not drawn by the game\n"
                                 "t:2:2: undrawable: tab (byte 0x09) is not drawn by the game\n"
                                 "t:5:1: undrawable: tab (byte 0x09) is not drawn by the game\n"
                                 "t:7:3: undrawable: tab (byte 0x09) is not drawn by the game\n";
    ExpectInEveryPiecing(text::TextEncoding::Cp1251, text, expected);
    ExpectInEveryPiecing(text::TextEncoding::Utf8, test::Utf8(text), expected);
}

TEST(TextChecker, Utf8ColumnsCountCharactersAndSkipTheByteOrderMark)
{
    ExpectInEveryPiecing(text::TextEncoding::Utf8, "\xEF\xBB\xBFя😀\r\nё",
                         "t:1:2: undrawable: '😀' (U+1F600) is not in Windows-1251 and not drawn by the game\n"
                         "t:2:1: no-code: 'ё' (byte 0xB8) has no code in the Latin coding; the game shows '?'; "
                         "--fold writes 'е'\n");
}

TEST(TextChecker, InvalidUtf8StopsTheCheckWhereItStands)
{
    ExpectInEveryPiecing(text::TextEncoding::Utf8, "\t\nяя\xED\xA0\x80\t",
                         "t:1:1: undrawable: tab (byte 0x09) is not drawn by the game\n"
                         "fault 2:3: invalid UTF-8: sequence 0xED 0xA0 encodes a surrogate\n");
}

TEST(TextChecker, MarkupThatRecodingWouldChangeInColumnOrder)
{
    // \н would read as \m; @GS8 followed by О would read as @GS80, the player's
    // name cut off; @@ is a literal '@', so "АБ" after it is plain text.
    const std::string text = Cp1251("\\н\tи @GS8Ответ @@АБ\r\nя @GS8 Ответ\n");
    const std::string expected =
        "t:1:2: markup: 'н' (byte 0xED) would change the game's markup: recoded, the game reads the code '\\m'\n"
        "t:1:3: undrawable: tab (byte 0x09) is not drawn by the game\n"
        "t:1:7: ambiguous: 'G' (byte 0x47) reads as 'Ж' in the game; to-cyrillic makes it 'Ж'\n"
        "t:1:8: ambiguous: 'S' (byte 0x53) reads as 'Х' in the game; to-cyrillic makes it 'Х'\n"
        "t:1:10: markup: 'О' (byte 0xCE) would change the game's markup: recoded, the game reads the code '@GS80'\n"
        "t:2:4: ambiguous: 'G' (byte 0x47) reads as 'Ж' in the game; to-cyrillic makes it 'Ж'\n"
        "t:2:5: ambiguous: 'S' (byte 0x53) reads as 'Х' in the game; to-cyrillic makes it 'Х'\n";
    ExpectInEveryPiecing(text::TextEncoding::Cp1251, text, expected);
    ExpectInEveryPiecing(text::TextEncoding::Utf8, test::Utf8(text), expected);
}

TEST(TextChecker, MarkupInALineLongerThanOnePartIsFound)
{
    // The line is checked in parts that end after a space; a code right at
    // such an end is still seen whole.
    std::string line(200 * 1024, 'x');
    for (std::size_t at = 0; at < line.size(); at += 1000)
        line[at] = ' ';
    const std::size_t code = 64 * 1024 - 3;
    line.replace(code, 5, Cp1251("\\н @@"));
    TextChecker checker(text::TextEncoding::Cp1251);
    std::vector<Finding> findings;
    ASSERT_TRUE(checker.Check(line, findings));
    ASSERT_TRUE(checker.Finish(findings));
    std::size_t markup = 0;
    for (const Finding& finding : findings)
        if (finding.kind == FindingKind::Markup) {
            ++markup;
            EXPECT_EQ(finding.where, (text::TextPosition{1, code + 2}));
        }
    EXPECT_EQ(markup, 1u);
}

// A line longer than a part is checked in parts; a word that reaches past the
// end of one is still one word: one too-wide finding, at its first character.
TEST(TextChecker, AWordLongerThanAPartIsReportedOnceWhereItStarts)
{
    const game::GameFont font = FiveWideFont();
    const std::string letter = Cp1251("ж");
    std::string endsWithMore; // words of two letters after \m, then a long one across the end of the first part
    while (endsWithMore.size() < 64 * 1024 - 10)
        endsWithMore += letter + letter + "\\m";
    const std::size_t wordAt = endsWithMore.size() + 1;
    endsWithMore += std::string(100, letter[0]) + " " + letter;
    struct Case {
        std::string name;
        std::string line;
        std::size_t column;   // of the word
        std::string width;    // as the message gives it
    };
    const Case cases[] = {
        {"one word of three parts", std::string(150 * 1024, letter[0]), 1, "at least 327680"},
        {"after a space", letter + " " + std::string(70 * 1024, letter[0]), 3, "at least 327680"},
        {"after a \\m, across a part's end", endsWithMore, wordAt, "500"},
    };
    for (const Case& c : cases) {
        for (const std::size_t cut : {std::size_t(0), std::size_t(1), std::size_t(64 * 1024), c.line.size() / 2}) {
            TextChecker checker(text::TextEncoding::Cp1251);
            checker.UseFont(font, game::TextArea::Scroll, false);
            std::vector<Finding> findings;
            ASSERT_TRUE(checker.Check(std::string_view(c.line).substr(0, cut), findings));
            ASSERT_TRUE(checker.Check(std::string_view(c.line).substr(cut), findings));
            ASSERT_TRUE(checker.Finish(findings));
            std::vector<Finding> tooWide;
            std::copy_if(findings.begin(), findings.end(), std::back_inserter(tooWide),
                         [](const Finding& f) { return f.kind == FindingKind::TooWide; });
            ASSERT_EQ(tooWide.size(), 1u) << c.name << ", cut at " << cut;
            EXPECT_EQ(tooWide[0].where, (text::TextPosition{1, c.column})) << c.name;
            EXPECT_NE(tooWide[0].message.find(" is " + c.width + " pixels wide"), std::string::npos)
                << c.name << ": " << tooWide[0].message;
        }
    }
}

// A character Windows-1251 lacks (a stress mark, say) splits no word, and a
// word is reported for what makes the game cut it: its width, or more
// characters than the game keeps together.
TEST(TextChecker, AWordTooWideIsOneFindingWithItsReason)
{
    const game::GameFont font = FiveWideFont();
    struct Case {
        std::string name;
        std::string utf8;
        std::string expected; // the too-wide findings
    };
    const auto letters = [](std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
            text += "ж";
        return text;
    };
    const Case cases[] = {
        {"a stress mark inside", letters(30) + "\xCC\x81" + letters(30),
         "t:1:1: too-wide: the word 'жжжжжжжжжжжжжжжжжжжжжжжж'... is 305 pixels wide, more than a line of the "
         "scroll (290); the game cuts it\n"},
        {"narrow but long", "я " + letters(55),
         "t:1:3: too-wide: the word 'жжжжжжжжжжжжжжжжжжжжжжжж'... has 55 characters; the game cuts words longer "
         "than 49\n"},
        {"a backslash before a stress mark", "\\\xCC\x81" + letters(60),
         "t:1:1: too-wide: the word '\\?жжжжжжжжжжжжжжжжжжжжжж'... is 310 pixels wide, more than a line of the "
         "scroll (290); the game cuts it\n"},
    };
    for (const Case& c : cases) {
        TextChecker checker(text::TextEncoding::Utf8);
        checker.UseFont(font, game::TextArea::Scroll, false);
        std::vector<Finding> findings;
        ASSERT_TRUE(checker.Check(c.utf8, findings));
        ASSERT_TRUE(checker.Finish(findings));
        std::string tooWide;
        bool markup = false;
        for (const Finding& finding : findings) {
            if (finding.kind == FindingKind::TooWide)
                tooWide += FormatFinding("t", finding);
            markup |= finding.kind == FindingKind::Markup;
        }
        EXPECT_EQ(tooWide, c.expected) << c.name;
        EXPECT_FALSE(markup) << c.name << ": a character Windows-1251 lacks is undrawable, no code";
    }
}

} // namespace
} // namespace krlc::check
