// The font sheet's reader on arbitrary input. The first byte chooses:
//   even: the rest is a PNG file whose chunks are walked for the header's
//         text chunk: a text or an error, never a read outside the bytes;
//         a small picture whose chunks pass is decoded, and when it decodes,
//         stb_image (which checks no checksum) gives the same pixels;
//   odd:  the next byte is the length of a header text, then the text, then
//         bytes that paint the sheet's pixels (each picks one of the four
//         greys, or now and then another colour). A header text gives a
//         header or an error; the pixels give a font or an error naming a
//         cell; a font is one the game's reader takes, of the header's
//         size, and its own sheet reads back as the same bytes.
#include "FuzzCheck.h"

#include "game/font/FontSheet.h"
#include "game/font/FontSheetPng.h"
#include "game/font/GameFont.h"
#include "png/PngReader.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace krlc::game;
using namespace krlc::png;

// Sheets past this many pixels are skipped, to keep runs short.
constexpr std::int64_t MaxFuzzedPixels = std::int64_t(1) << 20;

void CheckSheet(std::string_view text, std::string_view paint)
{
    const auto header = ReadFontSheetHeaderText(text);
    if (const std::string* error = std::get_if<std::string>(&header)) {
        KRLC_FUZZ_CHECK(!error->empty(), "a refused header says why");
        return;
    }
    const FontSheetHeader& read = std::get<FontSheetHeader>(header);
    KRLC_FUZZ_CHECK(ReadFontSheetHeaderText(FontSheetHeaderText(read)) == header, "the header's text reads back");
    const FontSheetLayout layout = LayOutFontSheet(read);
    if (layout.width * layout.height > MaxFuzzedPixels)
        return;
    constexpr std::uint8_t Greys[4] = {InkInside, PaperInside, InkPast, PaperPast};
    std::vector<std::uint8_t> rgba(std::size_t(layout.width * layout.height) * 4, 0xFF);
    for (std::size_t pixel = 0; !paint.empty() && pixel < rgba.size() / 4; ++pixel) {
        const std::uint8_t byte = std::uint8_t(paint[pixel % paint.size()]);
        const std::uint8_t grey = byte < 0xF0 ? Greys[byte % 4] : byte;
        rgba[pixel * 4] = rgba[pixel * 4 + 1] = rgba[pixel * 4 + 2] = grey;
    }
    const FontSheetRead font = ReadFontSheet(rgba.data(), int(layout.width), int(layout.height), read);
    KRLC_FUZZ_CHECK(font.font.has_value() == font.error.empty(), "a font or an error");
    if (!font.font) {
        KRLC_FUZZ_CHECK(font.error.starts_with("cell 0x"), "an error names the cell");
        return;
    }
    KRLC_FUZZ_CHECK(font.font->size() == FontHeaderBytes + read.records * (std::size_t(read.fields[1]) + 1),
                    "the font has the header's records");
    KRLC_FUZZ_CHECK(ReadGameFont(*font.font).font.has_value(), "the game's reader takes the font");
    const auto sheet = DrawFontSheet(*font.font);
    KRLC_FUZZ_CHECK(std::holds_alternative<FontSheetPicture>(sheet), "the font draws as a sheet");
    const FontSheetPicture& picture = std::get<FontSheetPicture>(sheet);
    std::vector<std::uint8_t> again;
    again.reserve(picture.rgb.size() / 3 * 4);
    for (std::size_t at = 0; at < picture.rgb.size(); at += 3)
        again.insert(again.end(), {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2], 0xFF});
    const auto redrawnHeader = FontSheetHeaderOf(*font.font);
    KRLC_FUZZ_CHECK(std::holds_alternative<FontSheetHeader>(redrawnHeader), "the font has a sheet header");
    const FontSheetRead back =
        ReadFontSheet(again.data(), picture.width, picture.height, std::get<FontSheetHeader>(redrawnHeader));
    KRLC_FUZZ_CHECK(back.font == font.font, "the font's own sheet reads back as the same bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        const PngText found = FindPngText(input, FontSheetTextKeyword);
        KRLC_FUZZ_CHECK(!(found.text && !found.error.empty()), "a text or an error, not both");
        const PngChunks chunks = ReadPngChunks(input, {}, {});
        if (!chunks.error.empty() || chunks.width * chunks.height > MaxFuzzedPixels)
            return 0;
        const DecodedPng decoded = DecodePngPixels(chunks);
        KRLC_FUZZ_CHECK(decoded.error.empty() == (decoded.rgba.size() == std::size_t(chunks.width * chunks.height) * 4),
                        "all the pixels or an error");
        if (!decoded.error.empty())
            return 0;
        int width = 0, height = 0, channels = 0;
        const std::unique_ptr<stbi_uc, void (*)(void*)> expected(
            stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(input.data()), int(input.size()), &width, &height,
                                  &channels, 4),
            stbi_image_free);
        KRLC_FUZZ_CHECK(expected != nullptr && width == decoded.width && height == decoded.height &&
                            std::equal(decoded.rgba.begin(), decoded.rgba.end(), expected.get()),
                        "stb_image gives the same pixels");
        return 0;
    }
    if (input.empty())
        return 0;
    const std::size_t textSize = std::min<std::size_t>(std::uint8_t(input[0]), input.size() - 1);
    CheckSheet(input.substr(1, textSize), input.substr(1 + textSize));
    return 0;
}
