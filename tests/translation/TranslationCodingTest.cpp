// A translation coded for the game's file.
#include "translation/TranslationCoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krlc::translation {
namespace {

// A translation as the game's file gets it, and what pack --po refuses in it:
// each fault at the byte of the UTF-8 text it is about, named as check names it.
TEST(CodedTranslations, TheGamesBytesOrEveryFault)
{
    struct Fault {
        std::size_t offset;
        check::FindingKind kind;
        std::string message;
    };
    struct Case {
        std::string translation;
        bool fold;
        std::string bytes; // when there is no fault
        std::vector<Fault> faults;
    };
    const std::string endsString = "'|' inside a string: the game ends the string there";
    const std::string tooLong = std::string(300, 'a') + " " + std::string(300, 'b');
    const Case cases[] = {
        {"Привет, @GS8!\n\\m", false, "Mphber, @GS8!\n\\m", {}},
        {"я", false, "`", {}}, // 0xFF in Windows-1251: coded, it is no string end
        {"Ёж", false, "",
         {{0, check::FindingKind::NoCode,
           "'Ё' (byte 0xA8) has no code in the Latin coding; the game shows '?'; --fold writes 'Е'"}}},
        {"Ёж", true, "Ff", {}},
        {"да|нет", false, "", {{4, check::FindingKind::Undrawable, endsString}}},
        {"a|b|c", false, "", {{1, check::FindingKind::Undrawable, endsString}}}, // the first only, as the writer does
        {"да \u2713", false, "",
         {{5, check::FindingKind::Undrawable, "'\u2713' (U+2713) is not in Windows-1251 and not drawn by the game"}}},
        {"\\нет", false, "",
         {{1, check::FindingKind::Markup,
           "'н' (byte 0xED) would change the game's markup: recoded, the game reads the code '\\m'"}}},
        {std::string(511, 'x'), false, std::string(511, 'x'), {}},
        {tooLong, false, "",
         {{511, check::FindingKind::TooLong, "the string has 601 characters; the game shows at most 511"}}},
        // Folding can make a string longer: '…' becomes three dots.
        {std::string(509, 'x') + "\u2026", true, "",
         {{509, check::FindingKind::TooLong, "the string has 512 characters; the game shows at most 511"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.translation.substr(0, 40) + (c.fold ? " (folded)" : ""));
        po::PoString translation;
        translation.text = c.translation;
        translation.runs = {{0, {7, 8}}}; // the whole text on one line from column 8
        const CodedTranslation coded = CodeTranslation(translation, c.fold);
        if (c.faults.empty()) {
            EXPECT_EQ(coded.bytes, c.bytes);
        }
        ASSERT_EQ(coded.faults.size(), c.faults.size());
        for (std::size_t i = 0; i < c.faults.size(); ++i) {
            EXPECT_EQ(coded.faults[i].where, translation.PlaceOf(c.faults[i].offset)) << i;
            EXPECT_EQ(coded.faults[i].kind, c.faults[i].kind) << i;
            EXPECT_EQ(coded.faults[i].message, c.faults[i].message) << i;
        }
    }
}

} // namespace
} // namespace krlc::translation
