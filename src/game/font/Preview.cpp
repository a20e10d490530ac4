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
        if (const std::size_t escape = EscapeLength(bytes, at)) {
            at += escape;
            continue;
        }
        const auto byte = std::uint8_t(bytes[at]);
        const std::span<const std::uint8_t> glyph = font.Glyph(byte);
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
    for (const LaidOutLine& line : layout.lines)
        rows.push_back({text.substr(line.begin, line.end - line.begin), line.morePrompt, line.pastVisible});
}

PreviewPicture::PreviewPicture(const GameFont& font, std::vector<PreviewRow> rows, TextArea area)
    : font_(font), rows_(std::move(rows))
{
    const AreaShape shape = ShapeOf(area);
    std::int64_t inked = 0;
    for (const PreviewRow& row : rows_) {
        const std::int64_t advance = ForEachGlyph(font_, row.bytes, [&](std::int64_t x, std::span<const std::uint8_t>) {
            inked = std::max(inked, x + font_.BitmapWidth());
        });
        inked = std::max(inked, advance);
    }
    if (shape.limit > 0) {
        edge_ = PreviewMargin + shape.limit;
        inked = std::max<std::int64_t>(inked, shape.limit + 1);
    }
    width_ = 2 * PreviewMargin + inked;
    height_ = 2 * PreviewMargin + std::int64_t(rows_.size()) * font_.Height();
}

void PreviewPicture::DrawPixelRow(std::int64_t y, std::span<std::uint8_t> out) const
{
    const std::int64_t inText = y - PreviewMargin;
    const std::int64_t textHeight = std::int64_t(rows_.size()) * font_.Height();
    const PreviewRow* row = nullptr;
    int glyphRow = 0;
    if (inText >= 0 && inText < textHeight) {
        row = &rows_[std::size_t(inText / font_.Height())];
        glyphRow = int(inText % font_.Height());
    }
    const std::size_t width = std::size_t(width_);
    auto background = row && row->pastVisible ? PreviewColour::ShadedParchment : PreviewColour::Parchment;
    std::fill_n(out.begin(), width, std::uint8_t(background));
    if (edge_ >= 0)
        out[std::size_t(edge_)] = std::uint8_t(PreviewColour::Mark);
    if (!row)
        return;
    if (row->morePrompt && glyphRow == 0)
        std::fill_n(out.begin(), PreviewMargin - 1, std::uint8_t(PreviewColour::Mark));

    const std::size_t rowBytes = std::size_t(font_.BytesPerRow());
    ForEachGlyph(font_, row->bytes, [&](std::int64_t x, std::span<const std::uint8_t> glyph) {
        std::uint8_t* pixel = out.data() + PreviewMargin + x;
        for (const std::uint8_t bits : glyph.subspan(std::size_t(glyphRow) * rowBytes, rowBytes)) {
            for (int bit = 0; bit < 8; ++bit)
                if (bits & (0x80u >> bit))
                    pixel[bit] = std::uint8_t(PreviewColour::Ink);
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

std::vector<std::uint8_t> ScaledRgb(const PreviewPicture& picture, int scale)
{
    if (scale < 1)
        return {};
    const std::size_t width = std::size_t(picture.Width());
    const std::size_t step = std::size_t(scale);
    const std::size_t outRow = width * step * 3;
    std::vector<std::uint8_t> rgb(outRow * std::size_t(picture.Height()) * step);
    std::vector<std::uint8_t> row(width);
    for (std::int64_t y = 0; y < picture.Height(); ++y) {
        picture.DrawPixelRow(y, row);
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
