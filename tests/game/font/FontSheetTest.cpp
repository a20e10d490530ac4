#include "FontBytes.h"

#include "game/font/FontSheet.h"
#include "game/font/FontSheetPng.h"
#include "game/font/GameFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krlc::game {
namespace {

using test::PatternFont;

FontSheetHeader HeaderOf(const std::string& font)
{
    auto header = FontSheetHeaderOf(font);
    EXPECT_TRUE(std::holds_alternative<FontSheetHeader>(header)) << std::get<std::string>(header);
    return std::get<FontSheetHeader>(header);
}

// The sheet's pixels as an image reader gives them: RGBA.
std::vector<std::uint8_t> SheetRgba(const std::string& font)
{
    auto drawn = DrawFontSheet(font);
    EXPECT_TRUE(std::holds_alternative<FontSheetPicture>(drawn)) << std::get<std::string>(drawn);
    const FontSheetPicture& picture = std::get<FontSheetPicture>(drawn);
    std::vector<std::uint8_t> rgba;
    for (std::size_t at = 0; at < picture.rgb.size(); at += 3)
        rgba.insert(rgba.end(), {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2], 0xFF});
    return rgba;
}

// Through the sheet and its header text, and back.
FontSheetRead RoundTrip(const std::string& font, std::vector<std::uint8_t> rgba)
{
    const FontSheetHeader header = HeaderOf(font);
    auto read = ReadFontSheetHeaderText(FontSheetHeaderText(header));
    EXPECT_TRUE(std::holds_alternative<FontSheetHeader>(read));
    EXPECT_EQ(std::get<FontSheetHeader>(read), header);
    const FontSheetLayout layout = LayOutFontSheet(header);
    return ReadFontSheet(rgba.data(), int(layout.width), int(layout.height), header);
}

struct Shape {
    const char* name;
    std::string font;
};

TEST(FontSheetTest, GivesBackEveryFontByteForByte)
{
    const std::vector<Shape> shapes{
        {"FONT4X5P", PatternFont(1, 4, 1, 2, 5, 97, 8)},
        {"FONT5X6I", PatternFont(1, 7, 1, 3, 6, 127, 8)},
        {"FONT5X6P", PatternFont(1, 6, 1, 4, 5, 127, 8)},
        {"FONTBIG", PatternFont(1, 15, 2, 5, 11, 127, 16)},
        {"one glyph", PatternFont(1, 6, 1, 4, 6, 1, 8)},
        {"two bytes a row", PatternFont(1, 7, 2, 3, 9, 40, 16)},
        {"widths past the bitmap", PatternFont(1, 6, 1, 4, 6, 127, 13)},
        {"a width of 255", PatternFont(1, 2, 1, 4, 6, 300, 255, 7)},
        {"records past 256", PatternFont(1, 6, 1, 4, 6, 300, 8)},
        {"bitmaps of 1 byte", PatternFont(1, 1, 1, 4, 6, 127, 8)},
        {"bitmaps of 32 bytes, 32 a row", PatternFont(1, 1, 32, 4, 6, 20, 255)},
        {"bitmaps of 32 bytes, 32 rows", PatternFont(1, 32, 1, 4, 6, 130, 8)},
        {"unused fields of any value", PatternFont(0xBEEF, 6, 1, 0xFFFF, 0x1234, 17, 8)},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const FontSheetRead read = RoundTrip(shape.font, SheetRgba(shape.font));
        ASSERT_TRUE(read.font) << read.error;
        EXPECT_TRUE(*read.font == shape.font);
    }
}

