/*
 * Compares rendered previews of text, pixel by pixel, with pictures assembled by hand from small
 * glyph patterns. Text goes through LayOutText and AppendRows into a PreviewPicture, whose pixels
 * are checked directly, enlarged to RGB, and again after being written as a PNG and decoded by
 * stb_image. The expected side has its own stamping and scaling code, so an error in the renderer
 * is not repeated there. The stb_image implementation is compiled here, and a second definition in
 * the same program would clash at link time.
 */
#include "FontBytes.h"

#include "game/font/Preview.h"
#include "game/font/PreviewPng.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace krlc::game {
namespace {

using test::FontFile;
using test::TestGlyph;

constexpr int Margin = PreviewMargin;
// The palette indices as plain bytes, the type in which pixels are stored and compared.
constexpr auto Parchment = std::uint8_t(PreviewColour::Parchment);
constexpr auto Shaded = std::uint8_t(PreviewColour::ShadedParchment);
constexpr auto Ink = std::uint8_t(PreviewColour::Ink);
constexpr auto Mark = std::uint8_t(PreviewColour::Mark);

// Three rows each, as the pixels the test expects ('#' ink).
const std::array<const char*, 3> PatternA{"#.#", ".#.", "###"};   // advance 3
const std::array<const char*, 3> PatternB{"##.#", "#...", "##.."}; // advance 2: its 4th column lands on the next character
const std::array<const char*, 3> PatternQ{"###", "..#", ".#."};   // '?', advance 4

// Packs each row into one byte with the leftmost pixel in the highest bit: "##.#" becomes 0x80 +
// 0x40 + 0x10 = 0xD0. A pattern can therefore have at most 8 columns.
std::vector<std::uint8_t> Bitmap(const std::array<const char*, 3>& pattern)
{
    std::vector<std::uint8_t> rows;
    for (const char* row : pattern) {
        std::uint8_t bits = 0;
        for (int column = 0; row[column]; ++column)
            if (row[column] == '#')
                bits |= std::uint8_t(0x80 >> column);
        rows.push_back(bits);
    }
    return rows;
}

GameFont PreviewFont()
{
    // 0x7B records cover every code up to 0x7A, so each byte drawn as itself has one; those not
    // listed here advance by 1.
    const std::map<unsigned, TestGlyph> glyphs{
        {'A', {Bitmap(PatternA), 3}}, {'B', {Bitmap(PatternB), 2}}, {'?', {Bitmap(PatternQ), 4}}};
    return *ReadGameFont(FontFile(3, 1, 2, 0x7B, glyphs, 1)).font;
}

// The picture a test expects, one palette index per pixel, row after row, starting as plain
// parchment. Later calls paint over earlier ones, so background has to be filled before marks and
// ink. Coordinates include the margin and are not range-checked.
struct Expected {
    std::int64_t width, height;
    std::vector<std::uint8_t> pixels;

    Expected(std::int64_t w, std::int64_t h) : width(w), height(h), pixels(std::size_t(w * h), Parchment) {}
    std::uint8_t& At(std::int64_t x, std::int64_t y) { return pixels[std::size_t(y * width + x)]; }
    // Paints only the '#' cells and leaves the others as they were, so overlapping glyphs add
    // their ink together, as B's fourth column does with the next character.
    void Stamp(const std::array<const char*, 3>& pattern, std::int64_t x, std::int64_t y)
    {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; pattern[row][column]; ++column)
                if (pattern[row][column] == '#')
                    At(x + column, y + row) = Ink;
    }
    void Fill(std::int64_t top, std::int64_t rows, std::uint8_t colour)
    {
        for (std::int64_t y = top; y < top + rows; ++y)
            for (std::int64_t x = 0; x < width; ++x)
                At(x, y) = colour;
    }
};

// Each pixel a scale x scale square of its palette colour.
std::vector<std::uint8_t> Enlarged(const Expected& expected, int scale)
{
    std::vector<std::uint8_t> rgb;
    for (std::int64_t y = 0; y < expected.height * scale; ++y)
        for (std::int64_t x = 0; x < expected.width * scale; ++x) {
            // The divisions come first and find the source pixel: at scale 3, output pixel x = 7,
            // y = 4 reads column 2 of row 1.
            const Rgb colour = PreviewPalette[expected.pixels[std::size_t(y / scale * expected.width + x / scale)]];
            rgb.insert(rgb.end(), {colour.r, colour.g, colour.b});
        }
    return rgb;
}

// Pixels as text, a row a line, so that a failure shows the picture:
// '.' parchment, ':' shaded, '#' ink, '|' mark.
std::string Art(const std::vector<std::uint8_t>& pixels, std::int64_t width)
{
    std::string art = "\n";
    for (std::size_t at = 0; at < pixels.size(); ++at) {
        // The mask keeps the index within the four letters.
        art += ".:#|"[pixels[at] & 3];
        if ((at + 1) % std::size_t(width) == 0)
            art += '\n';
    }
    return art;
}

