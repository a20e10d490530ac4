/*
 * Checks that a game font drawn as a sheet picture reads back byte for byte, and that damaged or
 * badly painted sheets are refused with a message saying what is wrong. Font bytes go through
 * HeaderOf and SheetRgba to ReadFontSheet, which needs the header of the same font, since the
 * positions of the cells follow from it. Later tests put PNG in between: they build files from
 * hand-made chunks, compare the decoder with stb_image and give it broken files. Chunk computes a
 * correct length and CRC, so it matters whether a test does its damage before or after that call.
 */
#include "FontBytes.h"

#include "game/font/FontSheet.h"
#include "game/font/FontSheetPng.h"
#include "game/font/GameFont.h"
#include "png/PngReader.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h> // its code is compiled in PreviewTest.cpp
#include <zlib.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace krlc::game {
namespace {
using png::DecodedPng;
using png::DecodePngPixels;
using png::PngChunks;
using png::ReadPngChunks;

using test::PatternFont;

FontSheetHeader HeaderOf(const std::string& font)
{
    // A failure is recorded with the message the variant carries. std::get then throws, so the
    // test ends here instead of going on without a header.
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
    // Turns 3 bytes a pixel into 4 with full alpha, as ReadFontSheet takes RGBA and refuses
    // see-through paint.
    for (std::size_t at = 0; at < picture.rgb.size(); at += 3)
        rgba.insert(rgba.end(), {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2], 0xFF});
    return rgba;
}

// Through the sheet and its header text, and back.
FontSheetRead RoundTrip(const std::string& font, std::vector<std::uint8_t> rgba)
{
    // The header goes through its text form and has to come back equal, so the sheet can then be
    // read with the original. The reader checks the picture's size against the layout of that same
    // header.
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
    // The shapes go to the limits of the format: widths past the bitmap need cells wider than its
    // 8 bits a row, 255 is the largest width a byte holds, and 300 records need codes past 0xFF.
    // Header fields that do not shape the bitmap must survive as well, which the last one checks
    // with values such as 0xBEEF.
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
    // A record here is 6 bitmap bytes and then the width, 7 in all, so the width is at 12 + 0x41 x
    // 7 + 6 = 473. The cast keeps a width above 127 from turning negative where char is signed.
    const int width = std::uint8_t(font[FontHeaderBytes + code * 7 + 6]);
    // x and y count glyph pixels within the cell. The byte returned is the red one at the top left
    // of that pixel's square, which stands for the whole shade because the sheet's shades are
    // greys.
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
    // The column is painted over its full height, since one that is inside the width in some rows
    // and past it in others is refused. Ink stays ink and paper stays paper, so the bitmap is
    // unchanged.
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
    // The reader looks scale / 2 into a glyph pixel's square, so the corner at offset 0 is not its
    // centre. Clearing green alone turns light grey into a colour that would be refused at a
    // centre, so the font comes back only if corners are ignored.
    for (std::size_t code = 0; code < header.records; ++code)
        for (int y = 0; y < header.Height(); ++y)
            for (int x = 0; x < header.columns; ++x)
                rgba[(std::size_t(layout.CellY(code) + y * layout.scale) * std::size_t(layout.width) +
                      std::size_t(layout.CellX(code) + x * layout.scale)) * 4 + 1] = 0;
    const FontSheetRead read = ReadFontSheet(rgba.data(), int(layout.width), int(layout.height), header);
    ASSERT_TRUE(read.font) << read.error;
    EXPECT_TRUE(*read.font == font);
}

// code picks the cell, and x and y the glyph pixel in it, not a pixel of the sheet. message need
// only be a part of the reader's error.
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
    // Columns 0 to 2 are now inside the width and 3 to 9 past it. The last two cases rely on that:
    // column 5 gets one inside pixel among past ones, and column 1 is painted past while column 2
    // stays inside.
    font[FontHeaderBytes + 0x41 * 7 + 6] = 3;
    const FontSheetHeader header = HeaderOf(font);
    ASSERT_EQ(header.columns, 10);
    const FontSheetLayout layout = LayOutFontSheet(header);
    // The places in the messages are centres of squares at scale 8. Cells start at 3 + 85 x column
    // and 10 + 60 x row. 0x41 is in column 1 and row 4, so it starts at 88,250, and its pixel 2,3
    // has its centre at 88 + 16 + 4 = 108 and 250 + 24 + 4 = 278.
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
    // Cells stand 16 to a row and 60 pixels apart: 127 records take 8 rows and 8 x 60 + 1 = 481
    // pixels, 200 take 13 rows and 781. With 128 there are still 8 rows, so the size agrees and
    // the error has to come from the cell itself.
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

