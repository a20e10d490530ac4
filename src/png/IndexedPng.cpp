/*
 * Encodes a palette picture as a complete PNG in memory. The rows are packed with a filter byte
 * each, deflated as one stream and wrapped in a single IDAT chunk behind the header, the optional
 * text, the palette and the optional alpha. The caller must hand over width x height indices and a
 * depth of 4 or 8, since neither is checked here.
 */
#include "IndexedPng.h"

#include "i18n/Translate.h"

#include "PngChunk.h"
#include "Zlib.h"

namespace krlc::png {
namespace {

constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);
constexpr int ColourTypeIndexed = 3;

// The rows, each after its filter byte (none), pixels packed high bits first.
std::string FilteredRows(const IndexedPicture& picture)
{
    const std::size_t width = std::size_t(picture.width);
    // Rounded up to whole bytes: 5 pixels at 4 bits are 20 bits, so 3 bytes.
    const std::size_t rowBytes = (width * std::size_t(picture.bitDepth) + 7) / 8;
    std::string rows;
    rows.reserve((rowBytes + 1) * std::size_t(picture.height));
    for (std::size_t y = 0; y < std::size_t(picture.height); ++y) {
        rows.push_back('\0');
        const std::uint8_t* row = picture.indices.data() + y * width;
        if (picture.bitDepth == 8) {
            rows.append(reinterpret_cast<const char*>(row), width);
            continue;
        }
        // An odd width leaves the last low half zero: indices 1, 2, 3 become 0x12, 0x30.
        for (std::size_t x = 0; x < width; x += 2)
            rows.push_back(char((row[x] & 0x0F) << 4 | (x + 1 < width ? row[x + 1] & 0x0F : 0)));
    }
    return rows;
}

std::optional<std::string> Deflated(const ZlibCalls& zlib, const std::string& raw)
{
    z_stream stream{};
    // The game's pictures are small: the best compression costs nothing to notice.
    if (zlib.deflateInit_(&stream, Z_BEST_COMPRESSION, ZLIB_VERSION, int(sizeof(z_stream))) != Z_OK)
        return std::nullopt;
    std::string out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    stream.avail_in = uInt(raw.size());
    int status = Z_OK;
    // With Z_FINISH, deflate returns Z_OK while it only lacks room for output, so each turn adds
    // 64 KiB and then cuts off what was not used.
    while (status == Z_OK) {
        const std::size_t had = out.size();
        out.resize(had + 64 * 1024);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + had);
        stream.avail_out = uInt(out.size() - had);
        status = zlib.deflate(&stream, Z_FINISH);
        out.resize(out.size() - stream.avail_out);
    }
    // Ends the stream before the status is judged, so that its memory is released on failure too.
    zlib.deflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<std::string> EncodeIndexedPng(const IndexedPicture& picture, std::string& why)
{
    const ZlibCalls* zlib = Zlib(why);
    if (zlib == nullptr)
        return std::nullopt;
    const std::optional<std::string> data = Deflated(*zlib, FilteredRows(picture));
    if (!data) {
        why = i18n::Tr("the picture could not be made into a PNG (out of memory)");
        return std::nullopt;
    }
    std::string header;
    AppendPngU32(header, std::uint32_t(picture.width));
    AppendPngU32(header, std::uint32_t(picture.height));
    header += char(picture.bitDepth);
    header += char(ColourTypeIndexed);
    header += std::string(3, '\0'); // deflate, adaptive filters, no interlace
    std::string palette;
    for (const auto& colour : picture.palette)
        palette.append(reinterpret_cast<const char*>(colour.data()), colour.size());

    // The order matters: PNG wants PLTE before tRNS, and both before IDAT.
    std::string png(Signature);
    png += PngChunk(*zlib, "IHDR", header);
    if (!picture.keyword.empty()) {
        std::string text(picture.keyword);
        // The zero byte separates the keyword from the text.
        text += '\0';
        text += picture.text;
        png += PngChunk(*zlib, "tEXt", text);
    }
    png += PngChunk(*zlib, "PLTE", palette);
    if (!picture.alpha.empty())
        png += PngChunk(*zlib, "tRNS", {reinterpret_cast<const char*>(picture.alpha.data()), picture.alpha.size()});
    png += PngChunk(*zlib, "IDAT", *data);
    png += PngChunk(*zlib, "IEND", {});
    return png;
}

} // namespace krlc::png
