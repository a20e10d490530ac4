/*
 * Packs a sheet's picture and header text into one PNG in memory, and gets the text or the pixels
 * back out of such a file. Encoding lets stb write the complete PNG first and then splices the
 * text chunk into it. Both readers go through ReadPngChunks, and failures come back as messages
 * for the caller.
 */
#include "FontSheetPng.h"

#include "i18n/Translate.h"
#include "png/PngChunk.h"
#include "png/PngReader.h"
#include "png/Zlib.h"

// stb's PNG writer compiled here, its functions local to this file: the
// Windows build needs it compiled by its own compiler.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace krlc::game {
namespace {

constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);

// stb hands over the PNG in pieces through this callback; the context is the string that
// EncodeFontSheetPng passes.
void Append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
}

} // namespace

std::optional<std::string> EncodeFontSheetPng(const FontSheetPicture& picture, std::string_view headerText,
                                              std::string& why)
{
    // Asked for first, so that nothing is encoded when the text chunk could not be made anyway.
    const png::ZlibCalls* zlib = png::Zlib(why);
    if (zlib == nullptr)
        return std::nullopt;
    std::string png;
    // Three bytes per pixel and rows without padding: picture.rgb must hold width * height * 3
    // bytes.
    if (!stbi_write_png_to_func(Append, &png, picture.width, picture.height, 3, picture.rgb.data(),
                                picture.width * 3)) {
        why = i18n::Tr("the picture could not be made into a PNG (out of memory)");
        return std::nullopt;
    }
    // The signature and IHDR (13 bytes of data) come first in every PNG.
    const std::size_t afterHeader = Signature.size() + 12 + 13;
    // A tEXt chunk's data is the keyword, one zero byte, then the text.
    std::string text(FontSheetTextKeyword);
    text += '\0';
    text += headerText;
    // Goes in at byte 33: 8 of signature, 12 for IHDR's length, type and CRC, and its 13 of data.
    png.insert(afterHeader, png::PngChunk(*zlib, "tEXt", text));
    return png;
}

PngText FindPngText(std::string_view png, std::string_view keyword)
{
    png::PngChunks chunks = png::ReadPngChunks(png, keyword, i18n::N_("chunk of the font's header"));
    return {std::move(chunks.text), std::move(chunks.error)};
}

png::DecodedPng DecodePng(std::string_view png, std::int64_t maxPixels)
{
    const png::PngChunks chunks = png::ReadPngChunks(png, {}, {});
    png::DecodedPng refused;
    if (!chunks.error.empty())
        refused.error = chunks.error;
    else if (chunks.width * chunks.height > maxPixels)
        refused.error = i18n::Fill(i18n::Tr("a picture of %1 x %2 pixels is larger than any font's sheet"),
                                   {std::to_string(chunks.width), std::to_string(chunks.height)});
    // The pixels are decoded only once the chunks have been read without error and the size is
    // within the limit.
    return refused.error.empty() ? DecodePngPixels(chunks) : refused;
}

} // namespace krlc::game