// Ink in a cell without a record would be lost on reading, so both ink shades are refused there.
// Paint that is not ink is let through: at the end a red of 0x12 in an empty cell leaves the font
// unchanged.
TEST(FontSheetTest, RefusesInkInACellPastTheLastRecord)
{
    // 120 records: the last row of cells has 8 empty ones, 0x78-0x7F.
    const std::string font = PatternFont(1, 6, 1, 4, 6, 120, 8);
    const FontSheetHeader header = HeaderOf(font);
    const FontSheetLayout layout = LayOutFontSheet(header);
    for (const std::uint8_t ink : {InkInside, InkPast}) {
        std::vector<std::uint8_t> rgba = SheetRgba(font);
        // Half the scale is added to hit the centre of the square, the one place the reader looks
        // at.
        const int x = layout.CellX(0x7B) + 3 * layout.scale + layout.scale / 2;
        const int y = layout.CellY(0x7B) + 2 * layout.scale + layout.scale / 2;
        std::uint8_t* pixel = &rgba[(std::size_t(y) * std::size_t(layout.width) + std::size_t(x)) * 4];
        pixel[0] = pixel[1] = pixel[2] = ink;
        const FontSheetRead read = ReadFontSheet(rgba.data(), int(layout.width), int(layout.height), header);
        EXPECT_FALSE(read.font);
        EXPECT_EQ(read.error, "cell 0x7B, pixel 3,2 (at " + std::to_string(x) + "," + std::to_string(y) +
                                  " in the sheet): ink where the font has no glyph (its header has 120 records)");
    }
    // Paper or anything else there is no loss.
    std::vector<std::uint8_t> rgba = SheetRgba(font);
    const int x = layout.CellX(0x7F) + layout.scale / 2, y = layout.CellY(0x7F) + layout.scale / 2;
    rgba[(std::size_t(y) * std::size_t(layout.width) + std::size_t(x)) * 4] = 0x12;
    const FontSheetRead read = ReadFontSheet(rgba.data(), int(layout.width), int(layout.height), header);
    ASSERT_TRUE(read.font) << read.error;
    EXPECT_TRUE(*read.font == font);
}

struct TextRefusal {
    const char* name;
    std::string text;
    const char* message;
};