// RGB pictures are too large to print: where they first differ.
testing::AssertionResult SameRgb(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    // The form with both ends stops at the shorter range, so sizes may differ; if one is a prefix
    // of the other, the position reported is the shorter length.
    const auto difference = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return testing::AssertionFailure() << actual.size() << " bytes against " << expected.size()
                                       << ", first difference at byte " << (difference.first - actual.begin());
}

// Takes the whole path from text to picture: layout for the area, rows from the layout, then the
// picture that takes over the rows.
PreviewPicture Picture(const GameFont& font, std::string_view text, TextArea area)
{
    std::vector<PreviewRow> rows;
    AppendRows(text, LayOutText(font, text, area), rows);
    return PreviewPicture(font, std::move(rows), area);
}

std::string Png(const PreviewPicture& picture, int scale)
{
    std::string png;
    // The writer hands over the file in pieces; returning true asks it to go on.
    const auto error = WritePreviewPng(picture, scale, [&](std::string_view bytes) {
        png.append(bytes);
        return true;
    });
    // The message is evaluated only when the check fails, so an empty error is not dereferenced.
    EXPECT_FALSE(error.has_value()) << *error;
    return png;
}

struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

// stb_image's reader, written apart from this writer.
Decoded DecodePng(const std::string& png)
{
    Decoded decoded;
    int channels = 0;
    // The final 3 asks for RGB whatever channels the file holds. The deleter returns the buffer to
    // stb_image on every path.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), int(png.size()), &decoded.width,
                              &decoded.height, &channels, 3),
        stbi_image_free);
    if (!pixels) {
        ADD_FAILURE() << "not a PNG: " << stbi_failure_reason();
        return decoded;
    }
    // The width is converted first so that the product is computed in std::size_t and not in int.
    decoded.rgb.assign(pixels.get(), pixels.get() + std::size_t(decoded.width) * decoded.height * 3);
    return decoded;
}

// "AB", a byte drawn as '?', a space, "A": the pen at 0, 3, 5, 9 (+2), 11.
class ShortLineTest : public testing::Test {
protected:
    // The last A starts at 11 and its bitmap byte reaches 11 + 8 = 19, further than its advance to
    // 14, so the ink sets the width.
    ShortLineTest() : expected(2 * Margin + 11 + 8, 2 * Margin + 3)
    {
        expected.Stamp(PatternA, Margin + 0, Margin);
        expected.Stamp(PatternB, Margin + 3, Margin);
        expected.Stamp(PatternQ, Margin + 5, Margin);
        expected.Stamp(PatternA, Margin + 11, Margin);
    }

    // Members are initialised in the order declared, and the picture is built from the font and
    // the text, so both must stay above it.
    GameFont font = PreviewFont();
    // A hexadecimal escape swallows every hex digit after it; the space ends \xE0 before the 'A'
    // could join it.
    std::string text = "AB\xE0 A";
    PreviewPicture picture = Picture(font, text, TextArea::None);
    Expected expected; // the last glyph's whole byte of bitmap is room for ink
};

TEST_F(ShortLineTest, PixelsAtScaleOne)
{
    // Fatal, since the text pictures below are cut into rows by these widths.
    ASSERT_EQ(picture.Width(), expected.width);
    ASSERT_EQ(picture.Height(), expected.height);
    EXPECT_EQ(picture.EdgeColumn(), -1);
    EXPECT_EQ(Art(picture.Pixels(), picture.Width()), Art(expected.pixels, expected.width));
}

TEST_F(ShortLineTest, PixelsAtScaleThree)
{
    EXPECT_TRUE(SameRgb(ScaledRgb(picture, 3), Enlarged(expected, 3)));
}

TEST_F(ShortLineTest, PngAtScaleOneAndThree)
{
    for (const int scale : {1, 3}) {
        SCOPED_TRACE(scale);
        const Decoded decoded = DecodePng(Png(picture, scale));
        EXPECT_EQ(decoded.width, expected.width * scale);
        EXPECT_EQ(decoded.height, expected.height * scale);
        EXPECT_TRUE(SameRgb(decoded.rgb, Enlarged(expected, scale)));
    }
}

TEST_F(ShortLineTest, EscapesAreNotDrawn)
{
    // The same characters as the fixture's text with \1, \m, \P and \6 put between them; they must
    // neither leave ink nor move the pen.
    const std::string escaped = "\\1A\\mB\\P\xE0 \\6A";
    EXPECT_EQ(Art(Picture(font, escaped, TextArea::None).Pixels(), expected.width), Art(expected.pixels, expected.width));
}

