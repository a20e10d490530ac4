/*
 * Draws rows of game text as a picture of palette indexes. The constructor measures the text and
 * fixes the place of each section and the size of the whole; DrawPixelRow then makes any one line
 * of pixels on demand, and Pixels and ScaledRgb are built from such lines. Measuring and drawing
 * share ForEachGlyph, so they agree on where each glyph stands. The fonts are kept by pointer and
 * must outlive the picture.
 */
#include "Preview.h"

#include <algorithm>

namespace krlc::game {
namespace {

// Calls draw(x, glyph) for each glyph of a row, x counted from the text's left.
template <typename Draw>
std::int64_t ForEachGlyph(const GameFont& font, std::string_view bytes, Draw&& draw)
{
    std::int64_t x = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        // Escapes are stepped over whole: they draw nothing and do not move the pen.
        if (const std::size_t escape = EscapeLength(bytes, at)) {
            at += escape;
            continue;
        }
        const auto byte = std::uint8_t(bytes[at]);
        const std::span<const std::uint8_t> glyph = font.Glyph(byte);
        // A space has no bitmap but still moves the pen below.
        if (!glyph.empty())
            draw(x, glyph);
        x += font.Advance(byte);
        ++at;
    }
    return x;
}

} // namespace

void AppendRows(std::string_view text, const TextLayout& layout, std::vector<PreviewRow>& rows)
{
    // The lines are offsets into the text, so `layout` must have been made from this same `text`.
    for (const LaidOutLine& line : layout.lines)
        rows.push_back({text.substr(line.begin, line.end - line.begin), line.morePrompt, line.pastVisible});
}

PreviewPicture::PreviewPicture(const GameFont& font, std::vector<PreviewRow> rows, TextArea area)
    : PreviewPicture(std::vector<PreviewSection>{{&font, std::move(rows), ShapeOf(area).limit}})
{
}

PreviewPicture::PreviewPicture(std::vector<PreviewSection> sections)
{
    std::int64_t inked = 0;
    std::int64_t top = PreviewMargin;
    for (PreviewSection& section : sections) {
        const GameFont& font = *section.font;
        for (const PreviewRow& row : section.rows) {
            // A bitmap can reach past its advance: 8 pixels wide at x 10 with an advance of 5, it
            // ends at 18 while the pen stands at 15. Without this the last glyph would be drawn
            // outside the pixel row.
            const std::int64_t advance = ForEachGlyph(font, row.bytes, [&](std::int64_t x, std::span<const std::uint8_t>) {
                inked = std::max(inked, x + font.BitmapWidth());
            });
            // Counts trailing spaces too, which move the pen without a glyph.
            inked = std::max(inked, advance);
        }
        // -1 stands for a section without a limit, for which no mark is drawn.
        std::int64_t edge = -1;
        if (section.limit > 0) {
            edge = PreviewMargin + section.limit;
            // The mark is in the first column past the room, so the picture needs limit + 1
            // columns even when all the text is shorter.
            inked = std::max<std::int64_t>(inked, section.limit + 1);
        }
        // Taken before the rows are moved away on the next line.
        const std::int64_t height = std::int64_t(section.rows.size()) * font.Height();
        sections_.push_back({&font, std::move(section.rows), top, edge});
        top += height;
    }
    width_ = 2 * PreviewMargin + inked;
    height_ = top + PreviewMargin;
}

std::size_t PreviewPicture::RowCount() const noexcept
{
    std::size_t count = 0;
    for (const Placed& section : sections_)
        count += section.rows.size();
    return count;
}