TEST(FontSheetTest, RefusesAHeaderTextThatIsNotAFonts)
{
    // Of the six 16-bit header numbers, the second is the bitmap's size, the fourth its rows and
    // the fifth its bytes per row: 7 is not 6 x 1. A width byte follows the bitmap, so 33 bytes
    // make a record of 34. 200,000 records of 7 bytes are 1,400,000, past 1 MiB. The columns must
    // cover the bitmap's 8 and stay within 255, the largest width.
    const std::vector<TextRefusal> cases{
        {"empty", "", "its lines are not"},
        {"a field missing", "header 1 6 4 6 1\nrecords 127\ncolumns 8\n", "its lines are not"},
        {"a field past 16 bits", "header 1 6 4 6 1 65536\nrecords 127\ncolumns 8\n", "its lines are not"},
        {"a leading zero", "header 1 06 4 6 1 6\nrecords 127\ncolumns 8\n", "its lines are not"},
        {"more after", "header 1 6 4 6 1 6\nrecords 127\ncolumns 8\nx", "its lines are not"},
        {"bitmap not rows x bytes", "header 1 7 4 6 1 6\nrecords 127\ncolumns 8\n",
         "a bitmap of 7 bytes is not 1 byte per row x 6 rows"},
        {"zero height", "header 1 0 4 0 1 6\nrecords 127\ncolumns 8\n", "a bitmap of 0 bytes"},
        {"one byte, one row", "header 1 1 4 2 1 6\nrecords 127\ncolumns 8\n",
         "a bitmap of 1 byte is not 1 byte per row x 2 rows of at least 1"},
        {"record of 34 bytes", "header 1 33 4 11 3 6\nrecords 1\ncolumns 24\n", "records of 34 bytes"},
        {"no record", "header 1 6 4 6 1 6\nrecords 0\ncolumns 8\n", "0 records are not a font"},
        {"a font past 1 MB", "header 1 6 4 6 1 6\nrecords 200000\ncolumns 8\n", "200000 records"},
        {"columns narrower than the bitmap", "header 1 6 4 6 1 6\nrecords 127\ncolumns 7\n", "cells of 7 columns"},
        {"one column", "header 1 6 4 6 1 6\nrecords 127\ncolumns 1\n", "cells of 1 column do not fit"},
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
    // The limit counts pixels: with one fewer than the picture has, decoding is refused.
    EXPECT_NE(DecodePng(*png, std::int64_t(picture.width) * picture.height - 1).error.find("larger than any"),
              std::string::npos);

    // A damaged chunk: its CRC, its length, the file cut short.
    std::string flipped = *png;
    // "records" and its space are 8 characters, so this turns the first digit of the count from 1
    // to 0 and leaves the CRC as it was. The digits can be found in the file because the text is
    // stored uncompressed.
    flipped[flipped.find("records") + 8] ^= 1;
    EXPECT_NE(FindPngText(flipped, FontSheetTextKeyword).error.find("CRC does not match"), std::string::npos);
    std::string longer = *png;
    // Byte 33 comes right after the signature of 8 bytes and the IHDR chunk of 25. It is the high
    // byte of the next chunk's length, which 0x7F raises to over two thousand million.
    longer[33] = '\x7F';
    EXPECT_NE(FindPngText(longer, FontSheetTextKeyword).error.find("claims more bytes than follow"), std::string::npos);
    EXPECT_NE(FindPngText(png->substr(0, 33), FontSheetTextKeyword).error.find("end before"), std::string::npos);
    EXPECT_NE(FindPngText("GIF89a", FontSheetTextKeyword).error.find("not a PNG"), std::string::npos);
}

// PNG stores its numbers high byte first. The casts keep the low 8 bits of each shift, so 13
// becomes 0, 0, 0, 13.
std::string BigEndian(std::uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The length counts the data alone, while the CRC covers the type and the data. An empty chunk
// thus takes 12 bytes, and IHDR with its 13 bytes of data takes 25.
std::string Chunk(std::string_view type, std::string_view data)
{
    std::string typeAndData = std::string(type) + std::string(data);
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), uInt(typeAndData.size()));
    return BigEndian(std::uint32_t(data.size())) + typeAndData + BigEndian(std::uint32_t(crc));
}

// compressBound gives room for the worst case. compress2 then sets size to what it used, and the
// rest is cut off. The stream ends in the Adler-32 of the raw bytes, which the damage test swaps.
std::string Deflated(std::string_view raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                        uLong(raw.size()), 9),
              Z_OK);
    out.resize(size);
    return out;
}

struct PngShape {
    int width, height, depth, colourType;
    bool interlaced;
};

std::string Ihdr(const PngShape& shape)
{
    // The zeros are added as single characters, since a string literal holding just a zero would
    // add nothing. They are the compression and filter methods.
    return Chunk("IHDR", BigEndian(std::uint32_t(shape.width)) + BigEndian(std::uint32_t(shape.height)) +
                             char(shape.depth) + char(shape.colourType) + '\0' + '\0' + char(shape.interlaced));
}

