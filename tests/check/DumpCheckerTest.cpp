// The check of a string dump: what tells a dump from plain text, a clean
// translation that gives nothing, and real faults each at the dump's own line
// and column (escapes take two columns for one byte of the string).
#include "check/DumpChecker.h"

#include "Cp1251Literal.h"
#include "FiveWideFont.h"
#include "FontBytes.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace krlc::check {
namespace {

using test::Cp1251;

std::string Printed(const DumpCheckResult& result)
{
    std::string printed;
    for (const Finding& finding : result.findings)
        printed += FormatFinding("t", finding);
    if (result.error)
        printed += "fault " + std::to_string(result.error->where.line) + ":" +
                   std::to_string(result.error->where.column) + ": " + result.error->message + "\n";
    return printed;
}

TEST(LooksLikeDump, ByItsFirstLineThatIsNotBlank)
{
    struct Case {
        std::string name;
        std::string start;
        bool atEnd;
        std::optional<bool> expected;
        text::TextEncoding encoding = text::TextEncoding::Utf8;
    };
    const Case cases[] = {
        {"unpack's header", "strings.pak: 2 string blocks.\n\nblock: 0001; 1 strings.\n", false, true},
        {"a header naming another file", "STRINGS.PAK: 1 string block\r\n", false, true},
        {"a block line after blank lines", "\n \t\r\n\nblock: 0e01; 3 strings.\r\n0: x", false, true},
        {"a byte-order mark first", "\xEF\xBB\xBFstrings.pak: 1 string blocks.\n", false, true},
        {"the whole text one line", "block: 0001; 0 strings.", true, true},
        {"plain text", Cp1251("Привет\nblock: 0001; 1 strings.\n"), false, false, text::TextEncoding::Cp1251},
        {"a block line with a fault", "block: the gate\n", false, false},
        {"strings without a block line", "0: text\n1: more\n", false, false},
        {"the first line not ended yet", "strings.pak: 2 str", false, std::nullopt},
        {"nothing read yet", "", false, std::nullopt},
        {"part of a byte-order mark", "\xEF\xBB", false, std::nullopt},
        {"blank lines so far", "\n\r\n  \n", false, std::nullopt},
        {"an empty text", "", true, false},
        {"only blank lines", "\n\n", true, false},
        {"a first line too long for a dump's", std::string(70 * 1024, 'x'), false, false},
        {"blank lines beyond any dump's start", std::string(70 * 1024, '\n'), false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LooksLikeDump(c.start, c.encoding, c.atEnd), c.expected) << c.name;
}

// A translation the game shows as it is: Cyrillic, markup at either end of a
// string, escapes, the player's name, an item name, an empty string, spaces
// the game joins strings with, CR LF line ends and a byte-order mark.
const std::string_view CleanDump = "\xEF\xBB\xBF"
                                   "strings.pak: 2 string blocks.\r\n"
                                   "\r\n"
                                   "block: 0001; 6 strings.\r\n"
                                   "0: Ты видишь \r\n"
                                   "1:  и \r\n"
                                   "2: \\mСвиток гласит:\\nБерегись!\r\n"
                                   "3: \r\n"
                                   "4: @GS8 Имя, ты пришёл?\\n\\n\r\n"
                                   "5: Красный\\1 цвет, синий\\2\\m\r\n"
                                   "\r\n"
                                   "block: 0e01; 3 strings.\r\n"
                                   "0: меч&мечи\r\n"
                                   "1: @@, @SS1 и @GI2C1, 15 монет\r\n"
                                   "2: Привет, @GS8.\\pДалее\\P\r\n";

TEST(CheckDump, ACleanTranslationGivesNoFinding)
{
    // "пришёл" has ё, which the game lacks: the one real finding.
    const std::string expected = "t:8:21: no-code: 'ё' (byte 0xB8) has no code in the Latin coding; the game "
                                 "shows '?'; --fold writes 'е'\n";
    const game::GameFont font = FiveWideFont();
    for (const StringCheck& how : {StringCheck{}, StringCheck{&font, game::TextArea::Scroll, false},
                                   StringCheck{&font, game::TextArea::Conversation, false}}) {
        EXPECT_EQ(Printed(CheckDump(CleanDump, text::TextEncoding::Utf8, how)), expected);
        const std::string cp1251 = Cp1251(CleanDump.substr(3));
        EXPECT_EQ(Printed(CheckDump(cp1251, text::TextEncoding::Cp1251, how)), expected);
        // Without the ё, nothing at all.
        std::string fixed(CleanDump);
        fixed.replace(fixed.find("ё"), 2, "е");
        EXPECT_EQ(Printed(CheckDump(fixed, text::TextEncoding::Utf8, how)), "");
    }
}

TEST(CheckDump, FaultsStandWhereTheDumpHasThem)
{
    // Line 4: Ё; a tab written \t (column 8, its byte is one of the string);
    // \\ then н: one backslash in the string, so \н, which would read as \m.
    // Line 5: @GS8 and a letter coded as a digit; Latin letters; a CR written \r.
    // Line 6: a digit the game reads as a letter; a character Windows-1251 lacks.
    // Line 7: a string number that skips one, as pack words it.
    const std::string dump = "strings.pak: 1 string blocks.\n"
                             "\n"
                             "block: 0001; 4 strings.\n"
                             "0: Ёлка\\tи\\\\н\n"
                             "1: @GS8Ответ OK\\r\n"
                             "2: 3 мешка ✓\n"
                             "4: конец\n";
    const std::string expected =
        "t:4:4: no-code: 'Ё' (byte 0xA8) has no code in the Latin coding; the game shows '?'; --fold writes 'Е'\n"
        "t:4:8: undrawable: tab (byte 0x09) is not drawn by the game\n"
        "t:4:13: markup: 'н' (byte 0xED) would change the game's markup: recoded, the game reads the code '\\m'\n"
        "t:5:8: markup: 'О' (byte 0xCE) would change the game's markup: recoded, the game reads the code '@GS80'\n"
        "t:5:14: ambiguous: 'O' (byte 0x4F) reads as 'С' in the game; to-cyrillic makes it 'С'\n"
        "t:5:15: ambiguous: 'K' (byte 0x4B) reads as 'М' in the game; to-cyrillic makes it 'М'\n"
        "t:5:16: undrawable: control character (byte 0x0D) is not drawn by the game\n"
        "t:6:4: ambiguous: '3' (byte 0x33) reads as 'З' in the game; to-cyrillic makes it 'З'\n"
        "t:6:12: undrawable: '✓' (U+2713) is not in Windows-1251 and not drawn by the game\n"
        "t:7:1: layout: string 4 skips string 3\n";
    EXPECT_EQ(Printed(CheckDump(dump, text::TextEncoding::Utf8, {})), expected);
}

TEST(CheckDump, BytesWrittenAsTheyAreAreFoundAsPackWarnsOfThem)
{
    // \xE0 is the game file's byte 0xE0, never recoded: not the letter 'а'
    // (which is clean), but a byte the game shows as '?'. After the game's
    // backslash it is no code; a kept ASCII byte is what the game gets.
    const std::string dump = "block: 0001; 3 strings.\n"
                             "0: \\xE0а\n"
                             "1: \\\\\\xED\n"
                             "2: \\x5Aб\n";
    const std::string expected =
        "t:2:4: undrawable: \\xE0 packs byte 0xE0 as it is: the game would show '?'\n"
        "t:3:6: undrawable: \\xED packs byte 0xED as it is: after the backslash, no code the game knows\n";
    EXPECT_EQ(Printed(CheckDump(dump, text::TextEncoding::Utf8, {})), expected);
}

TEST(CheckDump, EachStringIsLaidOutWholeWithItsLineBreaks)
{
    const game::GameFont font = FiveWideFont();
    const StringCheck conversation{&font, game::TextArea::Conversation, false};
    // 40 letters of 5 pixels: 200, more than the conversation's 160. After
    // \n the word starts a line of its own; \m and \1 take no width.
    std::string longWord;
    for (int i = 0; i < 40; ++i)
        longWord += "д";
    const std::string dump = "block: 0001; 2 strings.\n"
                             "0: \\mКоротко.\\n" + longWord + " и всё\n"
                             "1: \\1Слово\\2 и слово, и ещё " + longWord + "\n";
    EXPECT_EQ(Printed(CheckDump(dump, text::TextEncoding::Utf8, conversation)),
              "t:2:16: too-wide: the word 'дддддддддддддддддддддддд'... is 200 pixels wide, more than a line of the "
              "conversation (160); the game cuts it\n"
              "t:2:61: no-code: 'ё' (byte 0xB8) has no code in the Latin coding; the game shows '?'; --fold writes "
              "'е'\n"
              "t:3:27: no-code: 'ё' (byte 0xB8) has no code in the Latin coding; the game shows '?'; --fold writes "
              "'е'\n"
              "t:3:29: too-wide: the word 'дддддддддддддддддддддддд'... is 200 pixels wide, more than a line of the "
              "conversation (160); the game cuts it\n");

    // As the game gets it (--raw): the font's findings only, and a byte drawn as '?'.
    const StringCheck raw{&font, game::TextArea::Scroll, true};
    EXPECT_EQ(Printed(CheckDump("block: 0001; 1 strings.\n0: You see\\t\\mOK\n", text::TextEncoding::Cp1251, raw)),
              "t:2:11: no-glyph: tab (byte 0x09) is drawn as '?' by the game\n");
}

// Where the game shows it, each string is judged in its own place: a block of
// the conversations in the panel (160), a block of the scroll in the scroll
// (290); and whole, in pack's words, past the 511 characters the game keeps.
TEST(CheckDump, WithTheGameFontsEachBlockIsJudgedWhereTheGameShowsIt)
{
    GameFonts fonts;
    fonts.fonts.emplace_back("FONT5X6P.SYS", FiveWideFont());
    std::string word; // 40 letters of 5 pixels: 200
    for (int i = 0; i < 40; ++i)
        word += "д";
    std::string longString;
    for (int i = 0; i < 70; ++i)
        longString += "и слово ";
    const std::string dump = "block: 0001; 2 strings.\n0: " + word + "\n1: " + longString + "\n\n"
                             "block: 0e00; 1 strings.\n0: " + word + "\n";
    EXPECT_EQ(Printed(CheckDump(dump, text::TextEncoding::Utf8, {}, &fonts)),
              "t:3:515: too-long: the string has 560 characters; the game shows at most 511\n"
              "t:6:4: too-wide: the word 'дддддддддддддддддддддддд'... is 200 pixels wide, more than a line of the "
              "conversation panel, 160 pixels; the game cuts it\n");
    EXPECT_EQ(Printed(CheckDump(dump, text::TextEncoding::Utf8, {})), "");
}

TEST(CheckDump, InvalidUtf8ChecksNothingAndSaysWhere)
{
    // Lines end at LF only, as the dump reader counts them: a raw CR inside a
    // line is part of it.
    EXPECT_EQ(Printed(CheckDump("block: 0001; 1 strings.\n0: a\rb \xD0\n", text::TextEncoding::Utf8, {})),
              "fault 2:8: invalid UTF-8: sequence 0xD0 is cut short by 0x0A\n");
}

} // namespace
} // namespace krlc::check
