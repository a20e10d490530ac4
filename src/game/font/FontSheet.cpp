/*
 * Draws a game font as a labelled grid of enlarged glyphs and rebuilds the font's bytes from such
 * a picture. A header taken from the font or parsed from text passes the same checks, and the
 * whole layout is computed from it alone, so drawing and reading agree on where each pixel lies
 * without storing positions. Drawing goes from font bytes through header and layout to a canvas.
 * Reading first requires the exact sheet size, then classifies one pixel per glyph pixel and
 * refuses what a font could not store, naming the place.
 */
#include "FontSheet.h"

#include "i18n/Translate.h"

#include "FontFileLayout.h"
#include "FontSheetLabels.h"
#include "GameFont.h"
#include "recoding/RecodeRules.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <type_traits>

namespace krlc::game {
namespace {

constexpr int CellsAcross = 16;
constexpr int Margin = 2;
constexpr int LabelStrip = sheet_labels::Rows + 2; // a pixel clear above and below the label
constexpr int Gap = 3;                             // between one cell's frame and the next label or frame

struct Colour {
    std::uint8_t r, g, b;
};
// These three colours have unequal channels, so KindOf takes none of them for a glyph's grey: a
// cell pixel in one is an error, and an unused cell left in Background counts as holding no ink.
constexpr Colour Background{0xF2, 0xEE, 0xE4};
constexpr Colour Grid{0x4A, 0x78, 0xC8};
constexpr Colour LabelInk{0x20, 0x2C, 0x58};

int HexDigitCount(std::size_t value)
{
    int digits = 2; // codes a byte reaches always show two
    for (value >>= 8; value > 0; value >>= 4)
        ++digits;
    return digits;
}

// The letter the Latin coding shows at a code, if any: an index into Letters.
std::optional<int> LetterAt(std::size_t code)
{
    if (code > 0xFF)
        return std::nullopt;
    const std::uint8_t shown = LatinToCyrillicTable[code];
    // Values below 0xC0 have no place in Letters, and a code the table leaves unchanged gets no
    // letter either. 0xC0 becomes index 0 and 0xFF index 63.
    if (shown < 0xC0 || shown == code)
        return std::nullopt;
    return shown - 0xC0;
}

// The widest label of a sheet: the code's digits, a space and a letter.
int LabelWidth(std::size_t records)
{
    // Each digit takes 4 columns with its space, less the last one's space; then come 3 columns of
    // space and 5 of letter. For 256 records the last code is 0xFF, so 2 * 4 - 1 + 3 + 5 = 15.
    // Zero records would wrap around, so callers pass at least 1.
    return HexDigitCount(records - 1) * 4 - 1 + 3 + 5;
}

std::string Hex(std::size_t value, int digits)
{
    std::string text(std::size_t(digits), '0');
    for (int at = digits - 1; at >= 0 && value > 0; --at, value >>= 4)
        text[std::size_t(at)] = "0123456789ABCDEF"[value & 0xF];
    return text;
}

using i18n::Fill;
using i18n::Tr;
using i18n::TrN;

std::string Bytes(std::size_t count)
{
    return Fill(TrN("%1 byte", "%1 bytes", count), {std::to_string(count)});
}

std::string CellName(std::size_t code)
{
    return Fill(Tr("cell 0x%1"), {Hex(code, HexDigitCount(code))});
}

// An RGB picture, rows top down. Rectangles are not clipped, so callers must keep them within the
// width and height the canvas was made with.
class Canvas {
public:
    Canvas(int width, int height)
        : width_(width), rgb_(std::size_t(width) * std::size_t(height) * 3)
    {
        Fill(0, 0, width, height, Background);
    }

