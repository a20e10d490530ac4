// The preview picture: laid-out lines drawn in a game font as the game draws
// them, on the scroll's parchment with dark ink.
//
// At scale 1 the picture is a margin of PreviewMargin pixels all round, and
// inside it one row per line, each the font's height, the text starting at
// the left margin. The area's right edge is a column in the mark colour just
// past the last pixel a fitting line may reach (margin + limit); lines past
// the area's visible lines lie on shaded parchment; a line that a [MORE]
// prompt comes before has a tick in the mark colour on its top pixel row in
// the left margin. Ink is drawn over everything, so pixels past a
// character's width show over the next character and over the edge. The
// picture is as wide as the widest ink (a glyph's whole bitmap) and at least
// as wide as the edge.
//
// A picture of several sections (the blocks of a dump, each where the game
// shows it) stacks them, each in its own font with its own edge; a heading
// row is drawn in the mark colour.
//
// Pixels are palette indices (PreviewColour), one byte each at scale 1;
// ScaledRgb and WritePreviewPng enlarge every pixel to a scale x scale square.
#pragma once

#include "GameFont.h"
#include "TextLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace krlc::game {

enum class PreviewColour : std::uint8_t { Parchment, ShadedParchment, Ink, Mark };

struct Rgb {
    std::uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Indexed by PreviewColour.
inline constexpr std::array<Rgb, 4> PreviewPalette{{
    {0xE8, 0xD4, 0xA8}, // parchment
    {0xC4, 0xAA, 0x7A}, // shaded parchment: past the visible lines
    {0x3A, 0x26, 0x14}, // dark brown ink
    {0xB0, 0x30, 0x20}, // red: the right edge, [MORE] ticks
}};

inline constexpr int PreviewMargin = 4;

struct PreviewRow {
    std::string_view bytes; // drawn from the left; escapes are skipped
    bool morePrompt = false;
    bool pastVisible = false;
    bool heading = false; // ink in the mark colour
};

// Rows in one font, with the right edge of an area (`limit` as AreaShape's;
// 0 for none).
struct PreviewSection {
    const GameFont* font = nullptr;
    std::vector<PreviewRow> rows;
    int limit = 0;
};

// The lines of `layout` (made from `text`) as rows, after those in `rows`.
void AppendRows(std::string_view text, const TextLayout& layout, std::vector<PreviewRow>& rows);

class PreviewPicture {
public:
    // Keeps references to the font and to the rows' bytes: they must outlive
    // the picture. `area` gives the edge (none for TextArea::None).
    PreviewPicture(const GameFont& font, std::vector<PreviewRow> rows, TextArea area);
    // Sections one below the other (each font must outlive the picture).
    explicit PreviewPicture(std::vector<PreviewSection> sections);

    // Pixels at scale 1. Huge for a long unwrapped line: check before allocating.
    std::int64_t Width() const noexcept { return width_; }
    std::int64_t Height() const noexcept { return height_; }
    // The first section's: -1 when its area has no edge.
    std::int64_t EdgeColumn() const noexcept { return sections_.empty() ? -1 : sections_.front().edge; }
    // The top of row `row` of the first section.
    std::int64_t RowTop(std::size_t row) const noexcept
    {
        return PreviewMargin + std::int64_t(row) * (sections_.empty() ? 0 : sections_.front().font->Height());
    }
    std::size_t RowCount() const noexcept; // of all sections

    // Pixel row y (0 <= y < Height()) as palette indices into out[0, Width()).
    void DrawPixelRow(std::int64_t y, std::span<std::uint8_t> out) const;

    // Every pixel, row by row (Width() x Height() bytes).
    std::vector<std::uint8_t> Pixels() const;

private:
    struct Placed {
        const GameFont* font;
        std::vector<PreviewRow> rows;
        std::int64_t top;  // of its first row
        std::int64_t edge; // -1 for none
    };
    std::vector<Placed> sections_; // from the top down
    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
};

// The picture enlarged, each pixel a scale x scale square of its palette
// colour: Width() * scale x Height() * scale pixels of 3 bytes (R, G, B),
// row by row; empty for a scale below 1. For pictures that fit in memory
// (the window's few lines).
std::vector<std::uint8_t> ScaledRgb(const PreviewPicture& picture, int scale);

} // namespace krlc::game
