// A font sheet as a PNG file: the picture, with the sheet's header in a tEXt
// chunk right after IHDR.
#pragma once

#include "FontSheet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::game {

// The PNG of a sheet and its header text, or nothing with `why` set (zlib,
// which gives the chunk's CRC, could not be loaded).
std::optional<std::string> EncodeFontSheetPng(const FontSheetPicture& picture, std::string_view headerText,
                                              std::string& why);

struct PngText {
    std::optional<std::string> text; // the text of the first tEXt chunk with the keyword
    std::string error;               // the PNG's chunks cannot be walked, or that chunk is damaged
};

// stb_image skips text chunks: this walks the chunks itself, checking each
// length against the bytes there, and the CRC of the one it returns.
PngText FindPngText(std::string_view png, std::string_view keyword);

struct DecodedPng {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // any colour type and depth, as 8-bit RGBA
    std::string error;
};

// Pictures of more than `maxPixels` are refused before they are decoded.
DecodedPng DecodePng(std::string_view png, std::int64_t maxPixels);

} // namespace krlc::game
