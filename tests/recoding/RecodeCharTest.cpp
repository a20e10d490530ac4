// RecodeChar against a reference typed letter by letter, independent of the
// rule lists.
#include "recoding/RecodeRules.h"

#include "Cp1251Literal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace krlc {
namespace {

using test::Cp1251;

// Windows-1251 letter -> game character.
const std::map<int, int> kLetters = {
    {0xC0, 'A'}, {0xC1, 'B'}, {0xC2, 'C'}, {0xC3, 'D'}, {0xC4, 'E'}, {0xC5, 'F'},
    {0xC6, 'G'}, {0xC7, '3'}, {0xC8, 'H'}, {0xCA, 'I'}, {0xCB, 'J'}, {0xCC, 'K'},
    {0xCD, 'L'}, {0xCE, '0'}, {0xCF, 'M'}, {0xD0, 'N'}, {0xD1, 'O'}, {0xD2, 'P'},
    {0xD3, 'Q'}, {0xD4, 'R'}, {0xD5, 'S'}, {0xD6, 'T'}, {0xD7, '4'}, {0xD8, 'U'},
    {0xD9, 'V'}, {0xDD, 'W'}, {0xDE, 'X'}, {0xDF, 'Y'},
    {0xE0, 'Z'}, {0xE1, 'a'}, {0xE2, 'b'}, {0xE3, 'c'}, {0xE4, 'd'}, {0xE5, 'e'},
    {0xE6, 'f'}, {0xE7, 'g'}, {0xE8, 'h'}, {0xE9, 'i'}, {0xEA, 'j'}, {0xEB, 'k'},
    {0xEC, 'l'}, {0xED, 'm'}, {0xEE, 'n'}, {0xEF, 'o'}, {0xF0, 'p'}, {0xF1, 'q'},
    {0xF2, 'r'}, {0xF3, 's'}, {0xF4, 't'}, {0xF5, 'u'}, {0xF6, 'v'}, {0xF7, 'w'},
    {0xF8, 'x'}, {0xF9, 'y'}, {0xFA, 'z'}, {0xFB, '\''}, {0xFC, '('}, {0xFD, ')'},
    {0xFE, '*'}, {0xFF, '`'},
};

// Swaps keys and values. emplace keeps the first entry for a repeated value, so a duplicate target
// in the table would show up as a smaller result.
std::map<int, int> Inverted(const std::map<int, int>& m)
{
    std::map<int, int> inverse;
    for (const auto& [from, to] : m)
        inverse.emplace(to, from);
    return inverse;
}

std::string Recode(RecodeDirection direction, const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = char(RecodeChar(direction, std::uint8_t(c)));
    return out;
}

// Walks all 256 byte values and expects a value missing from the relevant map to come back
// unchanged.
TEST(RecodeChar, AllValuesMatchTheLetterTable)
{
    ASSERT_EQ(kLetters.size(), 60u);
    const std::map<int, int> latin = Inverted(kLetters);
    // A size of 60 after inversion proves that no two letters share a game character, without
    // which the way back would be ambiguous.
    ASSERT_EQ(latin.size(), 60u);
    int unchanged = 0;
    for (int v = 0; v < 256; ++v) {
        const auto toLatin = kLetters.find(v);
        const auto toCyrillic = latin.find(v);
        const int expectedLatin = toLatin == kLetters.end() ? v : toLatin->second;
        const int expectedCyrillic = toCyrillic == latin.end() ? v : toCyrillic->second;
        EXPECT_EQ(RecodeChar(RecodeDirection::CyrillicToLatin, std::uint8_t(v)), expectedLatin) << v;
        EXPECT_EQ(RecodeChar(RecodeDirection::LatinToCyrillic, std::uint8_t(v)), expectedCyrillic) << v;
        // Counts values that neither direction changes. The 60 letters all lie at 0xC0 or above
        // and their 60 targets are ASCII, so the sets don't overlap and 256 - 120 = 136 remain.
        unchanged += (expectedLatin == v && expectedCyrillic == v);
    }
    EXPECT_EQ(unchanged, 136);
}

TEST(RecodeChar, UncodedLettersAndControlsStay)
{
    // These values must be a source in neither direction. The digits 1, 2, 5 and 9 are here, but
    // 0, 3 and 4 are not, since they turn into letters on the way to Cyrillic.
    for (int v : {0xC9, 0xDA, 0xDB, 0xDC, 0xA8, 0xB8, 0, 10, 13, 0x20, 0x31, 0x32, 0x35, 0x39, 0x80, 0xBF}) {
        EXPECT_EQ(RecodeChar(RecodeDirection::CyrillicToLatin, std::uint8_t(v)), v) << v;
        EXPECT_EQ(RecodeChar(RecodeDirection::LatinToCyrillic, std::uint8_t(v)), v) << v;
    }
    // й, ъ, ы, ь are coded although their capitals are not.
    EXPECT_EQ(RecodeChar(RecodeDirection::CyrillicToLatin, 0xE9), 'i');
    EXPECT_EQ(RecodeChar(RecodeDirection::CyrillicToLatin, 0xFA), 'z');
    EXPECT_EQ(RecodeChar(RecodeDirection::CyrillicToLatin, 0xFB), '\'');
    EXPECT_EQ(RecodeChar(RecodeDirection::CyrillicToLatin, 0xFC), '(');
    EXPECT_EQ(RecodeChar(RecodeDirection::CyrillicToLatin, 0xFF), '`');
    EXPECT_EQ(RecodeChar(RecodeDirection::LatinToCyrillic, '`'), 0xFF);
}

// Ties the lookup tables to the rule lists entry by entry, so a change to one that alters a result
// without the other fails here.
TEST(RecodeChar, TableEqualsTheRuleListsAppliedInOrder)
{
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(CyrillicToLatinTable[v], ApplyRules(CyrillicToLatinRules, std::uint8_t(v)));
        EXPECT_EQ(LatinToCyrillicTable[v], ApplyRules(LatinToCyrillicRules, std::uint8_t(v)));
    }
}

