#include "FontSheetPng.h"

#include "PngChunk.h"
#include "Zlib.h"

#include <climits>
#include <cstdlib>
#include <cstring>

// stb's PNG code compiled here, its functions local to this file: the Windows
// build needs them compiled by its own compiler, and no other format is read.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace krlc::game {
namespace {

constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);

std::uint32_t U32(std::string_view bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

void Append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
}

} // namespace

std::optional<std::string> EncodeFontSheetPng(const FontSheetPicture& picture, std::string_view headerText,
                                              std::string& why)
{
    const ZlibCalls* zlib = Zlib(why);
    if (zlib == nullptr)
        return std::nullopt;
    std::string png;
    if (!stbi_write_png_to_func(Append, &png, picture.width, picture.height, 3, picture.rgb.data(),
                                picture.width * 3)) {
        why = "the picture could not be made into a PNG (out of memory)";
        return std::nullopt;
    }
    // The signature and IHDR (13 bytes of data) come first in every PNG.
    const std::size_t afterHeader = Signature.size() + 12 + 13;
    std::string text(FontSheetTextKeyword);
    text += '\0';
    text += headerText;
    png.insert(afterHeader, PngChunk(*zlib, "tEXt", text));
    return png;
}

PngText FindPngText(std::string_view png, std::string_view keyword)
{
    if (!png.starts_with(Signature))
        return {std::nullopt, "it is not a PNG file"};
    for (std::size_t at = Signature.size();;) {
        if (png.size() - at < 12)
            return {std::nullopt, "its chunks end before the closing IEND chunk"};
        const std::uint32_t length = U32(png, at);
        if (length > png.size() - at - 12)
            return {std::nullopt, "a chunk at byte " + std::to_string(at) + " claims more bytes than follow"};
        const std::string_view type = png.substr(at + 4, 4);
        const std::string_view data = png.substr(at + 8, length);
        if (type == "IEND")
            return {};
        if (type == "tEXt" && data.size() > keyword.size() && data.starts_with(keyword) &&
            data[keyword.size()] == '\0') {
            std::string why;
            const ZlibCalls* zlib = Zlib(why);
            if (zlib == nullptr)
                return {std::nullopt, why};
            if (PngCrc(*zlib, png.substr(at + 4, 4 + length)) != U32(png, at + 8 + length))
                return {std::nullopt, "its chunk of the font's header is damaged (the CRC does not match)"};
            return {std::string(data.substr(keyword.size() + 1)), {}};
        }
        at += 12 + std::size_t(length);
    }
}

DecodedPng DecodePng(std::string_view png, std::int64_t maxPixels)
{
    DecodedPng decoded;
    if (png.size() > std::size_t(INT_MAX)) {
        decoded.error = "the file is larger than a picture this reads";
        return decoded;
    }
    const auto* bytes = reinterpret_cast<const stbi_uc*>(png.data());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, int(png.size()), &width, &height, &channels)) {
        decoded.error = std::string("it cannot be read as a PNG picture (") + stbi_failure_reason() + ")";
        return decoded;
    }
    if (std::int64_t(width) * height > maxPixels) {
        decoded.error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels is larger than any font's sheet";
        return decoded;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes, int(png.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        decoded.error = std::string("it cannot be read as a PNG picture (") + stbi_failure_reason() + ")";
        return decoded;
    }
    decoded.width = width;
    decoded.height = height;
    decoded.rgba.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(pixels);
    return decoded;
}

} // namespace krlc::game