TEST(FontSheetTest, ShowsTheWidthByShadingAndReadsItBack)
{
    const std::string font = PatternFont(1, 6, 1, 4, 6, 127, 8);
    const FontSheetHeader header = HeaderOf(font);
    const FontSheetLayout layout = LayOutFontSheet(header);
    std::vector<std::uint8_t> rgba = SheetRgba(font);
    const std::size_t code = 0x41;
    const int width = std::uint8_t(font[FontHeaderBytes + code * 7 + 6]);
    auto grey = [&](int x, int y) {
        const std::size_t at = (std::size_t(layout.CellY(code) + y * layout.scale) * std::size_t(layout.width) +
                                std::size_t(layout.CellX(code) + x * layout.scale)) * 4;
        return rgba[at];
    };
    for (int x = 0; x < header.columns; ++x) {
        const std::uint8_t shade = grey(x, 0);
        EXPECT_TRUE(x < width ? shade == InkInside || shade == PaperInside : shade == InkPast || shade == PaperPast)
            << "column " << x << " of a glyph " << width << " wide";
    }

    // One column more, painted as inside, on the whole cell and beyond the
    // centres too: the width grows by one, nothing else changes.
    ASSERT_LT(width, header.columns);
    for (int y = 0; y < header.Height() * layout.scale; ++y)
        for (int x = 0; x < layout.scale; ++x) {
            std::uint8_t* pixel = &rgba[(std::size_t(layout.CellY(code) + y) * std::size_t(layout.width) +
                                         std::size_t(layout.CellX(code) + width * layout.scale + x)) * 4];
            const std::uint8_t paint = pixel[0] == InkPast ? InkInside : PaperInside;
            pixel[0] = pixel[1] = pixel[2] = paint;
        }
    const FontSheetRead read = ReadFontSheet(rgba.data(), int(layout.width), int(layout.height), header);
    ASSERT_TRUE(read.font) << read.error;
    std::string expected = font;
    expected[FontHeaderBytes + code * 7 + 6] = char(width + 1);
    EXPECT_TRUE(*read.font == expected);
}

TEST(FontSheetTest, ReadsOnlyEachPixelsCentre)
{
    const std::string font = PatternFont(1, 6, 1, 4, 6, 127, 8);
    const FontSheetHeader header = HeaderOf(font);
    const FontSheetLayout layout = LayOutFontSheet(header);
    std::vector<std::uint8_t> rgba = SheetRgba(font);
    // A red stroke along every grid line and label of the first row of cells,
    // and a corner of each glyph pixel red too.
    for (int x = 0; x < int(layout.width); ++x)
        for (int y = 0; y < layout.CellY(0); ++y)
            rgba[(std::size_t(y) * std::size_t(layout.width) + std::size_t(x)) * 4 + 1] = 0;
    for (std::size_t code = 0; code < header.records; ++code)
        for (int y = 0; y < header.Height(); ++y)
            for (int x = 0; x < header.columns; ++x)
                rgba[(std::size_t(layout.CellY(code) + y * layout.scale) * std::size_t(layout.width) +
                      std::size_t(layout.CellX(code) + x * layout.scale)) * 4 + 1] = 0;
    const FontSheetRead read = ReadFontSheet(rgba.data(), int(layout.width), int(layout.height), header);
    ASSERT_TRUE(read.font) << read.error;
    EXPECT_TRUE(*read.font == font);
}

struct PaintedRefusal {
    const char* name;
    std::size_t code;
    int x, y;
    std::array<std::uint8_t, 4> colour; // over the pixel's whole square
    const char* message;
};