    void Fill(int x, int y, int w, int h, Colour colour)
    {
        for (int row = y; row < y + h; ++row) {
            std::uint8_t* at = rgb_.data() + (std::size_t(row) * std::size_t(width_) + std::size_t(x)) * 3;
            for (int column = 0; column < w; ++column, at += 3) {
                at[0] = colour.r;
                at[1] = colour.g;
                at[2] = colour.b;
            }
        }
    }

    // Returns the x after the glyph and a column of space.
    int Draw(sheet_labels::LabelGlyph glyph, int x, int y)
    {
        const int width = sheet_labels::Width(glyph);
        for (int row = 0; row < sheet_labels::Rows; ++row)
            for (int column = 0; column < width; ++column)
                if (sheet_labels::Set(glyph, column, row))
                    Fill(x + column, y + row, 1, 1, LabelInk);
        return x + width + 1;
    }

    std::vector<std::uint8_t> Take() { return std::move(rgb_); }

private:
    int width_;
    std::vector<std::uint8_t> rgb_;
};

// Both a font's own header and one parsed from text end here. The order of the checks matters:
// each bounds numbers that later ones compute with, so LayOutFontSheet runs last, on values its
// int arithmetic can hold.
std::variant<FontSheetHeader, std::string> CheckedHeader(FontSheetHeader header)
{
    const unsigned bitmapBytes = header.fields[1];
    // The product is taken unsigned because both fields may be 65535: 4294836225 fits 32 bits
    // unsigned but not an int. A header of 1 6 4 6 1 6 passes, with 6 rows of 1 byte for its 6
    // bitmap bytes.
    if (header.Height() == 0 || header.BytesPerRow() == 0 ||
        unsigned(header.Height()) * unsigned(header.BytesPerRow()) != bitmapBytes)
        return Fill(Tr("a bitmap of %1 is not %2 per row x %3 of at least 1"),
                    {Bytes(bitmapBytes), Bytes(std::size_t(header.BytesPerRow())),
                     Fill(TrN("%1 row", "%1 rows", std::uint64_t(header.Height())), {std::to_string(header.Height())})});
    if (bitmapBytes + 1 > MaxFontRecordBytes)
        return Fill(Tr("records of %1 bytes are larger than 33"), {std::to_string(bitmapBytes + 1)});
    if (header.records == 0 || header.records > (MaxFontFileSize - FontHeaderBytes) / (bitmapBytes + 1))
        return Fill(Tr("%1 records are not a font of 1 byte to 1 MB"), {std::to_string(header.records)});
    // A cell must show every bitmap column, or its bits would be lost on the way back. The upper
    // limit is the largest width a byte holds, unless the bitmap itself is wider, as 32 bytes a
    // row make 256 columns.
    if (header.columns < header.BitmapWidth() || header.columns > std::max(header.BitmapWidth(), 255))
        return Fill(Tr("cells of %1 do not fit a bitmap %2 pixels wide and widths up to 255"),
                    {Fill(TrN("%1 column", "%1 columns", header.columns), {std::to_string(header.columns)}),
                     std::to_string(header.BitmapWidth())});
    const FontSheetLayout layout = LayOutFontSheet(header);
    if (layout.width * layout.height > MaxSheetPixels)
        return Fill(Tr("its sheet would be %1 x %2 pixels, more than the %3 a sheet may have"),
                    {std::to_string(layout.width), std::to_string(layout.height), std::to_string(MaxSheetPixels)});
    return header;
}

// A glyph pixel's grey, or nothing for any other colour.
struct PixelKind {
    bool ink;
    bool inside;
};
std::optional<PixelKind> KindOf(const std::uint8_t* rgba)
{
    // Matches are exact, with no rounding to the nearest grey: 0x01 is refused, not read as ink,
    // so strokes softened by an image editor give an error instead of a guessed glyph.
    if (rgba[0] != rgba[1] || rgba[1] != rgba[2] || rgba[3] != 0xFF)
        return std::nullopt;
    switch (rgba[0]) {
    case InkInside: return PixelKind{true, true};
    case PaperInside: return PixelKind{false, true};
    case InkPast: return PixelKind{true, false};
    case PaperPast: return PixelKind{false, false};
    default: return std::nullopt;
    }
}

std::string ColourText(const std::uint8_t* rgba)
{
    char text[16];
    if (rgba[3] == 0xFF)
        std::snprintf(text, sizeof text, "#%02X%02X%02X", rgba[0], rgba[1], rgba[2]);
    else
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", rgba[0], rgba[1], rgba[2], rgba[3]);
    return text;
}

} // namespace

int FontSheetHeader::Scale() const noexcept
{
    // Larger cells get smaller pixels: 8 columns give 128 / 8 = 16, held to 8; 32 give 4; 100 give
    // 1, raised to 2. The 1 in the list avoids dividing by zero. The scale is not stored, so a
    // change here makes saved sheets whose scale comes out different fail the size check.
    return std::clamp(128 / std::max({columns, Height(), 1}), 2, 8);
}

int FontSheetLayout::CellX(std::size_t code) const noexcept
{
    // The remainder picks the column and the final 1 steps over the frame line. In a sheet 16
    // across, code 17 is in column 1, at 2 + pitchX + 1.
    return Margin + int(code % std::size_t(cellsAcross)) * pitchX + 1;
}

int FontSheetLayout::CellY(std::size_t code) const noexcept
{
    return Margin + int(code / std::size_t(cellsAcross)) * pitchY + LabelStrip + 1;
}

FontSheetLayout LayOutFontSheet(const FontSheetHeader& header)
{
    FontSheetLayout layout;
    layout.scale = header.Scale();
    layout.cellsAcross = int(std::min<std::size_t>(std::max<std::size_t>(header.records, 1), CellsAcross));
    // Rounded up: 127 records make (127 + 15) / 16 = 8 rows, whose last cell stays empty.
    layout.cellRows = int((header.records + CellsAcross - 1) / CellsAcross);
    const int frameWidth = header.columns * layout.scale + 2;
    layout.pitchX = std::max(frameWidth, LabelWidth(std::max<std::size_t>(header.records, 1))) + Gap;
    layout.pitchY = LabelStrip + header.Height() * layout.scale + 2 + Gap;
    // The last cell has no gap after it. With 8 columns at scale 8 the frame is 66 and the pitch
    // 69, so 16 cells give 4 + 16 * 69 - 3 = 1105. The 64-bit sums let CheckedHeader compare the
    // area with its limit without overflow.
    layout.width = 2 * std::int64_t(Margin) + std::int64_t(layout.cellsAcross) * layout.pitchX - Gap;
    layout.height = 2 * std::int64_t(Margin) + std::int64_t(layout.cellRows) * layout.pitchY - Gap;
    return layout;
}

std::variant<FontSheetHeader, std::string> FontSheetHeaderOf(std::string_view fontBytes)
{
    const FontReadResult read = ReadGameFont(fontBytes);
    if (read.error)
        return read.error->message;
    const FontFileLayout layout = LayoutOf(fontBytes);
    FontSheetHeader header;
    header.fields = layout.fields;
    header.records = layout.records;
    header.columns = header.BitmapWidth();
    // One wide glyph widens every cell: an 8-column bitmap with a largest stored width of 10 gives
    // 10 columns throughout.
    for (std::size_t code = 0; code < header.records; ++code)
        header.columns = std::max(header.columns, int(StoredWidth(fontBytes, layout, code)));
    return CheckedHeader(header);
}

std::string FontSheetHeaderText(const FontSheetHeader& header)
{
    std::string text = "header";
    for (const std::uint16_t field : header.fields)
        text += ' ' + std::to_string(field);
    return text + "\nrecords " + std::to_string(header.records) + "\ncolumns " + std::to_string(header.columns) + '\n';
}

std::variant<FontSheetHeader, std::string> ReadFontSheetHeaderText(std::string_view text)
{
    // Exactly the lines FontSheetHeaderText writes: anything else is a damaged chunk.
    FontSheetHeader header;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    auto word = [&](std::string_view expected) {
        if (std::size_t(end - at) < expected.size() || std::string_view(at, expected.size()) != expected)
            return false;
        at += expected.size();
        return true;
    };
    auto number = [&](auto& value, unsigned long long largest) {
        unsigned long long read = 0;
        const auto [next, fault] = std::from_chars(at, end, read);
        // A leading zero is refused, so 07 fails while 0 passes and each header has only one
        // spelling. The limit is tested before the cast, which could otherwise cut a large number
        // down to a valid one.
        if (fault != std::errc() || read > largest || (next - at > 1 && *at == '0'))
            return false;
        at = next;
        value = static_cast<std::remove_reference_t<decltype(value)>>(read);
        return true;
    };
    bool ok = word("header");
    for (std::uint16_t& field : header.fields)
        ok = ok && word(" ") && number(field, 0xFFFF);
    ok = ok && word("\nrecords ") && number(header.records, MaxFontFileSize) && word("\ncolumns ") &&
         number(header.columns, 0xFFFF) && word("\n") && at == end;
    if (!ok)
        return Tr("its lines are not the header, record count and columns of a font sheet");
    return CheckedHeader(header);
}

std::variant<FontSheetPicture, std::string> DrawFontSheet(std::string_view fontBytes)
{
    std::variant<FontSheetHeader, std::string> read = FontSheetHeaderOf(fontBytes);
    if (const std::string* error = std::get_if<std::string>(&read))
        return *error;
    const FontSheetHeader& header = std::get<FontSheetHeader>(read);
    const FontSheetLayout layout = LayOutFontSheet(header);
    const int s = layout.scale;
    FontSheetPicture picture{int(layout.width), int(layout.height), {}};
    Canvas canvas(picture.width, picture.height);
    const std::size_t bitmapBytes = header.fields[1];
    for (std::size_t code = 0; code < header.records; ++code) {
        const int x0 = layout.CellX(code);
        const int y0 = layout.CellY(code);
        const int columns = header.columns;
        // Painted solid; the glyph pixels then cover all of it but a border one pixel wide.
        canvas.Fill(x0 - 1, y0 - 1, columns * s + 2, header.Height() * s + 2, Grid);

        const std::string_view record = fontBytes.substr(FontHeaderBytes + code * (bitmapBytes + 1), bitmapBytes + 1);
        const int width = std::uint8_t(record.back());
        for (int y = 0; y < header.Height(); ++y)
            for (int x = 0; x < columns; ++x) {
                // Columns past the bitmap have no bits. Without this test x / 8 would reach into
                // the next row's byte or the width byte.
                const bool inBitmap = x < header.BitmapWidth();
                // The top bit is the leftmost pixel: with 2 bytes a row, x = 10 and y = 1 use byte
                // 1 * 2 + 1 = 3 and mask 0x80 >> 2 = 0x20.
                const bool ink = inBitmap && (std::uint8_t(record[std::size_t(y * header.BytesPerRow() + x / 8)]) &
                                              (0x80 >> (x % 8))) != 0;
                // Ink at or past the width keeps its own grey, so bits outside the glyph's width
                // still come back.
                const std::uint8_t grey = x < width ? (ink ? InkInside : PaperInside) : (ink ? InkPast : PaperPast);
                canvas.Fill(x0 + x * s, y0 + y * s, s, s, Colour{grey, grey, grey});
            }

        int labelX = x0 - 1;
        const int labelY = y0 - 1 - LabelStrip + 1;
        for (const char digit : Hex(code, std::max(2, HexDigitCount(code))))
            labelX = canvas.Draw(sheet_labels::HexDigits[std::size_t(digit <= '9' ? digit - '0' : digit - 'A' + 10)],
                                 labelX, labelY);
        if (const std::optional<int> letter = LetterAt(code))
            canvas.Draw(sheet_labels::Letters[std::size_t(*letter)], labelX + 2, labelY);
    }
    picture.rgb = canvas.Take();
    return picture;
}

std::optional<std::string> FontSheetSizeError(std::int64_t width, std::int64_t height, const FontSheetHeader& header)
{
    const FontSheetLayout layout = LayOutFontSheet(header);
    // Only the exact size will do: a picture scaled or cropped would put other pixels at the
    // centres that are read.
    if (width == layout.width && height == layout.height)
        return std::nullopt;
    return Fill(Tr("the sheet is %1 x %2 pixels, but its header (%3 cells of %4 x %5 pixels at scale %6) makes one "
                   "of %7 x %8"),
                {std::to_string(width), std::to_string(height), std::to_string(header.records),
                 std::to_string(header.columns), std::to_string(header.Height()), std::to_string(layout.scale),
                 std::to_string(layout.width), std::to_string(layout.height)});
}

std::vector<bool> FontSheetRowsRead(const FontSheetHeader& header)
{
    const FontSheetLayout layout = LayOutFontSheet(header);
    std::vector<bool> rows(std::size_t(layout.height), false);
    // Cells side by side share their rows, so the first code of each cell row stands for all. The
    // centre must be computed as in ReadFontSheet, or that asks for a row not marked here; at
    // scale 8, glyph row 2 is 2 * 8 + 4 = 20 below CellY.
    for (int cellRow = 0; cellRow < layout.cellRows; ++cellRow)
        for (int y = 0; y < header.Height(); ++y)
            rows[std::size_t(layout.CellY(std::size_t(cellRow) * std::size_t(layout.cellsAcross)) + y * layout.scale +
                             layout.scale / 2)] = true;
    return rows;
}

FontSheetRead ReadFontSheet(const std::uint8_t* rgba, int width, int height, const FontSheetHeader& header)
{
    return ReadFontSheet([&](int y) { return rgba + std::size_t(y) * std::size_t(width) * 4; }, width, height,
                         header);
}

FontSheetRead ReadFontSheet(const std::function<const std::uint8_t*(int)>& row, int width, int height,
                            const FontSheetHeader& header)
{
    const FontSheetLayout layout = LayOutFontSheet(header);
    if (std::optional<std::string> error = FontSheetSizeError(width, height, header))
        return {std::nullopt, std::move(*error)};
    const int s = layout.scale;
    const std::size_t bitmapBytes = header.fields[1];
    std::string font;
    font.reserve(FontHeaderBytes + header.records * (bitmapBytes + 1));
    for (const std::uint16_t field : header.fields)
        font += {char(field & 0xFF), char(field >> 8)};
    // Shared by all cells without clearing: each cell writes every entry before the checks below
    // read any.
    std::vector<PixelKind> kinds(std::size_t(header.columns) * std::size_t(header.Height()));
    for (std::size_t code = 0; code < header.records; ++code) {
        const int x0 = layout.CellX(code);
        const int y0 = layout.CellY(code);
        auto where = [&](int x, int y) {
            return Fill(Tr("%1, pixel %2,%3 (at %4,%5 in the sheet)"),
                        {CellName(code), std::to_string(x), std::to_string(y), std::to_string(x0 + x * s + s / 2),
                         std::to_string(y0 + y * s + s / 2)});
        };
        for (int y = 0; y < header.Height(); ++y)
            for (int x = 0; x < header.columns; ++x) {
                const std::uint8_t* pixel = row(y0 + y * s + s / 2) + std::size_t(x0 + x * s + s / 2) * 4;
                const std::optional<PixelKind> kind = KindOf(pixel);
                if (!kind)
                    return {std::nullopt,
                            Fill(Tr("%1: the colour %2 is none of ink, paper and their shades past the width"),
                                 {where(x, y), ColourText(pixel)})};
                // The record has no bit for such a pixel, so accepting it would drop the ink
                // silently.
                if (kind->ink && x >= header.BitmapWidth())
                    return {std::nullopt,
                            Fill(Tr("%1: ink past the bitmap's %2 columns, where only the width's shading goes"),
                                 {where(x, y), std::to_string(header.BitmapWidth())})};
                kinds[std::size_t(y) * std::size_t(header.columns) + std::size_t(x)] = *kind;
            }

        // The width: the run of columns shaded as inside, from the left.
        int glyphWidth = 0;
        for (int x = 0; x < header.columns; ++x) {
            const bool inside = kinds[std::size_t(x)].inside;
            for (int y = 1; y < header.Height(); ++y)
                if (kinds[std::size_t(y) * std::size_t(header.columns) + std::size_t(x)].inside != inside)
                    return {std::nullopt,
                            Fill(inside ? Tr("%1: shaded past the width, but pixel %2,0 above it inside it; a column "
                                             "is all one or the other")
                                        : Tr("%1: shaded inside the width, but pixel %2,0 above it past it; a column "
                                             "is all one or the other"),
                                 {where(x, y), std::to_string(x)})};
            // While the run is unbroken, glyphWidth equals x. If columns 0 and 1 are inside, 2
            // past and 3 inside, glyphWidth is still 2 at x = 3, so the message names column 2.
            if (inside && glyphWidth != x)
                return {std::nullopt,
                        Fill(Tr("%1: inside the width, but column %2 left of it is past the width; the width is a run "
                                "of columns from the left"),
                             {where(x, 0), std::to_string(glyphWidth)})};
            if (inside)
                ++glyphWidth;
        }
        // Reachable only when the bitmap itself is wider than 255 columns, since CheckedHeader
        // holds other cells to 255. The width must fit one byte.
        if (glyphWidth > 255)
            return {std::nullopt, Fill(Tr("%1: a width of %2 columns; a glyph's width is at most 255"),
                                       {CellName(code), std::to_string(glyphWidth)})};

        const std::size_t recordStart = font.size();
        font.resize(recordStart + bitmapBytes);
        for (int y = 0; y < header.Height(); ++y)
            for (int x = 0; x < header.BitmapWidth(); ++x)
                if (kinds[std::size_t(y) * std::size_t(header.columns) + std::size_t(x)].ink)
                    font[recordStart + std::size_t(y * header.BytesPerRow() + x / 8)] |= char(0x80 >> (x % 8));
        font += char(glyphWidth);
    }

    // The cells left empty after the last record take no ink: it would be lost.
    const std::size_t cells = std::size_t(layout.cellsAcross) * std::size_t(layout.cellRows);
    // With 127 records this looks at code 127 alone; with 16 or fewer there are no spare cells.
    // Unlike in a used cell, any colour but the two ink greys passes, the background included.
    for (std::size_t code = header.records; code < cells; ++code)
        for (int y = 0; y < header.Height(); ++y)
            for (int x = 0; x < header.columns; ++x) {
                const int px = layout.CellX(code) + x * s + s / 2, py = layout.CellY(code) + y * s + s / 2;
                const std::uint8_t* pixel = row(py) + std::size_t(px) * 4;
                if (const std::optional<PixelKind> kind = KindOf(pixel); kind && kind->ink)
                    return {std::nullopt,
                            Fill(Tr("%1: ink where the font has no glyph (its header has %2)"),
                                 {Fill(Tr("%1, pixel %2,%3 (at %4,%5 in the sheet)"),
                                       {CellName(code), std::to_string(x), std::to_string(y), std::to_string(px),
                                        std::to_string(py)}),
                                  Fill(TrN("%1 record", "%1 records", header.records),
                                       {std::to_string(header.records)})})};
            }
    return {std::move(font), {}};
}

} // namespace krlc::game
