// Font files made by the tests: a header and records written out byte by
// byte, apart from the code under test.
#pragma once

#include "PakBytes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace krlc::game::test {

struct TestGlyph {
    std::vector<std::uint8_t> bitmap; // bytes per row x height, rows top to bottom
    std::uint8_t width = 0;
};

inline std::string FontHeader(unsigned bitmapBytes, unsigned spaceWidth, unsigned height, unsigned bytesPerRow)
{
    return U16(1) + U16(bitmapBytes) + U16(spaceWidth) + U16(height) + U16(bytesPerRow) + U16(8);
}

// `records` records; those not in `glyphs` blank with `otherWidth`.
inline std::string FontFile(unsigned height, unsigned bytesPerRow, unsigned spaceWidth, unsigned records,
                            const std::map<unsigned, TestGlyph>& glyphs, std::uint8_t otherWidth = 0)
{
    const unsigned bitmapBytes = height * bytesPerRow;
    std::string bytes = FontHeader(bitmapBytes, spaceWidth, height, bytesPerRow);
    for (unsigned code = 0; code < records; ++code) {
        const auto glyph = glyphs.find(code);
        if (glyph == glyphs.end()) {
            bytes += std::string(bitmapBytes, '\0');
            bytes += char(otherWidth);
            continue;
        }
        std::string bitmap(glyph->second.bitmap.begin(), glyph->second.bitmap.end());
        bitmap.resize(bitmapBytes, '\0');
        bytes += bitmap;
        bytes += char(glyph->second.width);
    }
    return bytes;
}

// A font of the game's small fonts' layout (6 rows of one byte, a space of
// 4) whose first `records` codes are all an 'A' of 5 pixels, `widthOf(code)`
// wide; with `emptyBacktick`, '`' (0x60) has an empty record of width 0, as
// a font without the small letters may.
template <class WidthOf>
std::string LetterAFont(unsigned records, WidthOf widthOf, bool emptyBacktick = true)
{
    std::map<unsigned, TestGlyph> glyphs;
    for (unsigned code = 0; code < records; ++code) {
        if (emptyBacktick && code == 0x60)
            continue;
        glyphs[code] = {{0x70, 0x88, 0xF8, 0x88, 0x88, 0x00}, std::uint8_t(widthOf(code))};
    }
    return FontFile(6, 1, 4, records, glyphs);
}

// Codes 0x21-0x7E in 6 rows of distinct patterns, each of width 3 + code % 4
// (or `width` for all): a wrong code or a shifted glyph changes the pixels.
inline std::string DistinctGlyphsFont(std::optional<std::uint8_t> width = std::nullopt)
{
    std::map<unsigned, TestGlyph> glyphs;
    for (unsigned code = 0x21; code < 127; ++code) {
        TestGlyph glyph;
        for (unsigned row = 0; row < 6; ++row)
            glyph.bitmap.push_back(std::uint8_t(((code * 37 + row * 53) & 0xF8) | 0x80));
        glyph.width = width ? *width : std::uint8_t(3 + code % 4);
        glyphs[code] = glyph;
    }
    return FontFile(6, 1, 4, 127, glyphs);
}

} // namespace krlc::game::test

namespace krlc::game::test {

// A font of `records` records, all six header fields as given (the unused
// first and last too), bitmaps and widths of a fixed pseudo-random pattern
// seeded by `seed`, widths from 0 to `largestWidth`.
inline std::string PatternFont(unsigned first, unsigned height, unsigned bytesPerRow, unsigned spaceWidth,
                               unsigned last, std::size_t records, unsigned largestWidth, std::uint32_t seed = 1)
{
    std::string bytes = U16(first) + U16(height * bytesPerRow) + U16(spaceWidth) + U16(height) +
                        U16(bytesPerRow) + U16(last);
    std::uint32_t state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    };
    for (std::size_t code = 0; code < records; ++code) {
        for (unsigned at = 0; at < height * bytesPerRow; ++at)
            bytes += char(next());
        bytes += char(next() % (largestWidth + 1));
    }
    return bytes;
}

} // namespace krlc::game::test
