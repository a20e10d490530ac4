// The markup scanner, recoding around the markup, and the check before a
// Cyrillic text goes into the Latin coding.
#include "game/strings/Markup.h"

#include "recoding/RecodeLines.h"

#include "Cp1251Literal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krlc::game {
namespace {

using krlc::test::Cp1251;
using K = MarkupKind;

struct SplitCase {
    std::string text;
    std::vector<MarkupPiece> markup;
};

TEST(Markup, FindsEachKindOfCode)
{
    const SplitCase kCases[] = {
        {"plain", {}},
        {"\\mMore", {{0, 2, K::ScrollEscape}}},
        {"a\\0b\\6", {{1, 2, K::ScrollEscape}, {4, 2, K::ScrollEscape}}},
        {"\\\\m", {{0, 2, K::ScrollEscape}}},   // the second backslash is the escaped one
        {"end\\", {{3, 1, K::ScrollEscape}}},
        {"a\nb", {{1, 1, K::LineBreak}}},
        {"@GS8", {{0, 4, K::Substitution}}},
        {"Hi @GI3C2!", {{3, 6, K::Substitution}}},
        {"@SS12C", {{0, 5, K::Substitution}}},  // 'C' needs a digit after it
        {"@GI3Cat", {{0, 4, K::Substitution}}},
        {"@GS,", {{0, 3, K::Substitution}}},    // two capitals make a code even without a number
        {"@@GS8", {{0, 2, K::LiteralAt}}},
        {"@Gs1 @G @ a@", {}},
        {"@\\m", {{1, 2, K::ScrollEscape}}},
    };
    for (const SplitCase& c : kCases) {
        EXPECT_EQ(FindMarkup(c.text), c.markup) << c.text;
    }
}

TEST(Markup, RecodesOnlyThePlainText)
{
    const auto latin = [](std::string_view cyrillic) {
        return RecodeLine(RecodeDirection::CyrillicToLatin, Cp1251(cyrillic));
    };
    const std::string cyrillic = Cp1251("Привет, @GS8!\\mНет\n@GI3C2 и @@ мы");
    const std::string expected = latin("Привет, ") + "@GS8" + latin("!") + "\\m" + latin("Нет") + "\n" +
                                 "@GI3C2" + latin(" и ") + "@@" + latin(" мы");
    EXPECT_EQ(RecodedOutsideMarkup(RecodeDirection::CyrillicToLatin, cyrillic), expected);
    EXPECT_EQ(RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, expected), cyrillic);

    // Latin codes stay Latin on the way to Cyrillic: \m is not \н, @GS8 not @GS8.
    std::string codes = "\\m\\p\\P@GS8";
    RecodeOutsideMarkup(RecodeDirection::LatinToCyrillic, codes);
    EXPECT_EQ(codes, "\\m\\p\\P@GS8");
}

struct CheckCase {
    const char* utf8;
    std::vector<std::pair<LatinCodingProblem, std::size_t>> findings; // problem, byte index
    std::vector<std::string> markup;                                 // per BrokenMarkup finding
};

TEST(Markup, FindsWhatRecodingToLatinWouldBreak)
{
    using P = LatinCodingProblem;
    const CheckCase kCases[] = {
        {"Ответ @GS8, \\m\\0 @@", {}, {}},
        {"\\н", {{P::BrokenMarkup, 1}}, {"\\m"}},
        {"\\Й", {{P::BrokenMarkup, 1}}, {"\\\xC9"}},
        {"@GS8Ответ", {{P::BrokenMarkup, 4}}, {"@GS80"}},  // О is coded 0
        {"@GS8Зина", {{P::BrokenMarkup, 4}}, {"@GS83"}},   // З is coded 3
        {"@GS8В1", {{P::BrokenMarkup, 4}}, {"@GS8C1"}},    // В is coded C
        {"@GS8 Ответ", {}, {}},
        {"@АБ", {{P::BrokenMarkup, 1}}, {"@AB"}},          // a new substitution
        {"@@АБ", {}, {}},
        {"@GS8О и @GS9О", {{P::BrokenMarkup, 4}, {P::BrokenMarkup, 12}}, {"@GS80", "@GS90"}},
        {"Йод", {{P::NoCode, 0}}, {}},
        {"«ёлка»", {{P::NoCode, 0}, {P::NoCode, 1}, {P::NoCode, 5}}, {}},
    };
    for (const CheckCase& c : kCases) {
        const std::vector<LatinCodingFinding> findings = CheckLatinCoding(Cp1251(c.utf8));
        ASSERT_EQ(findings.size(), c.findings.size()) << c.utf8;
        std::size_t markup = 0;
        for (std::size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].problem, c.findings[i].first) << c.utf8 << " #" << i;
            EXPECT_EQ(findings[i].index, c.findings[i].second) << c.utf8 << " #" << i;
            EXPECT_EQ(findings[i].byte, std::uint8_t(Cp1251(c.utf8)[findings[i].index])) << c.utf8;
            if (findings[i].problem == P::BrokenMarkup) {
                EXPECT_EQ(findings[i].markup, c.markup.at(markup++)) << c.utf8;
            }
            for (const char ch : findings[i].message)
                EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << findings[i].message;
        }
    }
}

