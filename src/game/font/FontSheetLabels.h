// The sheet's labels: a tiny pixel font of hex digits and Cyrillic letters,
// drawn here by hand, since a font renderer would be a large dependency for
// a few dozen 5-pixel shapes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace krlc::game::sheet_labels {

// WellFormed holds each glyph string to this many rows, so a change here stops the build at the
// static_assert until both tables are redrawn.
inline constexpr int Rows = 5;

// Row patterns, top down, '#' set, separated by spaces; up to 5 columns.
struct LabelGlyph {
    // The width is not stored but read off the first row. A glyph of width w takes 5 * (w + 1) - 1
    // characters, the spaces between rows included.
    std::string_view rows;
};

// 0-9, A-F.
inline constexpr std::array<LabelGlyph, 16> HexDigits{{
    {"### #.# #.# #.# ###"}, {".#. ##. .#. .#. ###"}, {"### ..# ### #.. ###"}, {"### ..# .## ..# ###"},
    {"#.# #.# ### ..# ..#"}, {"### #.. ### ..# ###"}, {"### #.. ### #.# ###"}, {"### ..# .#. .#. .#."},
    {"### #.# ### #.# ###"}, {"### #.# ### ..# ###"}, {".#. #.# ### #.# #.#"}, {"##. #.# ##. #.# ##."},
    {".## #.. #.. #.. .##"}, {"##. #.# #.# #.# ##."}, {"### #.. ##. #.. ###"}, {"### #.. ##. #.. #.."},
}};

// Windows-1251 0xC0-0xFF: А-Я, then а-я (smaller, from the second row down).
inline constexpr std::array<LabelGlyph, 64> Letters{{
    {".##. #..# #### #..# #..#"}, {"#### #... ###. #..# ###."}, {"###. #..# ###. #..# ###."},
    {"#### #... #... #... #..."}, {"..##. .#.#. .#.#. ##### #...#"}, {"#### #... ###. #... ####"},
    {"#.#.# #.#.# .###. #.#.# #.#.#"}, {"###. ...# .##. ...# ###."}, {"#..# #..# #.## ##.# #..#"},
    {"#.## #..# #.## ##.# #..#"}, {"#..# #.#. ##.. #.#. #..#"}, {".### .#.# .#.# .#.# #..#"},
    {"#...# ##.## #.#.# #...# #...#"}, {"#..# #..# #### #..# #..#"}, {".##. #..# #..# #..# .##."},
    {"#### #..# #..# #..# #..#"}, {"###. #..# ###. #... #..."}, {".### #... #... #... .###"},
    {"### .#. .#. .#. .#."}, {"#..# #..# .### ...# ###."}, {".###. #.#.# #.#.# .###. ..#.."},
    {"#..# #..# .##. #..# #..#"}, {"#..#. #..#. #..#. ##### ....#"}, {"#..# #..# .### ...# ...#"},
    {"#.#.# #.#.# #.#.# #.#.# #####"}, {"#.#.# #.#.# #.#.# ##### ....#"}, {"##.. .#.. .##. .#.# .##."},
    {"#...# #...# ###.# #.#.# ###.#"}, {"#... #... ###. #..# ###."}, {"###. ...# .### ...# ###."},
    {"#..#. #.#.# ###.# #.#.# #..#."}, {".### #..# .### .#.# #..#"},
    {".... .##. ..## #..# .###"}, {"..## .#.. ###. #..# .##."}, {".... ###. ###. #..# ###."},
    {".... #### #... #... #..."}, {".... .##. .##. #### #..#"}, {".... .##. #### #... .###"},
    {"..... #.#.# .###. .###. #.#.#"}, {".... ###. .##. ...# ###."}, {".... #..# #.## ##.# #..#"},
    {".##. #..# #.## ##.# #..#"}, {".... #..# ###. #.#. #..#"}, {".... .### .#.# .#.# #..#"},
    {"..... #...# ##.## #.#.# #...#"}, {".... #..# #### #..# #..#"}, {".... .##. #..# #..# .##."},
    {".... #### #..# #..# #..#"}, {".... ###. #..# ###. #..."}, {".... .### #... #... .###"},
    {"... ### .#. .#. .#."}, {".... #..# #..# .### ##.."}, {"..... .###. #.#.# .###. ..#.."},
    {".... #..# .##. .##. #..#"}, {"..... #..#. #..#. ##### ....#"}, {".... #..# #..# .### ...#"},
    {"..... #.#.# #.#.# #.#.# #####"}, {"..... #.#.# #.#.# ##### ....#"}, {".... ##.. .##. .#.# .##."},
    {"..... #...# ##..# #.#.# ##..#"}, {".... #... ###. #..# ###."}, {".... ###. .### ...# ###."},
    {"..... #..#. ###.# #.#.# #..#."}, {".... .### #..# .### #..#"},
}};

// Glyphs differ in width, from 3 to 5 columns, so a label has to be laid out glyph by glyph. A
// blank top row is written as dots, not left out, because the first row is what gives the width.
constexpr int Width(LabelGlyph glyph) noexcept
{
    const std::size_t space = glyph.rows.find(' ');
    // Without a space the whole string counts as one row; an empty string gives 0, which
    // WellFormed refuses.
    return int(space == std::string_view::npos ? glyph.rows.size() : space);
}

// Whether the pixel (x, y) is set.
constexpr bool Set(LabelGlyph glyph, int x, int y) noexcept
{
    const int width = Width(glyph);
    // A row takes width + 1 characters with its space: in "### #.# ..." the pixel (2, 1) is at 1 *
    // 4 + 2 = 6, a '#'.
    const std::size_t at = std::size_t(y) * std::size_t(width + 1) + std::size_t(x);
    // Rows below the last one read as unset. x has to stay below Width(glyph): x equal to the
    // width meets the space, and a larger x would read pixels of the next row.
    return at < glyph.rows.size() && glyph.rows[at] == '#';
}

// Every glyph is Rows rows of the same width.
constexpr bool WellFormed(LabelGlyph glyph) noexcept
{
    const int width = Width(glyph);
    // No space follows the last row, hence the - 1: width 3 needs 5 * 4 - 1 = 19 characters.
    if (width < 1 || width > 5 || glyph.rows.size() != std::size_t(Rows * (width + 1) - 1))
        return false;
    for (std::size_t at = 0; at < glyph.rows.size(); ++at) {
        const char c = glyph.rows[at];
        // Every (width + 1)th character must be a space, at 3, 7, 11 and 15 for width 3, and the
        // others a pixel. A row that is too long or too short shifts a space and is caught here.
        if ((at + 1) % std::size_t(width + 1) == 0 ? c != ' ' : c != '#' && c != '.')
            return false;
    }
    return true;
}

template <std::size_t N>
constexpr bool AllWellFormed(const std::array<LabelGlyph, N>& glyphs) noexcept
{
    for (const LabelGlyph glyph : glyphs)
        if (!WellFormed(glyph))
            return false;
    return true;
}
// Checked while compiling, so a mistyped row never reaches a drawn sheet. Only the shape is
// checked, not whether the picture looks like its character.
static_assert(AllWellFormed(HexDigits) && AllWellFormed(Letters));

} // namespace krlc::game::sheet_labels
