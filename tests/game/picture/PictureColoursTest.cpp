// An edited picture's colours back to its values: unchanged pixels keep
// theirs, even where a colour is there twice; changed ones take the lowest;
// what the picture cannot hold is refused at its pixel.
#include "game/picture/PictureColours.h"

#include "PictureBytes.h"

#include <gtest/gtest.h>

namespace krlc::game {
namespace {

// A palette in which indexes 9 and 40 share one colour, so that the tests can tell a kept value
// from a looked-up one.
Palette TestPalette(unsigned number)
{
    const std::string pals = test::PalsFile({{{number, 9}, {1, 2, 3}}, {{number, 40}, {1, 2, 3}}});
    // std::get throws if ReadPalette returned its error text instead, which fails the calling test
    // at once.
    return std::get<Palette>(ReadPalette(pals, int(number)));
}

// One row of RGBA pixels.
struct Row {
    std::vector<std::uint8_t> rgba;
    // Appends the four bytes of a pixel and returns the row, so that calls can be chained.
    Row& Add(const Rgba& colour)
    {
        rgba.insert(rgba.end(), colour.begin(), colour.end());
        return *this;
    }
};

// Maps a picture one row high. Its width is the length of original, so the row must hold as many
// pixels; the callback ignores the row number because there is just one row.
MappedPixels Map(const PictureColours& colours, const Row& row, const std::vector<std::uint8_t>& original)
{
    return MapColours(colours, int(original.size()), 1, [&](int) { return row.rgba.data(); }, original);
}

TEST(PictureColours, PalettesAreEightBitAndIndexZeroIsTransparentWhereDrawnOver)
{
    // Without an auxiliary palette there is a value for each of the 256 palette indexes. The last
    // argument says whether the picture is drawn over others, which makes index 0 transparent.
    const PictureColours over = ColoursOf(TestPalette(0), std::nullopt, true);
    ASSERT_EQ(over.values.size(), 256u);
    // The palette holds 6-bit parts, so the expected ones go through test::Eight before the
    // comparison.
    EXPECT_EQ(over.values[9], (Rgba{test::Eight(1), test::Eight(2), test::Eight(3), 255}));
    EXPECT_EQ(over.values[255], (Rgba{test::Eight(63), test::Eight(3), test::Eight(0), 255}));
    EXPECT_EQ(over.values[0][3], 0);
    EXPECT_EQ(ColoursOf(TestPalette(0), std::nullopt, false).values[0][3], 255);

    // Entry n is the palette index that nibble n stands for. Nibble 0 leads to index 0 here, which
    // is why it becomes transparent below.
    const AuxPalette aux{0, 9, 40, 9, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const PictureColours four = ColoursOf(TestPalette(0), aux, true);
    ASSERT_EQ(four.values.size(), 16u);
    EXPECT_EQ(four.paletteIndex[2], 40);
    EXPECT_EQ(four.values[0][3], 0);
}

// Index 9 and 40 hold the same colour (as do nibbles 1, 2 and 3).
TEST(PictureColours, UnchangedPixelsKeepTheirValueAndChangedOnesTakeTheLowest)
{
    // Pixel by pixel: 40 already shows the colour and stays, 7 does not and becomes 9, the lower
    // of the two equal indexes, 40 becomes 7, and 201 becomes 200. The fourth has alpha 0, so it
    // matches index 0 whatever its red, green and blue. That makes three changes.
    const PictureColours eight = ColoursOf(TestPalette(0), std::nullopt, true);
    const Rgba twice = eight.values[9];
    Row row;
    row.Add(twice).Add(twice).Add(eight.values[7]).Add({1, 2, 3, 0}).Add(eight.values[200]);
    const MappedPixels mapped = Map(eight, row, {40, 7, 40, 0, 201});
    ASSERT_FALSE(mapped.refusal);
    EXPECT_EQ(mapped.values, (std::vector<std::uint8_t>{40, 9, 7, 0, 200}));
    EXPECT_EQ(mapped.changed, 3u);

    // Palette index 0 is at nibble 4 here, so a pixel turned transparent must become 4, not 0. The
    // second pixel could be 1, 2 or 3 and takes 1.
    const AuxPalette aux{3, 9, 40, 9, 0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const PictureColours four = ColoursOf(TestPalette(0), aux, true);
    Row fourRow;
    fourRow.Add(twice).Add(twice).Add({0, 0, 0, 0}).Add(four.values[5]);
    const MappedPixels fourMapped = Map(four, fourRow, {3, 5, 5, 5});
    ASSERT_FALSE(fourMapped.refusal);
    EXPECT_EQ(fourMapped.values, (std::vector<std::uint8_t>{3, 1, 4, 5}));
}

TEST(PictureColours, WhatThePictureCannotHoldIsRefusedAtItsPixel)
{
    const PictureColours eight = ColoursOf(TestPalette(2), std::nullopt, true);
    // Index 0 is left out on purpose, so this picture has no value for a transparent pixel.
    const AuxPalette aux{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const PictureColours four = ColoursOf(TestPalette(2), aux, true);
    // Holds its colours by reference; eight and four are declared before the table and outlive it.
    struct Case {
        const char* name;
        const PictureColours& colours;
        Rgba colour;
        const char* why;
    };
    const std::vector<Case> cases{
        {"a colour of no palette", eight, {1, 1, 1, 255}, "a colour the picture cannot hold (not in its palette)"},
        {"half transparent", eight, {1, 1, 1, 128},
         "half transparent; a pixel is opaque or, for palette index 0, transparent"},
        {"outside the 16", four, eight.values[100], "a colour the picture cannot hold (not among its 16)"},
        {"transparent with no index 0", four, {0, 0, 0, 0},
         "transparent, but the picture has no value for palette index 0 (not among its 16)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row row;
        // The first pixel is the colour of value 1, its original value, so it passes and the
        // refusal must name x = 1.
        row.Add(c.colours.values[1]).Add(c.colour);
        const MappedPixels mapped = Map(c.colours, row, {1, 1});
        ASSERT_TRUE(mapped.refusal);
        EXPECT_EQ(mapped.refusal->x, 1);
        EXPECT_EQ(mapped.refusal->why, c.why);
        EXPECT_EQ(mapped.refusal->colour, c.colour);
        // A refusal leaves no values at all, so a caller cannot store a partly mapped picture.
        EXPECT_TRUE(mapped.values.empty());
    }
    // Alpha is written just when the colour is not opaque.
    EXPECT_EQ(ColourText({0x1A, 0x2B, 0x3C, 255}), "#1A2B3C");
    EXPECT_EQ(ColourText({0x1A, 0x2B, 0x3C, 0x80}), "#1A2B3C80");
}

TEST(PictureColours, ChangedPixelsInCycledColoursAreCounted)
{
    // The 2 in the call below is the palette number, as in TestPalette, and the 3 is the width,
    // which puts the fourth value at (0,1).
    const PictureColours start = ColoursOf(TestPalette(2), std::nullopt, true);
    // (1,0) changed into 64, (2,0) kept at 100, (0,1) changed into 127, (1,1) changed into 128.
    const CycledPixels cycled = CycledChanges(start, 2, 3, {1, 1, 100, 1, 1, 1}, {1, 64, 100, 127, 128, 1});
    // 64 and 127 count. 100 was there before and 128 is not cycled in palette 2. The position and
    // index reported are those of the first change counted.
    EXPECT_EQ(cycled.count, 2u);
    EXPECT_EQ(cycled.x, 1);
    EXPECT_EQ(cycled.y, 0);
    EXPECT_EQ(cycled.paletteIndex, 64);
    // Checks the edges of the two ranges in palette 0, 16 to 23 and 48 to 63, then their
    // neighbours. The ranges belong to a palette: 63 is cycled in palette 0 but not in 2.
    EXPECT_TRUE(IsCycledIndex(0, 16) && IsCycledIndex(0, 23) && IsCycledIndex(0, 48) && IsCycledIndex(0, 63));
    EXPECT_FALSE(IsCycledIndex(0, 15) || IsCycledIndex(0, 24) || IsCycledIndex(0, 64) || IsCycledIndex(2, 63) ||
                 IsCycledIndex(7, 20));
}

TEST(Palette, FilesAndNames)
{
    const std::string pals = test::PalsFile();
    // Palette 1 takes bytes 768 to 1535, so a file cut at 1000 ends inside it.
    EXPECT_EQ(std::get<std::string>(ReadPalette(pals.substr(0, 1000), 1)),
              "it holds 1000 bytes, too few for palette 1 (768 bytes each, from byte 768)");
    std::string high = pals;
    // Palette 3 starts at byte 3 * 768 = 2304, and 5 bytes on is the third part of colour 1. 64 is
    // the first value that 6 bits cannot hold.
    high[3 * 256 * 3 + 5] = char(64);
    EXPECT_EQ(std::get<std::string>(ReadPalette(high, 3)),
              "palette 3, colour 1 has the value 64, past the 6 bits (0-63) a palette holds");
    // 40 bytes are two whole palettes of 16 and half of another; the half is not counted.
    EXPECT_EQ(std::get<std::string>(ReadAuxPalette(std::string(40, '\0'), 2)),
              "there is no auxiliary palette 2 (it holds 2, 16 bytes each)");
    // Case and directory do not matter, but the whole file name must match: DMAIN.BYT ends in
    // MAIN.BYT and still has no palette.
    const std::vector<std::pair<const char*, std::optional<int>>> names{
        {"BLNKMAP.BYT", 1}, {"chargen.byt", 3}, {"CONV.BYT", 0},  {"MAIN.BYT", 0}, {"data/OPSCR.BYT", 2},
        {"PRES1.BYT", 5},   {"PRES2.BYT", 5},   {"Win1.Byt", 7},  {"WIN2.BYT", 7}, {"OPBTN.GR", 2},
        {"CHRBTNS.GR", 3},  {"OPTBTNS.GR", 0},  {"PANELS.GR", 0}, {"DMAIN.BYT", std::nullopt}};
    for (const auto& [name, palette] : names)
        EXPECT_EQ(PaletteOfFile(name), palette) << name;
}

} // namespace
} // namespace krlc::game