TEST(FontSheetTest, RefusesPaintThatIsNotAFontNamingTheCellAndPixel)
{
    // 0x41's width is 3 by its pattern here; cells are 10 columns wide for
    // widths past the 8 of the bitmap.
    std::string font = PatternFont(1, 6, 1, 4, 6, 127, 10);
    font[FontHeaderBytes + 0x41 * 7 + 6] = 3;
    const FontSheetHeader header = HeaderOf(font);
    ASSERT_EQ(header.columns, 10);
    const FontSheetLayout layout = LayOutFontSheet(header);
    const std::vector<PaintedRefusal> cases{
        {"another colour", 0x41, 2, 3, {0xFF, 0, 0, 0xFF},
         "cell 0x41, pixel 2,3 (at 108,278 in the sheet): the colour #FF0000 is none of ink, paper"},
        {"a grey between", 0x00, 0, 0, {0x80, 0x80, 0x80, 0xFF}, "cell 0x00, pixel 0,0 (at 7,14 in the sheet): the colour #808080"},
        {"see-through paper", 0x7E, 7, 5, {0xFF, 0xFF, 0xFF, 0x80}, "cell 0x7E, pixel 7,5"},
        {"ink past the bitmap", 0x41, 9, 1, {InkPast, InkPast, InkPast, 0xFF},
         "cell 0x41, pixel 9,1 (at 164,262 in the sheet): ink past the bitmap's 8 columns"},
        {"a column partly inside the width", 0x41, 5, 4, {PaperInside, PaperInside, PaperInside, 0xFF},
         "cell 0x41, pixel 5,4 (at 132,286 in the sheet): shaded inside the width, but pixel 5,0 above it past it"},
        {"inside the width after a column past it", 0x41, 1, 0, {PaperPast, PaperPast, PaperPast, 0xFF},
         "cell 0x41, pixel 2,0 (at 108,254 in the sheet): inside the width, but column 1 left of it is past the width"},
    };
    for (const PaintedRefusal& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        std::vector<std::uint8_t> rgba = SheetRgba(font);
        for (int y = 0; y < layout.scale; ++y)
            for (int x = 0; x < layout.scale; ++x) {
                const std::size_t at =
                    (std::size_t(layout.CellY(refusal.code) + refusal.y * layout.scale + y) * std::size_t(layout.width) +
                     std::size_t(layout.CellX(refusal.code) + refusal.x * layout.scale + x)) * 4;
                std::copy(refusal.colour.begin(), refusal.colour.end(), rgba.begin() + std::ptrdiff_t(at));
            }
        // A column partly inside needs all the column's other pixels past it.
        if (std::string_view(refusal.name) == "inside the width after a column past it")
            for (int y = 1; y < header.Height(); ++y)
                for (int dy = 0; dy < layout.scale; ++dy)
                    for (int x = 0; x < layout.scale; ++x) {
                        const std::size_t at = (std::size_t(layout.CellY(refusal.code) + y * layout.scale + dy) *
                                                    std::size_t(layout.width) +
                                                std::size_t(layout.CellX(refusal.code) + layout.scale + x)) * 4;
                        rgba[at] = rgba[at + 1] = rgba[at + 2] = rgba[at] == InkInside ? InkPast : PaperPast;
                    }
        const FontSheetRead read = ReadFontSheet(rgba.data(), int(layout.width), int(layout.height), header);
        EXPECT_FALSE(read.font);
        EXPECT_NE(read.error.find(refusal.message), std::string::npos) << read.error;
    }

    // A header that does not fit the picture: another size, or the same size
    // with a cell more, where the sheet has only background.
    const std::vector<std::uint8_t> rgba = SheetRgba(font);
    FontSheetHeader more = header;
    more.records = 200;
    const FontSheetRead wrongSize = ReadFontSheet(rgba.data(), int(layout.width), int(layout.height), more);
    EXPECT_FALSE(wrongSize.font);
    EXPECT_EQ(wrongSize.error, "the sheet is 1361 x 481 pixels, but its header (200 cells of 10 x 6 pixels at "
                               "scale 8) makes one of 1361 x 781");
    more.records = 128;
    const FontSheetRead oneMore = ReadFontSheet(rgba.data(), int(layout.width), int(layout.height), more);
    EXPECT_FALSE(oneMore.font);
    EXPECT_NE(oneMore.error.find("cell 0x7F, pixel 0,0"), std::string::npos) << oneMore.error;
}

struct TextRefusal {
    const char* name;
    std::string text;
    const char* message;
};

