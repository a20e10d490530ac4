// A font as one picture to edit in an image editor, and back, exactly.
//
// The sheet: one cell per record, 16 cells a row, code 0 top left. Each cell
// is the glyph's whole bitmap (every column of every row byte, also those
// past its width), each pixel a scale x scale square, framed by a grid line
// and labelled above the frame with its code in hex and the Cyrillic letter
// the Latin coding shows there. Four greys fill a cell: ink and paper, each
// darker in the columns at or past the glyph's width, so the width is the
// run of lighter columns from the left. When a width is larger than the
// bitmap, every cell gets paper-only columns past the bitmap to show it.
// Only the centre of each scaled pixel is read back: strokes over the grid
// or the labels do no harm. Greys, so that a sheet saved as grey, palette,
// RGB(A) or 16-bit holds the same values.
//
// What the pixels cannot hold (the six header fields, the record count, the
// columns a cell has) travels as a few lines of text beside the picture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace krlc::game {

struct FontSheetHeader {
    std::array<std::uint16_t, 6> fields{}; // the font's header as it is, also the unused first and last
    std::size_t records = 0;
    int columns = 0; // a cell's columns: the bitmap's, or the largest width when wider

    int Height() const noexcept { return fields[3]; }
    int BytesPerRow() const noexcept { return fields[4]; }
    int BitmapWidth() const noexcept { return 8 * fields[4]; }
    int Scale() const noexcept; // the pixels a side of a glyph's pixel on the sheet
    friend bool operator==(const FontSheetHeader&, const FontSheetHeader&) = default;
};

// Sheets larger than this are neither drawn nor read (some 100 MB as RGBA).
inline constexpr std::int64_t MaxSheetPixels = std::int64_t(1) << 25;

// Where the sheet's parts lie for a header.
struct FontSheetLayout {
    int scale = 0;
    int cellsAcross = 0; // 16, or fewer for a font of fewer records
    int cellRows = 0;
    int pitchX = 0, pitchY = 0; // from one cell to the next
    std::int64_t width = 0, height = 0;

    // The top left pixel of a cell's first glyph pixel.
    int CellX(std::size_t code) const noexcept;
    int CellY(std::size_t code) const noexcept;
};

FontSheetLayout LayOutFontSheet(const FontSheetHeader& header);

// The sheet's greys, the only colours read back.
inline constexpr std::uint8_t InkInside = 0x00;
inline constexpr std::uint8_t PaperInside = 0xFF;
inline constexpr std::uint8_t InkPast = 0x60;
inline constexpr std::uint8_t PaperPast = 0xC8;

// The header of a font file that ReadGameFont takes, or why it has none.
std::variant<FontSheetHeader, std::string> FontSheetHeaderOf(std::string_view fontBytes);

// The header as text ("header 1 6 4 6 1 6\nrecords 127\ncolumns 8\n") and back;
// back checks it describes a font the game's layout allows, or says why not.
inline constexpr std::string_view FontSheetTextKeyword = "krlc font sheet";
std::string FontSheetHeaderText(const FontSheetHeader& header);
std::variant<FontSheetHeader, std::string> ReadFontSheetHeaderText(std::string_view text);

struct FontSheetPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb; // rows top down, 3 bytes a pixel
};

// The sheet of a font file; the error of FontSheetHeaderOf, or the sheet too large.
std::variant<FontSheetPicture, std::string> DrawFontSheet(std::string_view fontBytes);

struct FontSheetRead {
    std::optional<std::string> font; // the font file's bytes, set exactly when error is empty
    std::string error;               // what is wrong, naming the cell and the pixel
};

// Why a picture of width x height pixels is not the sheet of `header`, or nothing.
std::optional<std::string> FontSheetSizeError(std::int64_t width, std::int64_t height, const FontSheetHeader& header);

// The rows of the sheet of `header` that ReadFontSheet looks at: only the
// centre of each scaled pixel is read, so a reader keeps only these.
std::vector<bool> FontSheetRowsRead(const FontSheetHeader& header);

// The font file from a sheet's pixels (RGBA, rows top down) and its header.
// Any pixels give a font or an error; ink in a cell past the last record is one.
FontSheetRead ReadFontSheet(const std::uint8_t* rgba, int width, int height, const FontSheetHeader& header);

// The same from the sheet's rows: `row(y)` is row y's first RGBA pixel, for
// every row FontSheetRowsRead names.
FontSheetRead ReadFontSheet(const std::function<const std::uint8_t*(int)>& row, int width, int height,
                            const FontSheetHeader& header);

} // namespace krlc::game
