// A translation coded for the game's file.
#include "translation/TranslationCoding.h"
#include "translation/CatalogueText.h"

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
        std::vector<Fault> warnings = {}; // packed as it is, as pack packs it from a dump: the game shows '?'
    };
    const std::string keptE0 = "\\xE0 packs byte 0xE0 as it is: the game would show '?'";
    const std::string endsString = "'|' inside a string: the game ends the string there";
    const std::string tooLong = std::string(300, 'a') + " " + std::string(300, 'b');
    const Case cases[] = {
        {"Привет, @GS8!\n\\m", false, "Mphber, @GS8!\n\\m", {}},
        {"я", false, "`", {}}, // 0xFF in Windows-1251: coded, it is no string end
        {"Ёж", false, "\xA8" "f", {},
         {{0, check::FindingKind::NoCode,
           "'Ё' (byte 0xA8) has no code in the Latin coding; the game shows '?'; --fold writes 'Е'"}}},
        // A byte written \xHH is the game's already: kept, never recoded or folded.
        {"а\\xE0а", false, "Z\xE0Z", {}, {{2, check::FindingKind::Undrawable, keptE0}}},
        {"\\xC0\\xc1\\xC2", true, "\xC0\xC1\xC2", {},
         {{0, check::FindingKind::Undrawable, "\\xC0 packs byte 0xC0 as it is: the game would show '?'"},
          {4, check::FindingKind::Undrawable, "\\xC1 packs byte 0xC1 as it is: the game would show '?'"},
          {8, check::FindingKind::Undrawable, "\\xC2 packs byte 0xC2 as it is: the game would show '?'"}}},
        {"\\xA8", true, "\xA8", {},
         {{0, check::FindingKind::Undrawable, "\\xA8 packs byte 0xA8 as it is: the game would show '?'"}}},
        {"\\\\\\xED", false, "\\\xED", {},
         {{2, check::FindingKind::Undrawable,
           "\\xED packs byte 0xED as it is: after the backslash, no code the game knows"}}},
        {"\\\\xE0 \\x41", false, "\\xE0 A", {}}, // a doubled backslash before text; \x41 an ASCII byte
        {"да\\x7C", false, "", {{4, check::FindingKind::Undrawable, endsString}}},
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
        for (const auto& [found, expected] : {std::pair(&coded.faults, &c.faults), std::pair(&coded.warnings, &c.warnings)}) {
            ASSERT_EQ(found->size(), expected->size());
            for (std::size_t i = 0; i < expected->size(); ++i) {
                EXPECT_EQ((*found)[i].where, translation.PlaceOf((*expected)[i].offset)) << i;
                EXPECT_EQ((*found)[i].kind, (*expected)[i].kind) << i;
                EXPECT_EQ((*found)[i].message, (*expected)[i].message) << i;
            }
        }
    }
}

// Every string of a few bytes, each of them kept or not, comes back from its
// catalogue text byte for byte, with the same bytes kept: backslashes, text
// that looks like an escape, a kept byte right after a backslash.
TEST(CatalogueTexts, ComeBackByteForByteWithTheBytesKept)
{
    const std::string alphabet = std::string("\\xE0A\x04", 6) + "\xE0\xC9";
    std::size_t strings = 0;
    for (std::size_t length = 0; length <= 4; ++length) {
        std::size_t count = 1;
        for (std::size_t i = 0; i < length; ++i)
            count *= alphabet.size();
        for (std::size_t n = 0; n < count; ++n) {
            std::string bytes;
            for (std::size_t i = 0, rest = n; i < length; ++i, rest /= alphabet.size())
                bytes += alphabet[rest % alphabet.size()];
            for (std::uint32_t mask = 0; mask < (1u << length); ++mask) {
                std::vector<std::uint32_t> kept;
                for (std::uint32_t i = 0; i < length; ++i)
                    if (mask & (1u << i))
                        kept.push_back(i);
                const std::string text = CatalogueText(bytes, kept);
                const Cp1251Text back = ToCp1251(text, [](char32_t, std::size_t) { ADD_FAILURE(); });
                ASSERT_EQ(back.bytes, bytes) << text;
                ASSERT_EQ(back.kept, kept) << text;
                ++strings;
            }
        }
    }
    EXPECT_EQ(strings, 69905u); // 16 to the power of 0 to 4
    // Without a kept byte or a backslash before "x" and two hex digits, the text is as it was.
    EXPECT_EQ(CatalogueText("\\m\x04\xE0 \\xg \\"), "\\m\u2404а \\xg \\");
    EXPECT_EQ(CatalogueText("\\x41"), "\\\\x41");
}

} // namespace
} // namespace krlc::translation
