// The streaming recoder against whole-text results, cut at every place.
#include "text/StreamRecoder.h"

#include "text/Fold.h"

#include "Cp1251Literal.h"
#include "recoding/BulkRecode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace krlc::text {
namespace {

using test::Cp1251;

// Output and error are compared together, so a test also pins down what was written before a
// fault.
struct Recoded {
    std::string output;
    std::string error; // "LINE:COLUMN: message", or empty

    friend bool operator==(const Recoded&, const Recoded&) = default;
};

// Found by GoogleTest when a comparison fails; PrintToString escapes the Windows-1251 bytes that a
// UTF-8 terminal could not show.
void PrintTo(const Recoded& r, std::ostream* os)
{
    *os << testing::PrintToString(r.output) << " / " << (r.error.empty() ? "no error" : r.error);
}

// Stops at the first piece that fails and calls Finish only if none did. Finish matters for input
// ending inside a character, which no single piece can tell from one still to be continued.
Recoded RecodePieces(const RecodeSettings& settings, const std::vector<std::string_view>& pieces)
{
    StreamRecoder recoder(settings);
    Recoded result;
    bool ok = true;
    for (std::string_view piece : pieces)
        if (!(ok = recoder.Recode(piece, result.output)))
            break;
    if (ok)
        ok = recoder.Finish();
    if (!ok)
        result.error = std::to_string(recoder.Error().where.line) + ":" +
                       std::to_string(recoder.Error().where.column) + ": " + recoder.Error().message;
    return result;
}

// The result may not depend on where the input is cut, be it inside a UTF-8 sequence, a byte-order
// mark or a CR LF pair.
void ExpectInEveryPiecing(const RecodeSettings& settings, std::string_view input, const Recoded& expected)
{
    EXPECT_EQ(RecodePieces(settings, {input}), expected);
    // Both ends are included, so an empty first or last piece is tried too: 3 bytes of input give
    // 4 cuts.
    for (std::size_t cut = 0; cut <= input.size(); ++cut)
        EXPECT_EQ(RecodePieces(settings, {input.substr(0, cut), input.substr(cut)}), expected)
            << "cut at " << cut;
    // Single bytes split each longer sequence at all its places at once, which two pieces cannot
    // do.
    std::vector<std::string_view> single;
    for (std::size_t i = 0; i < input.size(); ++i)
        single.push_back(input.substr(i, 1));
    EXPECT_EQ(RecodePieces(settings, single), expected) << "byte by byte";
}

constexpr auto ToLatin = RecodeDirection::CyrillicToLatin;
constexpr auto ToCyrillic = RecodeDirection::LatinToCyrillic;
constexpr auto Cp = TextEncoding::Cp1251;
constexpr auto Utf8 = TextEncoding::Utf8;

TEST(StreamRecoder, RecodesLikeTheWholeText)
{
    struct Case {
        RecodeSettings settings;
        std::string input;
        Recoded expected;
    };
    // The digits make the two directions differ: "30" stays as it is on the way to Latin, but on
    // the way to Cyrillic 3 and 0 are read as the letters З and О.
    const std::string utf8Hello = "Привет, мир!\r\nДом 30";
    const Case cases[] = {
        {{ToLatin, Cp, false}, Cp1251(utf8Hello), {"Mphber, lhp!\r\nEnl 30", ""}},
        {{ToLatin, Utf8, false}, utf8Hello, {"Mphber, lhp!\r\nEnl 30", ""}},
        {{ToLatin, Utf8, false}, "\xEF\xBB\xBF" + utf8Hello, {"Mphber, lhp!\r\nEnl 30", ""}},
        {{ToCyrillic, Cp, false}, "Mphber, lhp!\r\nEnl 30", {Cp1251("Привет, мир!\r\nДом ЗО"), ""}},
        {{ToCyrillic, Utf8, false}, "Mphber, lhp!\r\nEnl 30", {"Привет, мир!\r\nДом ЗО", ""}},
        // Without --fold, the bytes that fold would touch pass unchanged.
        {{ToLatin, Cp, false}, Cp1251("Ёж «…»"), {Cp1251("Ё") + "f " + Cp1251("«…»"), ""}},
        {{ToLatin, Cp, true}, Cp1251("Ёж «…» Й\u00a0Ъ‘’"), {"Ff \"...\" H z" + Cp1251("‘’"), ""}},
        {{ToLatin, Utf8, true}, "Ёж «…» Й\u00a0Ъ‘’", {"Ff \"...\" H z" + Cp1251("‘’"), ""}},
        // A byte-order mark is only dropped from UTF-8 input, and only at the start.
        {{ToLatin, Cp, false}, "\xEF\xBB\xBF", {"o\xBB\xBF", ""}},
        {{ToLatin, Utf8, false}, "a\xEF\xBB\xBF", {"a", "1:2: invisible character U+FEFF is not in Windows-1251"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        ExpectInEveryPiecing(c.settings, c.input, c.expected);
    }
}

// Folding may lengthen text counted in Windows-1251 bytes, but not beyond its UTF-8 form: "…" is
// one byte there, three in UTF-8, and folds to the three bytes "...".
TEST(StreamRecoder, FoldedFormsFitInTheSpaceOfTheirUtf8Forms)
{
    for (const FoldRule& rule : FoldRules)
        EXPECT_LE(rule.to.size(), EncodeUtf8(windows1251::ToUnicode(rule.from)).size()) << int(rule.from);
}

TEST(StreamRecoder, Utf8FaultsNameLineAndColumnAndKeepWhatCameBefore)
{
    struct Case {
        std::string input;
        Recoded expected;
    };
    const Case cases[] = {
        {"ab\ncd✓e", {"ab\ncd", "2:3: '✓' (U+2713) is not in Windows-1251"}},
        {"a\r\n\r\n😀", {"a\r\n\r\n", "3:1: '😀' (U+1F600) is not in Windows-1251"}},
        {"a\rb\n\rё€x\x80", {"a\rb\n\r\xB8\x88x", "4:4: invalid UTF-8: byte 0x80 cannot start a character"}},
        {"\xEF\xBB\xBF\xE2\x82", {"", "1:1: invalid UTF-8: sequence 0xE2 0x82 is cut short by the end of the input"}},
        {"ёёё\xC0\x80", {"\xB8\xB8\xB8", "1:4: invalid UTF-8: byte 0xC0 cannot start a character"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ExpectInEveryPiecing({ToLatin, Utf8, false}, c.input, c.expected);
    }
}

TEST(StreamRecoder, EveryByteOfWindows1251PassesTheCorePathsUnchanged)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    // RecodeBytes over the whole text is the reference here; the cuts must not change a byte of
    // it.
    for (auto direction : {ToLatin, ToCyrillic}) {
        std::string expected(all.size(), '\0');
        RecodeBytes(direction, all.data(), expected.data(), all.size());
        ExpectInEveryPiecing({direction, Cp, false}, all, {expected, ""});
    }
}

TEST(StreamRecoder, UnicodeOutputMatchesTheCLibrarysCodec)
{
    // A fixed seed, so each run tests the same bytes and a failure can be repeated.
    std::mt19937 random(7);
    std::string latin(5000, '\0');
    for (char& c : latin) {
        c = char(random());
        if (c == '\x98') // the one byte the C library's codec does not know
            c = 'x';
    }
    std::string cyrillic(latin.size(), '\0');
    RecodeBytes(ToCyrillic, latin.data(), cyrillic.data(), latin.size());
    EXPECT_EQ(RecodePieces({ToCyrillic, Utf8, false}, {latin}).output, test::Utf8(cyrillic));

    // And back: the same text as UTF-8 input gives the Latin bytes again,
    // except where the original held a Latin-coding character.
    std::string expected(cyrillic.size(), '\0');
    // The expected text is recoded from `cyrillic` and not taken from `latin`, since the way there
    // and back need not restore each byte.
    RecodeBytes(ToLatin, cyrillic.data(), expected.data(), cyrillic.size());
    EXPECT_EQ(RecodePieces({ToLatin, Utf8, false}, {test::Utf8(cyrillic)}), (Recoded{expected, ""}));
    // The byte left out above is checked by itself: it becomes U+0098, which is 0xC2 0x98 in
    // UTF-8.
    EXPECT_EQ(RecodePieces({ToCyrillic, Utf8, false}, {"\x98"}).output, "\xC2\x98");
}

} // namespace
} // namespace krlc::text
