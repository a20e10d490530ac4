/*
 * Writes a preview picture as a palette PNG through a sink, holding a few rows and one compressed
 * piece at a time. WritePreviewPng checks scale and size, sends the signature, IHDR and PLTE, then
 * draws the source rows one by one. A row that differs from the one above is packed to 2 bits a
 * pixel; repeats go out as zero rows with the Up filter. ImageData deflates these rows and passes
 * the output as IDAT chunks to PngStream, which remembers when the sink refuses bytes, so the
 * caller can test for that once after several writes.
 */
#include "PreviewPng.h"

#include "i18n/Translate.h"

#include "png/PngChunk.h"
#include "png/Zlib.h"

#include <algorithm>
#include <array>
#include <vector>

namespace krlc::game {
namespace {

constexpr int BitsPerPixel = 2;
constexpr std::size_t OutputPiece = 64 * 1024; // one IDAT chunk each
constexpr std::uint8_t FilterNone = 0;
constexpr std::uint8_t FilterUp = 2; // a row equal to the one above is all zeros

class PngStream {
public:
    PngStream(const PngSink& sink, const png::ZlibCalls& zlib) : sink_(sink), zlib_(zlib) {}

    bool Stopped() const { return stopped_; }

    void Raw(std::string_view bytes)
    {
        if (!stopped_)
            stopped_ = !sink_(bytes);
    }

    void Chunk(const char (&type)[5], std::string_view data) { Raw(png::PngChunk(zlib_, {type, 4}, data)); }

private:
    const PngSink& sink_;
    const png::ZlibCalls& zlib_;
    bool stopped_ = false;
};

// zlib's stream, fed rows and giving IDAT chunks.
class ImageData {
public:
    // Both references must outlive this object; the destructor still needs the zlib calls.
    ImageData(PngStream& png, const png::ZlibCalls& calls) : png_(png), calls_(calls), out_(OutputPiece) {}
    ~ImageData()
    {
        // Only a stream that deflateInit_ accepted has state to free.
        if (ready_)
            calls_.deflateEnd(&zlib_);
    }
    // zlib's internal state points back at the z_stream it was started with, so a copy could not
    // carry on the compression.
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    // Speed over size: the data is mostly long runs that level 1 packs well.
    bool Start()
    {
        // Does the work of the deflateInit macro through the call table: zlib compares the version
        // and struct size with its own and refuses a mismatch.
        ready_ = calls_.deflateInit_(&zlib_, Z_BEST_SPEED, ZLIB_VERSION, int(sizeof(z_stream))) == Z_OK;
        return ready_;
    }

