/*
 * Feeds hand-built font files to ReadGameFont and checks either the fault and message it refuses
 * them with or the GameFont it returns. The bytes come from the FontBytes helpers, so each test
 * controls the header fields, the number of records and the widths. An accepted font is then asked
 * for bitmaps and advances by byte value, which covers the space, the bytes drawn as '?' and the
 * codes past the last record.
 */
#include "FontBytes.h"

#include "game/font/GameFont.h"

#include <gtest/gtest.h>

#include <vector>

namespace krlc::game {
namespace {

using test::FontFile;
using test::FontHeader;
using test::TestGlyph;
using test::U16;

// One malformed file with the fault it must give. The message is only a fragment, looked up inside
// the full text, so wording around it may change freely.
struct Refusal {
    const char* name;
    std::string bytes;
    FontFault fault;
    const char* message;
};

TEST(GameFontTest, RefusesWhatIsNotAFont)
{
    const std::string header5x6 = FontHeader(6, 4, 6, 1); // records of 7 bytes
    // The other header fields are kept consistent so that the intended check is the one that
    // fires. A zero height comes with a bitmap size of 0 = 1 x 0, and the record of 34 bytes has a
    // correct bitmap of 3 x 11 = 33. For 256 x 256 the product is 65536, which is 0 in 16 bits, so
    // a truncated product would wrongly match the bitmap size of 0.
    const std::vector<Refusal> cases{
        {"empty", "", FontFault::TooShort, "0 bytes, fewer than the 12 of the header"},
        {"eleven bytes", header5x6.substr(0, 11), FontFault::TooShort, "11 bytes, fewer than the 12"},
        {"zero height", FontHeader(0, 4, 0, 1) + std::string(7, '\0'), FontFault::ZeroHeight,
         "the height is 0"},
        {"zero row size", FontHeader(0, 4, 6, 0) + std::string(7, '\0'), FontFault::ZeroRowSize,
         "the row size is 0 bytes"},
        {"bitmap not rows x height", FontHeader(5, 4, 6, 1) + std::string(6, '\0'),
         FontFault::BitmapSizeMismatch, "a bitmap of 5 bytes is not 1 byte per row x 6 rows"},
        {"product overflowing 16 bits", FontHeader(0, 4, 256, 256), FontFault::BitmapSizeMismatch,
         "a bitmap of 0 bytes is not 256 bytes per row x 256 rows"},
        {"record of 34 bytes", FontHeader(33, 4, 11, 3) + std::string(34, '\0'), FontFault::RecordTooLarge,
         "records of 34 bytes (the bitmap and the width byte) are larger than 33"},
        {"header alone", header5x6, FontFault::NoRecord, "no character record after the header"},
        {"half a record", header5x6 + std::string(3, '\0'), FontFault::PartialRecord,
         "3 bytes after the header are not whole records of 7 bytes (0 records and 3 bytes over)"},
        {"a byte over", header5x6 + std::string(2 * 7 + 1, '\0'), FontFault::PartialRecord,
         "15 bytes after the header are not whole records of 7 bytes (2 records and 1 byte over)"},
        {"a byte short", header5x6 + std::string(97 * 7 - 1, '\0'), FontFault::PartialRecord,
         "(96 records and 6 bytes over)"},
    };
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        const FontReadResult result = ReadGameFont(refusal.bytes);
        // A fatal check, because the lines below dereference the error; a failure here also ends
        // the remaining cases.
        ASSERT_TRUE(result.error.has_value());
        EXPECT_FALSE(result.font.has_value());
        EXPECT_EQ(result.error->fault, refusal.fault);
        EXPECT_NE(result.error->message.find(refusal.message), std::string::npos) << result.error->message;
    }
}

TEST(GameFontTest, TakesTheLargestRecordAndIgnoresTheFieldsTheGameIgnores)
{
    // 4 bytes x 8 rows + the width = 33 bytes; a leading 7 and a maximum width of 0.
    const std::string bytes = U16(7) + U16(32) + U16(3) + U16(8) + U16(4) + U16(0) + std::string(33, '\x01');
    const FontReadResult result = ReadGameFont(bytes);
    ASSERT_TRUE(result.font.has_value()) << result.error->message;
    EXPECT_EQ(result.font->RecordCount(), 1u);
    // The bitmap width follows from the row size, 4 bytes x 8 pixels = 32, and not from the
    // maximum width of 0 in the header.
    EXPECT_EQ(result.font->BitmapWidth(), 32);
    EXPECT_EQ(result.font->RecordWidth(0), 1);
}

TEST(GameFontTest, ReadsHeaderBitmapsAndWidths)
{
    // Two bytes per row: the second byte of each row must land in the glyph too.
    const TestGlyph a{{0x81, 0x01, 0x42, 0x02, 0x24, 0x04}, 9};
    const TestGlyph question{{0xF0, 0x00, 0x10, 0x80, 0x60, 0x00}, 5};
    // 0x62 records are numbered 0 to 0x61, which makes 'a' the last one.
    const std::string bytes = FontFile(3, 2, 6, 0x62, {{'A', a}, {'?', question}}, 4);
    const FontReadResult result = ReadGameFont(bytes);
    ASSERT_TRUE(result.font.has_value()) << result.error->message;
    const GameFont& font = *result.font;
    EXPECT_EQ(font.Height(), 3);
    EXPECT_EQ(font.BytesPerRow(), 2);
    EXPECT_EQ(font.BitmapBytes(), 6);
    EXPECT_EQ(font.SpaceWidth(), 6);
    EXPECT_EQ(font.RecordCount(), 0x62u);

    const auto glyph = font.Glyph('A');
    EXPECT_EQ(std::vector<std::uint8_t>(glyph.begin(), glyph.end()), a.bitmap);
    EXPECT_EQ(font.RecordWidth('A'), 9);
    // 0xE0 lies above 0x7A, so the bitmap of '?' takes its place.
    const auto standIn = font.Glyph(0xE0);
    EXPECT_EQ(std::vector<std::uint8_t>(standIn.begin(), standIn.end()), question.bitmap);
    // The space gives no bitmap even though record 0x20 exists in this font.
    EXPECT_TRUE(font.Glyph(' ').empty());
    EXPECT_TRUE(font.Glyph('b').empty()); // 0x62: one past the last record
    EXPECT_FALSE(font.Glyph('a').empty());
}

// Every byte value, against the rules written out here.
TEST(GameFontTest, AdvancesFollowTheGamesDrawingRules)
{
    // The widths run from 1 to 7, so an advance of 0 can only mean a missing record. The space's
    // own record would be 32 % 7 + 1 = 5 wide, which tells it apart from the space width of 4 in
    // the header.
    std::map<unsigned, TestGlyph> glyphs;
    for (unsigned code = 0; code < 0x70; ++code)
        glyphs[code] = {{}, std::uint8_t(code % 7 + 1)};
    const FontReadResult result = ReadGameFont(FontFile(6, 1, 4, 0x70, glyphs));
    ASSERT_TRUE(result.font.has_value());
    const GameFont& font = *result.font;
    const int questionWidth = '?' % 7 + 1;
    for (unsigned byte = 0; byte < 256; ++byte) {
        int expected;
        if (byte == 0x20)
            expected = 4;
        else if (byte < 0x20 || byte > 0x7A)
            expected = questionWidth;
        else if (byte >= 0x70)
            expected = 0; // no record
        else
            expected = int(byte % 7 + 1);
        EXPECT_EQ(font.Advance(std::uint8_t(byte)), expected) << "byte " << byte;
        EXPECT_EQ(GameFont::IsDrawnAsIs(std::uint8_t(byte)), byte >= 0x20 && byte <= 0x7A) << "byte " << byte;
    }
}

TEST(GameFontTest, ManyRecordsAreReadUpTo256)
{
    // More records than a byte can address are still accepted and counted; 255 is the highest one
    // a byte reaches.
    const FontReadResult result = ReadGameFont(FontFile(1, 1, 2, 300, {{255, {{0x80}, 3}}}, 1));
    ASSERT_TRUE(result.font.has_value());
    EXPECT_EQ(result.font->RecordCount(), 300u);
    EXPECT_EQ(result.font->RecordWidth(255), 3);
    EXPECT_TRUE(result.font->HasGlyph(255));
}

TEST(GameFontTest, AFontWithoutQuestionMarkDrawsOtherBytesAsNothing)
{
    // Records end at 0x2F, so '?' (0x3F) has none, while '!' (0x21) does and keeps its width of 5.
    const FontReadResult result = ReadGameFont(FontFile(1, 1, 2, 0x30, {}, 5));
    ASSERT_TRUE(result.font.has_value());
    EXPECT_EQ(result.font->Advance(0xE0), 0);
    EXPECT_TRUE(result.font->Glyph(0xE0).empty());
    EXPECT_EQ(result.font->Advance('!'), 5);
}

} // namespace
} // namespace krlc::game
