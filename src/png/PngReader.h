// PNG files read as hostile input: every chunk's CRC and the zlib stream's
// Adler-32 checked, the image data inflated a row at a time and stopped at
// exactly the size its IHDR gives. Written over zlib's inflate because
// stb_image checks neither checksum and inflates without bound, and libpng
// has no package for the Windows build.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::png {

struct PngChunks {
    std::int64_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    bool interlaced = false;
    std::string_view palette;                // PLTE's data
    std::string_view transparency;           // tRNS's data
    std::vector<std::string_view> imageData; // each IDAT's data, in order
    std::optional<std::string> text;         // the first text chunk (tEXt, zTXt or iTXt) of the keyword
    std::string error;                       // why the file cannot be read; the rest is then unset
};

// Walks every chunk up to IEND, checking each one's length and CRC, IHDR,
// PLTE and tRNS, and takes the text of `keyword` (none for an empty one);
// `textName` names that chunk in errors, such as "chunk of the font's header".
// Decodes no pixel.
PngChunks ReadPngChunks(std::string_view png, std::string_view keyword, std::string_view textName);

struct DecodedPng {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;   // the kept rows, top down, as 8-bit RGBA: any colour type and depth
    std::vector<std::int64_t> rowAt;  // where each row starts in rgba, -1 for a row not kept
    std::string error;

    // A row's first pixel, or nullptr for a row not kept.
    const std::uint8_t* Row(int y) const noexcept
    {
        return rowAt[std::size_t(y)] < 0 ? nullptr : rgba.data() + rowAt[std::size_t(y)];
    }
};

// The pixels of checked chunks; only the rows y with keepRows[y] are kept
// (every row when keepRows is empty). Memory: the kept rows and two rows of
// the image data. The caller has checked the picture's size is one it takes.
// Throws std::bad_alloc when memory runs out.
DecodedPng DecodePngPixels(const PngChunks& chunks, const std::vector<bool>& keepRows = {});

} // namespace krlc::png