// The filtered rows of a picture: random samples, each row a random filter.
std::string RandomImageData(const PngShape& shape, std::mt19937& random)
{
    const int channels = shape.colourType == 2 ? 3 : shape.colourType == 4 ? 2 : shape.colourType == 6 ? 4 : 1;
    const std::size_t bits = std::size_t(channels * shape.depth);
    struct Pass {
        int x0, y0, dx, dy;
    };
    // Interlacing stores the picture as seven smaller ones, given here by their first pixel and
    // their steps. Without it a single pass takes the pixels in order.
    const std::vector<Pass> passes = shape.interlaced
        ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
        : std::vector<Pass>{{0, 0, 1, 1}};
    std::string raw;
    for (const Pass& pass : passes) {
        // Rounded up, as a partial last step still holds a pixel: a width of 13 in the second pass
        // gives (13 - 4 + 7) / 8 = 2, the columns 4 and 12. A pass without columns must add
        // nothing, not even the filter bytes of its rows.
        const int w = shape.width > pass.x0 ? (shape.width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        const int h = shape.height > pass.y0 ? (shape.height - pass.y0 + pass.dy - 1) / pass.dy : 0;
        if (w == 0)
            continue;
        for (int row = 0; row < h; ++row) {
            // A filter type from 0 to 4 comes before the row, which is padded to whole bytes: 13
            // pixels of 1 bit take (13 + 7) / 8 = 2.
            raw += char(random() % 5);
            for (std::size_t at = 0; at < (std::size_t(w) * bits + 7) / 8; ++at)
                raw += char(random());
        }
    }
    return raw;
}

TEST(PngReaderTest, DecodesEveryColourTypeAndDepthAsStbImageDoes)
{
    std::mt19937 random(7);
    for (const bool interlaced : {false, true})
        for (const auto& [colourType, depths] : std::vector<std::pair<int, std::vector<int>>>{
                 {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}})
            for (const int depth : depths)
                for (const bool transparent : {false, true}) {
                    // PNG does not allow tRNS beside an alpha channel.
                    if (transparent && (colourType == 4 || colourType == 6))
                        continue;
                    // Neither 13 nor 11 is a multiple of 8, so interlaced passes end in partial
                    // steps and rows of the small depths can end within a byte.
                    const PngShape shape{13, 11, depth, colourType, interlaced};
                    SCOPED_TRACE("colour type " + std::to_string(colourType) + ", " + std::to_string(depth) +
                                 " bits" + (interlaced ? ", interlaced" : "") + (transparent ? ", tRNS" : ""));
                    std::string chunks = Ihdr(shape);
                    if (colourType == 3) {
                        std::string palette;
                        // As many entries as the depth can index, so a random index cannot fall
                        // outside the palette.
                        for (int entry = 0; entry < (1 << depth); ++entry)
                            palette += {char(random()), char(random()), char(random())};
                        chunks += Chunk("PLTE", palette);
                    }
                    if (transparent) {
                        // A grey or RGB key has one 16-bit number per sample, masked to what the
                        // depth can hold; substr(2) takes the low two bytes. A palette gets alpha
                        // bytes instead, here for the first half of its entries, so the rest must
                        // come out opaque.
                        const unsigned mask = (1u << std::min(depth, 16)) - 1;
                        std::string key;
                        for (int c = 0; c < (colourType == 2 ? 3 : colourType == 0 ? 1 : 0); ++c)
                            key += BigEndian(unsigned(random()) & mask).substr(2);
                        if (colourType == 3)
                            for (int entry = 0; entry < (1 << depth) / 2; ++entry)
                                key += char(random());
                        chunks += Chunk("tRNS", key);
                    }
                    std::string raw = RandomImageData(shape, random);
                    // Random bytes might not match the key at all. The tRNS chunk ends in 4 CRC
                    // bytes, so the fifth byte from the end is the key's low one. raw[1] is the
                    // first pixel, whose neighbours count as 0, so it decodes to itself under each
                    // of the five filters.
                    if (transparent && colourType == 0 && depth == 8)
                        raw[1] = chunks[chunks.size() - 5]; // a pixel of the key
                    const std::string png = "\x89PNG\r\n\x1a\n" + chunks + Chunk("IDAT", Deflated(raw)) +
                                            Chunk("IEND", "");

                    const DecodedPng decoded = DecodePng(png, 1000);
                    ASSERT_EQ(decoded.error, "");
                    int width = 0, height = 0, channels = 0;
                    // stb_image is asked for 4 channels, so both decoders give 8-bit RGBA. The
                    // deleter frees the pixels with stb's own function, also when an ASSERT leaves
                    // the test early.
                    std::unique_ptr<stbi_uc, void (*)(void*)> expected(
                        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), int(png.size()), &width,
                                              &height, &channels, 4),
                        stbi_image_free);
                    ASSERT_TRUE(expected) << stbi_failure_reason();
                    ASSERT_EQ(decoded.width, width);
                    ASSERT_EQ(decoded.height, height);
                    EXPECT_TRUE(std::equal(decoded.rgba.begin(), decoded.rgba.end(), expected.get(),
                                           expected.get() + std::size_t(width) * std::size_t(height) * 4));
                }
}

struct PngRefusal {
    const char* name;
    std::string png;
    const char* message;
};