// Six lines in the scroll: the sixth comes after a [MORE] and past the five
// visible lines; the edge at 290 past the text's left.
TEST(PreviewTest, ScrollEdgeShadingAndPrompt)
{
    const GameFont font = PreviewFont();
    const PreviewPicture picture = Picture(font, "A\nB\nA\nB\nA\nBA", TextArea::Scroll);
    // The edge at 290 is itself a column of the picture, hence 291 between the margins.
    Expected expected(2 * Margin + 291, 2 * Margin + 6 * 3);
    const std::int64_t sixth = Margin + 5 * 3;
    // Shading spans the full width, margins included, so it goes in before the edge, the prompt
    // mark and the glyphs.
    expected.Fill(sixth, 3, Shaded);
    for (std::int64_t y = 0; y < expected.height; ++y)
        expected.At(Margin + 290, y) = Mark;
    // The prompt mark is one pixel high, on the first row of the sixth line, and stops one pixel
    // short of the text.
    for (std::int64_t x = 0; x < Margin - 1; ++x)
        expected.At(x, sixth) = Mark;
    for (int line = 0; line < 6; ++line)
        expected.Stamp(line % 2 ? PatternB : PatternA, Margin, Margin + 3 * line);
    // The sixth line is "BA": the loop has stamped its B, and B's advance of 2 places this A.
    expected.Stamp(PatternA, Margin + 2, sixth);

    ASSERT_EQ(picture.Width(), expected.width);
    ASSERT_EQ(picture.Height(), expected.height);
    EXPECT_EQ(picture.EdgeColumn(), Margin + 290);
    EXPECT_EQ(Art(picture.Pixels(), picture.Width()), Art(expected.pixels, expected.width));
    EXPECT_TRUE(SameRgb(DecodePng(Png(picture, 2)).rgb, Enlarged(expected, 2)));
}

// Ink past the edge widens the picture and is drawn over the edge.
TEST(PreviewTest, InkOverTheEdge)
{
    const std::map<unsigned, TestGlyph> glyphs{{'W', {{0xFF}, 150}}};
    const GameFont font = *ReadGameFont(FontFile(1, 1, 2, 0x7B, glyphs, 1)).font;
    const PreviewPicture picture = Picture(font, "W", TextArea::Conversation);
    // 150 + 8 pixels of bitmap stay inside 161: the edge decides the width.
    EXPECT_EQ(picture.Width(), 2 * Margin + 161);
    // Without an edge the text alone decides: the advance of 150 reaches further than the 8 pixels
    // of bitmap.
    const PreviewPicture wide = Picture(font, "\\1W\\1", TextArea::None);
    EXPECT_EQ(wide.Width(), 2 * Margin + 150);
    const GameFont shifted = *ReadGameFont(FontFile(1, 1, 2, 0x7B, {{'W', {{0xFF}, 155}}, {'a', {{0xFF}, 1}}}, 1)).font;
    const PreviewPicture over = Picture(shifted, "Wa", TextArea::Conversation); // W at 0, a at 155: fits below 160
    std::vector<std::uint8_t> row(std::size_t(over.Width()));
    // Row Margin is the first row of text, as the top margin takes rows 0 to Margin - 1.
    over.DrawPixelRow(Margin, row);
    ASSERT_EQ(over.Width(), 2 * Margin + 155 + 8);
    // W's ink covers only columns 0 to 7, so the column just before the 'a' is still bare.
    EXPECT_EQ(row[std::size_t(Margin + 154)], Parchment);
    for (int x = 155; x < 163; ++x)
        EXPECT_EQ(row[std::size_t(Margin + x)], Ink) << x; // over the edge at 160 too
    EXPECT_EQ(row[std::size_t(Margin + 163)], Parchment);
    std::vector<std::uint8_t> margin(row.size());
    // Row 0 lies in the top margin, where no ink covers the edge, so its mark shows at 160.
    over.DrawPixelRow(0, margin);
    EXPECT_EQ(margin[std::size_t(Margin + 160)], Mark);
}

TEST(PreviewTest, PngRefusesWhatItCannotWrite)
{
    const GameFont font = PreviewFont();
    const PreviewPicture picture = Picture(font, "AB", TextArea::None);
    const PngSink keep = [](std::string_view) { return true; };
    EXPECT_EQ(WritePreviewPng(picture, 0, keep), "the scale 0 is below 1");

    int calls = 0;
    // The first piece is accepted and the second refused; a count of exactly 2 proves that the
    // writer does not call again after a refusal.
    const auto stopped = WritePreviewPng(picture, 3, [&](std::string_view) { return ++calls < 2; });
    EXPECT_EQ(stopped, "the output stopped");
    EXPECT_EQ(calls, 2);

    // 20 million pixels wide at scale 1; 2.2 billion at scale 110.
    const std::map<unsigned, TestGlyph> glyphs{{'M', {{}, 200}}};
    const GameFont wideFont = *ReadGameFont(FontFile(1, 1, 2, 0x7B, glyphs, 1)).font;
    const std::string text(100000, 'M');
    const PreviewPicture wide = Picture(wideFont, text, TextArea::None);
    // 100000 x 200 pixels x 107 is 2140000000, which leaves room for the margins below 2147483647;
    // at 108 the text alone takes 2160000000.
    EXPECT_TRUE(FitsPng(wide, 107));
    EXPECT_FALSE(FitsPng(wide, 108));
    const auto tooWide = WritePreviewPng(wide, 108, keep);
    ASSERT_TRUE(tooWide.has_value());
    EXPECT_NE(tooWide->find("a PNG has at most 2147483647 a side"), std::string::npos) << *tooWide;
}

} // namespace
} // namespace krlc::game