    // Compresses one run of bytes and sends whatever output zlib gives; with Z_NO_FLUSH that is
    // often nothing, as zlib gathers input first. False means a zlib stream error or a stopped
    // sink, which the caller tells apart with Stopped().
    bool Feed(const std::uint8_t* bytes, std::size_t size, int flush)
    {
        zlib_.next_in = const_cast<Bytef*>(bytes);
        zlib_.avail_in = uInt(size);
        do {
            zlib_.next_out = out_.data();
            zlib_.avail_out = uInt(out_.size());
            const int status = calls_.deflate(&zlib_, flush);
            // Z_BUF_ERROR is let through: it only says that a call had nothing to do, as when the
            // previous one filled the buffer exactly.
            if (status == Z_STREAM_ERROR)
                return false;
            const std::size_t made = out_.size() - zlib_.avail_out;
            if (made > 0)
                png_.Chunk("IDAT", {reinterpret_cast<const char*>(out_.data()), made});
            // A completely filled buffer may mean that more output is waiting, so the loop runs
            // again until some room is left over.
            if (png_.Stopped())
                return false;
        } while (zlib_.avail_out == 0 || (flush == Z_FINISH && zlib_.avail_in > 0));
        return true;
    }

private:
    PngStream& png_;
    const png::ZlibCalls& calls_;
    std::vector<Bytef> out_;
    z_stream zlib_{};
    bool ready_ = false;
};

// Source pixels (palette indices) to a row of the PNG: each pixel `scale`
// times, 2 bits each, the leftmost in the high bits; the filter byte first.
void PackRow(const std::vector<std::uint8_t>& pixels, int scale, std::vector<std::uint8_t>& packed)
{
    // The pixels are OR-ed in below, so bits of the previous row must be cleared first.
    std::fill(packed.begin(), packed.end(), 0);
    packed[0] = FilterNone;
    std::uint8_t* out = packed.data() + 1;
    std::size_t position = 0;
    for (const std::uint8_t index : pixels) {
        // Index 0 is already there as zero bits; only the position moves on.
        if (index == 0) {
            position += std::size_t(scale);
            continue;
        }
        for (int copy = 0; copy < scale; ++copy, ++position)
            out[position / 4] |= std::uint8_t(index << (6 - 2 * (position % 4)));
    }
}

} // namespace

bool FitsPng(const PreviewPicture& picture, int scale) noexcept
{
    // Dividing the limit avoids multiplying a huge side. At scale 3 a side may be 715827882
    // pixels, which gives 2147483646. The scale test comes first and keeps zero out of the
    // division.
    return scale >= 1 && picture.Width() <= MaxPngSide / scale && picture.Height() <= MaxPngSide / scale;
}

std::optional<std::string> WritePreviewPng(const PreviewPicture& picture, int scale, const PngSink& sink)
{
    if (scale < 1)
        return i18n::Fill(i18n::Tr("the scale %1 is below 1"), {std::to_string(scale)});
    if (!FitsPng(picture, scale))
        return i18n::Fill(i18n::Tr("the picture would be %1 x %2 pixels at scale %3; a PNG has at most 2147483647 a side"),
                          {std::to_string(picture.Width()), std::to_string(picture.Height()), std::to_string(scale)});
    const std::int64_t width = picture.Width() * scale;
    const std::int64_t height = picture.Height() * scale;

    std::string why;
    const png::ZlibCalls* zlib = png::Zlib(why);
    if (zlib == nullptr)
        return why;
    PngStream png(sink, *zlib);
    png.Raw({"\x89PNG\r\n\x1a\n", 8});
    std::string header;
    png::AppendPngU32(header, std::uint32_t(width));
    png::AppendPngU32(header, std::uint32_t(height));
    header += char(BitsPerPixel);
    header += char(3); // palette colour
    header += std::string(3, '\0'); // deflate, adaptive filters, no interlace
    png.Chunk("IHDR", header);
    std::string palette;
    for (const Rgb& colour : PreviewPalette)
        palette += {char(colour.r), char(colour.g), char(colour.b)};
    png.Chunk("PLTE", palette);
    if (png.Stopped())
        return i18n::Tr("the output stopped");

    ImageData data(png, *zlib);
    if (!data.Start())
        return i18n::Tr("zlib could not start (out of memory)");
    // One filter byte, then the pixels rounded up to whole bytes: 10 pixels are 20 bits, so 3
    // bytes and a row of 4.
    const std::size_t rowBytes = 1 + (std::size_t(width) * BitsPerPixel + 7) / 8;
    std::vector<std::uint8_t> packed(rowBytes);
    std::vector<std::uint8_t> repeat(rowBytes, 0);
    repeat[0] = FilterUp;
    std::vector<std::uint8_t> pixels(std::size_t(picture.Width()));
    std::vector<std::uint8_t> above;
    bool fed = true;
    for (std::int64_t y = 0; fed && y < picture.Height(); ++y) {
        picture.DrawPixelRow(y, pixels);
        int copies = scale;
        // A new row at scale 3 is fed once packed and twice as a repeat; a row equal to the one
        // above is fed as three repeats.
        if (y == 0 || pixels != above) {
            PackRow(pixels, scale, packed);
            fed = data.Feed(packed.data(), packed.size(), Z_NO_FLUSH);
            --copies;
            // The swap keeps this row for the next comparison without copying; the buffer received
            // in exchange is empty the first time, hence the resize.
            above.swap(pixels);
            pixels.resize(above.size());
        }
        for (; fed && copies > 0; --copies)
            fed = data.Feed(repeat.data(), repeat.size(), Z_NO_FLUSH);
    }
    // Without Z_FINISH the data zlib still holds and the stream's closing checksum would be
    // missing from the file.
    if (fed)
        fed = data.Feed(nullptr, 0, Z_FINISH);
    // A stopped sink also makes Feed fail; that case falls through, the IEND write does nothing,
    // and the message below names the output instead.
    if (!fed && !png.Stopped())
        return i18n::Tr("zlib failed");
    png.Chunk("IEND", {});
    if (png.Stopped())
        return i18n::Tr("the output stopped");
    return std::nullopt;
}

} // namespace krlc::game