TEST(PngReaderTest, RefusesDamagedOrMisSizedImageData)
{
    // A row is a filter byte and 9 x 3 samples, 28 bytes, so five rows make the 140 named in the
    // messages. The signature and IHDR take 33 bytes, which is where the next chunk starts.
    const PngShape shape{9, 5, 8, 2, false};
    std::mt19937 random(3);
    const std::string raw = RandomImageData(shape, random);
    const std::string head = "\x89PNG\r\n\x1a\n" + Ihdr(shape);
    const std::string end = Chunk("IEND", "");
    auto withData = [&](const std::string& data) { return head + Chunk("IDAT", data) + end; };
    const std::string good = withData(Deflated(raw));
    // The unchanged file must decode, so that a refusal below comes from what its case changes.
    ASSERT_EQ(DecodePng(good, 1000).error, "");

    std::string badCrc = good;
    badCrc[head.size() + 20] ^= 0x10;
    // The same data with another pixel, and the Adler-32 of the first.
    std::string otherPixel = raw;
    otherPixel[5] ^= 0x01;
    // withData gives the chunk a fresh CRC, so only zlib's own checksum can tell that the pixel
    // changed.
    std::string staleAdler = Deflated(otherPixel);
    const std::string adler = Deflated(raw).substr(Deflated(raw).size() - 4);
    staleAdler.replace(staleAdler.size() - 4, 4, adler);
    std::string badFilter = raw;
    badFilter[0] = 5;
    std::string bareStream = Deflated(raw);
    // The file cut inside a chunk loses 20 bytes: the 12 of IEND and the last 8 of the image
    // chunk, whose length then reaches past the end. CgBI begins with a capital letter, by which
    // PNG marks a chunk that a reader may not skip.
    const std::vector<PngRefusal> cases{
        {"image data changed after its CRC", badCrc, "its IDAT chunk at byte 33 is damaged (the CRC does not match)"},
        {"image data changed after its Adler-32", withData(staleAdler),
         "its image data is damaged (zlib: incorrect data check)"},
        {"a byte too many", withData(Deflated(raw + 'x')), "its image data is longer than a 9 x 5 picture's 140 bytes"},
        {"a byte too few", withData(Deflated(raw.substr(0, raw.size() - 1))),
         "its image data ends after 139 of a 9 x 5 picture's 140 bytes"},
        {"the stream cut short", withData(bareStream.substr(0, bareStream.size() / 2)),
         "its image data is cut short after"},
        {"more after the stream", withData(Deflated(raw) + "more"),
         "its image data goes on after the end of its zlib stream"},
        {"a filter PNG does not have", withData(Deflated(badFilter)),
         "its image data has a row of filter type 5, which PNG does not have"},
        {"no image data", head + end, "it has no image data (IDAT chunk)"},
        {"cut inside a chunk", good.substr(0, good.size() - 20), "its IDAT chunk at byte 33 claims more bytes than follow"},
        {"a chunk a reader must know", head + Chunk("CgBI", "") + Chunk("IDAT", Deflated(raw)) + end,
         "its CgBI chunk at byte 33 is one a reader must know"},
        {"a depth PNG does not have", "\x89PNG\r\n\x1a\n" + Ihdr({9, 5, 4, 2, false}) + Chunk("IDAT", "") + end,
         "its IHDR gives colour type 2 at 4 bits, which PNG does not have"},
    };
    for (const PngRefusal& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        const DecodedPng decoded = DecodePng(refusal.png, 1000);
        EXPECT_NE(decoded.error.find(refusal.message), std::string::npos) << decoded.error;
        EXPECT_TRUE(decoded.rgba.empty());
    }

    // Data that inflates far past the picture is refused once past it: 64 MB
    // of zeros (the program's tests measure its memory on a larger one).
    z_stream stream{};
    // The same megabyte of zeros is fed 64 times, so the whole input is not held at once. Zeros
    // shrink about a thousandfold, which leaves ample room in 1 MiB of output. Only the last call
    // finishes the stream and returns Z_STREAM_END.
    ASSERT_EQ(deflateInit(&stream, 9), Z_OK);
    std::string bomb(1 << 20, '\0');
    const std::string zeros(1 << 20, '\0');
    stream.next_out = reinterpret_cast<Bytef*>(bomb.data());
    stream.avail_out = uInt(bomb.size());
    for (int megabyte = 0; megabyte < 64; ++megabyte) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = uInt(zeros.size());
        ASSERT_EQ(deflate(&stream, megabyte == 63 ? Z_FINISH : Z_NO_FLUSH), megabyte == 63 ? Z_STREAM_END : Z_OK);
    }
    bomb.resize(stream.total_out);
    deflateEnd(&stream);
    EXPECT_EQ(DecodePng(withData(bomb), 1000).error, "its image data is longer than a 9 x 5 picture's 140 bytes");
}