// The fields are literals that pass through Cp1251 before use. back is the result of recoding
// latin to Cyrillic, and it need not equal line.
struct WorkedExample {
    const char* line;
    const char* latin;
    const char* back;
};

TEST(RecodeChar, WorkedExamples)
{
    // The second and third rows show what is lost: the digits in "30" survive the first pass but
    // return as the letters З and О, and "Hello", untouched at first, comes back as "Иеммп".
    const WorkedExample examples[] = {
        {"Привет, мир!", "Mphber, lhp!", "Привет, мир!"},
        {"Дом 30", "Enl 30", "Дом ЗО"},
        {"Hello", "Hello", "Иеммп"},
        {"ЙЪЫЬЁё", "ЙЪЫЬЁё", "ЙЪЫЬЁё"},
    };
    for (const auto& example : examples) {
        const std::string latin = Recode(RecodeDirection::CyrillicToLatin, Cp1251(example.line));
        EXPECT_EQ(latin, Cp1251(example.latin)) << example.line;
        // Starts from the computed latin rather than example.latin, so a failure in the first step
        // can make this check fail too.
        EXPECT_EQ(Recode(RecodeDirection::LatinToCyrillic, latin), Cp1251(example.back)) << example.line;
    }
}

// Holds because no output of a direction is also one of its sources: 0xC0 becomes 'A', and 'A'
// stays 'A' on a second pass to Latin.
TEST(RecodeChar, SameDirectionTwiceChangesNothingMore)
{
    for (auto direction : {RecodeDirection::CyrillicToLatin, RecodeDirection::LatinToCyrillic})
        for (int v = 0; v < 256; ++v) {
            const auto once = RecodeChar(direction, std::uint8_t(v));
            EXPECT_EQ(RecodeChar(direction, once), once) << v;
        }
}

// There and back gives a value back exactly when it is not in the source set
// of the way back.
TEST(RecodeChar, RoundTripsExactlyOutsideTheOtherSourceSet)
{
    const std::map<int, int> latin = Inverted(kLetters);
    for (int v = 0; v < 256; ++v) {
        const auto c2l = RecodeChar(RecodeDirection::CyrillicToLatin, std::uint8_t(v));
        const auto l2c = RecodeChar(RecodeDirection::LatinToCyrillic, std::uint8_t(v));
        // For 0xC0 the trip goes to 'A' and back to 0xC0. For 'A' the first step changes nothing
        // and the second yields 0xC0, so the value is lost, as its presence in latin predicts.
        EXPECT_EQ(RecodeChar(RecodeDirection::LatinToCyrillic, c2l) == v, !latin.count(v)) << v;
        // The mirror case: 'A' returns through 0xC0, while 0xC0 stays put on the first step and
        // ends as 'A'.
        EXPECT_EQ(RecodeChar(RecodeDirection::CyrillicToLatin, l2c) == v, !kLetters.count(v)) << v;
    }
}

} // namespace
} // namespace krlc