// `out` needs at least Width() entries. A y in the margins gives background and the limit's mark,
// with no text.
void PreviewPicture::DrawPixelRow(std::int64_t y, std::span<std::uint8_t> out) const
{
    // The section whose rows take y, or the last one above it (the margins).
    const auto after = std::upper_bound(sections_.begin(), sections_.end(), y,
                                        [](std::int64_t at, const Placed& section) { return at < section.top; });
    // `after` is the first section that starts below y, so the one before it holds y. Above the
    // first section that section itself is taken, which carries its mark up through the top
    // margin.
    const Placed* section = after == sections_.begin() ? (sections_.empty() ? nullptr : &sections_.front())
                                                       : &*(after - 1);
    const PreviewRow* row = nullptr;
    int glyphRow = 0;
    if (section) {
        const std::int64_t inText = y - section->top;
        const int height = section->font->Height();
        if (inText >= 0 && inText < std::int64_t(section->rows.size()) * height) {
            row = &section->rows[std::size_t(inText / height)];
            glyphRow = int(inText % height);
        }
    }
    const std::size_t width = std::size_t(width_);
    // Background, mark and text are painted in this order, so text that runs over the limit stays
    // visible on top of the mark.
    auto background = row && row->pastVisible ? PreviewColour::ShadedParchment : PreviewColour::Parchment;
    std::fill_n(out.begin(), width, std::uint8_t(background));
    if (section && section->edge >= 0)
        out[std::size_t(section->edge)] = std::uint8_t(PreviewColour::Mark);
    if (!row)
        return;
    // A short line in the left margin, at the top of the row where the game stops for [MORE]; one
    // column stays free before the text.
    if (row->morePrompt && glyphRow == 0)
        std::fill_n(out.begin(), PreviewMargin - 1, std::uint8_t(PreviewColour::Mark));

    const GameFont& font = *section->font;
    const std::size_t rowBytes = std::size_t(font.BytesPerRow());
    const auto ink = std::uint8_t(row->heading ? PreviewColour::Mark : PreviewColour::Ink);
    // Only set bits are painted, so a glyph does not erase what the one before it left in its
    // columns.
    ForEachGlyph(font, row->bytes, [&](std::int64_t x, std::span<const std::uint8_t> glyph) {
        std::uint8_t* pixel = out.data() + PreviewMargin + x;
        // The bytes of this one line of the bitmap, the high bit leftmost: 0xA0 sets pixels 0 and
        // 2.
        for (const std::uint8_t bits : glyph.subspan(std::size_t(glyphRow) * rowBytes, rowBytes)) {
            for (int bit = 0; bit < 8; ++bit)
                if (bits & (0x80u >> bit))
                    pixel[bit] = ink;
            pixel += 8;
        }
    });
}

std::vector<std::uint8_t> PreviewPicture::Pixels() const
{
    const std::size_t width = std::size_t(width_);
    std::vector<std::uint8_t> pixels(width * std::size_t(height_));
    for (std::int64_t y = 0; y < height_; ++y)
        DrawPixelRow(y, std::span(pixels).subspan(std::size_t(y) * width, width));
    return pixels;
}

// Each pixel becomes a square of scale x scale, 3 bytes per pixel, rows without padding; a scale
// below 1 gives an empty result.
std::vector<std::uint8_t> ScaledRgb(const PreviewPicture& picture, int scale)
{
    if (scale < 1)
        return {};
    const std::size_t width = std::size_t(picture.Width());
    const std::size_t step = std::size_t(scale);
    // Bytes in one output row: 100 pixels at scale 2 take 100 * 2 * 3 = 600.
    const std::size_t outRow = width * step * 3;
    std::vector<std::uint8_t> rgb(outRow * std::size_t(picture.Height()) * step);
    std::vector<std::uint8_t> row(width);
    for (std::int64_t y = 0; y < picture.Height(); ++y) {
        picture.DrawPixelRow(y, row);
        // Each source row is widened once, into the first of its `step` output rows, and copied to
        // the others below. With rows of 600 bytes at scale 2, source row 3 starts at 3 * 2 * 600
        // = 3600.
        std::uint8_t* first = rgb.data() + std::size_t(y) * step * outRow;
        std::uint8_t* out = first;
        for (const std::uint8_t index : row) {
            const Rgb colour = PreviewPalette[index];
            for (std::size_t copy = 0; copy < step; ++copy) {
                *out++ = colour.r;
                *out++ = colour.g;
                *out++ = colour.b;
            }
        }
        for (std::size_t copy = 1; copy < step; ++copy)
            std::copy_n(first, outRow, first + copy * outRow);
    }
    return rgb;
}

} // namespace krlc::game