TEST(FontSheetTest, RefusesAHeaderTextThatIsNotAFonts)
{
    const std::vector<TextRefusal> cases{
        {"empty", "", "its lines are not"},
        {"a field missing", "header 1 6 4 6 1\nrecords 127\ncolumns 8\n", "its lines are not"},
        {"a field past 16 bits", "header 1 6 4 6 1 65536\nrecords 127\ncolumns 8\n", "its lines are not"},
        {"a leading zero", "header 1 06 4 6 1 6\nrecords 127\ncolumns 8\n", "its lines are not"},
        {"more after", "header 1 6 4 6 1 6\nrecords 127\ncolumns 8\nx", "its lines are not"},
        {"bitmap not rows x bytes", "header 1 7 4 6 1 6\nrecords 127\ncolumns 8\n",
         "a bitmap of 7 bytes is not 1 bytes per row x 6 rows"},
        {"zero height", "header 1 0 4 0 1 6\nrecords 127\ncolumns 8\n", "a bitmap of 0 bytes"},
        {"record of 34 bytes", "header 1 33 4 11 3 6\nrecords 1\ncolumns 24\n", "records of 34 bytes"},
        {"no record", "header 1 6 4 6 1 6\nrecords 0\ncolumns 8\n", "0 records are not a font"},
        {"a font past 1 MB", "header 1 6 4 6 1 6\nrecords 200000\ncolumns 8\n", "200000 records"},
        {"columns narrower than the bitmap", "header 1 6 4 6 1 6\nrecords 127\ncolumns 7\n", "cells of 7 columns"},
        {"columns past any width", "header 1 6 4 6 1 6\nrecords 127\ncolumns 256\n", "cells of 256 columns"},
    };
    for (const TextRefusal& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        auto read = ReadFontSheetHeaderText(refusal.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(read));
        EXPECT_NE(std::get<std::string>(read).find(refusal.message), std::string::npos) << std::get<std::string>(read);
    }
}

TEST(FontSheetTest, PngCarriesTheHeaderTextAndThePixels)
{
    const std::string font = PatternFont(3, 15, 2, 5, 11, 127, 16);
    auto drawn = DrawFontSheet(font);
    ASSERT_TRUE(std::holds_alternative<FontSheetPicture>(drawn));
    const FontSheetPicture& picture = std::get<FontSheetPicture>(drawn);
    const std::string text = FontSheetHeaderText(HeaderOf(font));
    std::string why;
    const std::optional<std::string> png = EncodeFontSheetPng(picture, text, why);
    ASSERT_TRUE(png) << why;

    const PngText found = FindPngText(*png, FontSheetTextKeyword);
    EXPECT_EQ(found.error, "");
    EXPECT_EQ(found.text, text);
    EXPECT_FALSE(FindPngText(*png, "krlc font").text); // a keyword whole, not its start

    const DecodedPng decoded = DecodePng(*png, MaxSheetPixels);
    ASSERT_EQ(decoded.error, "");
    ASSERT_EQ(decoded.width, picture.width);
    ASSERT_EQ(decoded.height, picture.height);
    const FontSheetRead read = ReadFontSheet(decoded.rgba.data(), decoded.width, decoded.height, HeaderOf(font));
    ASSERT_TRUE(read.font) << read.error;
    EXPECT_TRUE(*read.font == font);
    EXPECT_NE(DecodePng(*png, std::int64_t(picture.width) * picture.height - 1).error.find("larger than any"),
              std::string::npos);

    // A damaged chunk: its CRC, its length, the file cut short.
    std::string flipped = *png;
    flipped[flipped.find("records") + 8] ^= 1;
    EXPECT_NE(FindPngText(flipped, FontSheetTextKeyword).error.find("CRC does not match"), std::string::npos);
    std::string longer = *png;
    longer[33] = '\x7F';
    EXPECT_NE(FindPngText(longer, FontSheetTextKeyword).error.find("claims more bytes than follow"), std::string::npos);
    EXPECT_NE(FindPngText(png->substr(0, 33), FontSheetTextKeyword).error.find("end before"), std::string::npos);
    EXPECT_NE(FindPngText("GIF89a", FontSheetTextKeyword).error.find("not a PNG"), std::string::npos);
}

} // namespace
} // namespace krlc::game
