// A font sheet as a PNG file: the picture, with the sheet's header in a tEXt
// chunk right after IHDR.
#pragma once

#include "FontSheet.h"
#include "png/PngReader.h"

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
    std::optional<std::string> text; // the text of the first text chunk (tEXt, zTXt, iTXt) with the keyword
    std::string error;               // the PNG's chunks cannot be walked, or one is damaged
};

// The text of `keyword`, every chunk's length and CRC checked (ReadPngChunks).
PngText FindPngText(std::string_view png, std::string_view keyword);

// The whole picture as 8-bit RGBA; pictures of more than `maxPixels` are
// refused before any pixel is decoded.
png::DecodedPng DecodePng(std::string_view png, std::int64_t maxPixels);

} // namespace krlc::game