// The program's strings: a printf directive is markup there, whole, and
// nowhere else; a '%' that starts none is plain text.
TEST(Markup, PrintfDirectivesAreMarkupInTheProgramsStrings)
{
    const SplitCase kCases[] = {
        {"%d", {{0, 2, K::PrintfDirective}}},
        {"Lv %-5.2ld!", {{3, 7, K::PrintfDirective}}},
        {"%*d%%%s", {{0, 3, K::PrintfDirective}, {3, 2, K::PrintfDirective}, {5, 2, K::PrintfDirective}}},
        {"%hhu %Fs %lld", {{0, 4, K::PrintfDirective}, {5, 3, K::PrintfDirective}, {9, 4, K::PrintfDirective}}},
        {"% d", {{0, 3, K::PrintfDirective}}},        // the space flag
        {"100%", {}},
        {"%5 %y %.", {}},
        {"\\%d", {{0, 2, K::ScrollEscape}}},           // the game's markup first, as the string file's
        {"@GS8%c", {{0, 4, K::Substitution}, {4, 2, K::PrintfDirective}}},
    };
    for (const SplitCase& c : kCases) {
        EXPECT_EQ(FindMarkup(c.text, MarkupSyntax::Program), c.markup) << c.text;
        for (const MarkupPiece& piece : FindMarkup(c.text))
            EXPECT_NE(piece.kind, K::PrintfDirective) << c.text << ": the string file has no printf directives";
    }

    // Never recoded, either way: %d is not %д, and a letter after '%' that
    // recoding would make a conversion is at fault.
    const std::string latin = "Qp. %d hg %s";
    EXPECT_EQ(RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, latin, MarkupSyntax::Program),
              Cp1251("Ур. %d из %s"));
    EXPECT_NE(RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, latin), Cp1251("Ур. %d из %s"));
    const std::vector<LatinCodingFinding> findings =
        CheckLatinCoding(Cp1251("100%д"), {}, MarkupSyntax::Program); // д is coded d: %d
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].problem, LatinCodingProblem::BrokenMarkup);
    EXPECT_EQ(findings[0].index, 4u);
    EXPECT_EQ(findings[0].markup, "%d");
    EXPECT_TRUE(CheckLatinCoding(Cp1251("100%д")).empty()) << "no directive in the string file";
}

// Bytes kept as they are (a dump's \xHH) are the game's already: never
// recoded, never at fault, and what they are when the markup is found. A
// letter beside them is still checked.
TEST(Markup, KeptBytesAreNeitherRecodedNorAtFault)
{
    using P = LatinCodingProblem;
    struct KeptCase {
        const char* utf8;
        std::vector<std::uint32_t> kept;
        std::vector<std::pair<LatinCodingProblem, std::size_t>> findings;
        std::string latin;
    };
    const KeptCase kCases[] = {
        {"а", {0}, {}, "\xE0"},                            // not 'Z'
        {"ба", {1}, {}, "a\xE0"},
        {"\\н", {1}, {}, "\\\xED"},                        // inside a code
        {"@ЖТ", {2}, {}, "@G\xD2"},                        // Т would be coded P: @GP
        {"@ЖТ", {}, {{P::BrokenMarkup, 1}}, "@GP"},        // ... as it does when not kept
        {"«а»", {1}, {{P::NoCode, 0}, {P::NoCode, 2}}, "\xAB\xE0\xBB"},
        {"@ЖS", {2}, {{P::BrokenMarkup, 1}}, "@GS"},       // Ж is still recoded into a code
        {"@GS8О", {4}, {}, "@GS8\xCE"},
    };
    for (const KeptCase& c : kCases) {
        const std::string cyrillic = Cp1251(c.utf8);
        const std::vector<LatinCodingFinding> findings = CheckLatinCoding(cyrillic, c.kept);
        ASSERT_EQ(findings.size(), c.findings.size()) << c.utf8;
        for (std::size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].problem, c.findings[i].first) << c.utf8 << " #" << i;
            EXPECT_EQ(findings[i].index, c.findings[i].second) << c.utf8 << " #" << i;
        }
        std::string latin = cyrillic;
        RecodeOutsideMarkup(RecodeDirection::CyrillicToLatin, latin, c.kept);
        EXPECT_EQ(latin, c.latin) << c.utf8;
    }
}

} // namespace
} // namespace krlc::game
