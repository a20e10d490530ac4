// An indexed PNG (PLTE, tRNS), so that an image editor offers only the
// colours a picture can hold. Written by hand over zlib's deflate because
// stb_image_write cannot write a palette.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::png {

struct IndexedPicture {
    int width = 0, height = 0;
    int bitDepth = 8;                               // 4 (up to 16 colours) or 8
    std::span<const std::uint8_t> indices;          // width x height, rows top down, one a pixel
    std::vector<std::array<std::uint8_t, 3>> palette; // PLTE, at most 1 << bitDepth entries
    std::vector<std::uint8_t> alpha;                // tRNS: the alpha of the first entries; empty: all opaque
    std::string_view keyword, text;                 // a tEXt chunk, none for an empty keyword
};

// The PNG, or nothing with the reason in `why` (zlib missing, out of memory).
std::optional<std::string> EncodeIndexedPng(const IndexedPicture& picture, std::string& why);

} // namespace krlc::png