TEST(PngReaderTest, ReadsTheHeaderTextStoredCompressedOrNot)
{
    const std::string font = PatternFont(1, 6, 1, 4, 6, 20, 8);
    const std::string text = FontSheetHeaderText(HeaderOf(font));
    auto drawn = DrawFontSheet(font);
    std::string why;
    // With an empty text the writer's chunk is just the keyword, its NUL and the 12 bytes of
    // length, type and CRC. Its size is therefore known, and it can be cut out and replaced below.
    const std::optional<std::string> png = EncodeFontSheetPng(std::get<FontSheetPicture>(drawn), "", why);
    ASSERT_TRUE(png) << why;
    const std::string keyword = std::string(FontSheetTextKeyword) + '\0';
    // After the keyword, zTXt has a method byte and a zlib stream. iTXt has a compression flag and
    // a method byte, then a language and a translated keyword, each ended by a NUL and possibly
    // empty, and then the text.
    const std::vector<std::pair<const char*, std::string>> chunks{
        {"tEXt", Chunk("tEXt", keyword + text)},
        {"zTXt", Chunk("zTXt", keyword + '\0' + Deflated(text))},
        {"iTXt, compressed", Chunk("iTXt", keyword + '\1' + '\0' + "en" + '\0' + '\0' + Deflated(text))},
        {"iTXt", Chunk("iTXt", keyword + '\0' + '\0' + '\0' + "Schrift" + '\0' + text)},
    };
    for (const auto& [name, chunk] : chunks) {
        SCOPED_TRACE(name);
        // In place of the writer's own tEXt, right after IHDR.
        const std::size_t after = 33, own = 12 + keyword.size();
        const std::string stored = png->substr(0, after) + chunk + png->substr(after + own);
        const PngText found = FindPngText(stored, FontSheetTextKeyword);
        EXPECT_EQ(found.error, "");
        EXPECT_EQ(found.text, text);
    }
    std::string damaged = Deflated(text);
    // Damaged before Chunk computes the CRC, so the chunk itself looks whole and the fault shows
    // when its text is inflated.
    damaged[4] ^= 0x55;
    const std::string stored = png->substr(0, 33) + Chunk("zTXt", keyword + '\0' + damaged) +
                               png->substr(33 + 12 + keyword.size());
    EXPECT_NE(FindPngText(stored, FontSheetTextKeyword).error.find("its chunk of the font's header (zTXt) cannot be read"),
              std::string::npos)
        << FindPngText(stored, FontSheetTextKeyword).error;
}

TEST(PngReaderTest, KeepsOnlyTheRowsTheSheetReaderLooksAt)
{
    const std::string font = PatternFont(3, 15, 2, 5, 11, 127, 16);
    const FontSheetHeader header = HeaderOf(font);
    auto drawn = DrawFontSheet(font);
    std::string why;
    const std::optional<std::string> png =
        EncodeFontSheetPng(std::get<FontSheetPicture>(drawn), FontSheetHeaderText(header), why);
    ASSERT_TRUE(png) << why;
    const PngChunks chunks = ReadPngChunks(*png, FontSheetTextKeyword, "chunk of the font's header");
    ASSERT_EQ(chunks.error, "");
    // The flags mark the sheet rows that the reader will ask for, and DecodePngPixels keeps no
    // others. 127 records stand in 8 rows of cells, 15 glyph pixels high, which leaves 120 rows.
    const std::vector<bool> rows = FontSheetRowsRead(header);
    const DecodedPng decoded = DecodePngPixels(chunks, rows);
    ASSERT_EQ(decoded.error, "");
    const auto kept = std::size_t(std::count(rows.begin(), rows.end(), true));
    EXPECT_EQ(kept, std::size_t(8 * 15)); // a row of each glyph pixel, in 8 rows of cells
    EXPECT_EQ(decoded.rgba.size(), kept * std::size_t(decoded.width) * 4);
    // The reader asks for rows by their number in the sheet, not by their index among the kept
    // ones, and Row has to find them.
    const FontSheetRead read =
        ReadFontSheet([&](int y) { return decoded.Row(y); }, decoded.width, decoded.height, header);
    ASSERT_TRUE(read.font) << read.error;
    EXPECT_TRUE(*read.font == font);
}

} // namespace
} // namespace krlc::game
