/*
 * Reads a PNG in two steps. ReadPngChunks walks the file chunk by chunk, checks lengths, CRCs,
 * order and header, and collects the palette, transparency, image data and the text of one
 * keyword. DecodePngPixels then inflates the image data row by row, undoes the filters and writes
 * RGBA for the rows asked for. The second step relies on the checks of the first, and the image
 * data are views into the file's bytes, which must therefore stay alive until decoding is done.
 * Errors come back as translated text in the result.
 */
#include "PngReader.h"

#include "PngChunk.h"
#include "Zlib.h"

#include "i18n/Translate.h"

#include <algorithm>
#include <array>
#include <climits>
#include <new>

namespace krlc::png {
namespace {

using i18n::Fill;
using i18n::Tr;

constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);

// A header text is a few short lines: anything longer is not one.
constexpr std::size_t MaxTextBytes = 4096;

// The caller makes sure that four bytes lie at `at`. Each goes through uint8_t first, because a
// signed char of 0x80 or more would otherwise spread its sign over the higher bits.
std::uint32_t U32(std::string_view bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

bool IsChunkType(std::string_view type)
{
    return std::all_of(type.begin(), type.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Samples per pixel: grey, RGB, palette index, grey with alpha, RGBA.
int Channels(int colourType)
{
    switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

bool DepthAllowed(int colourType, int depth)
{
    switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// zlib's inflate over the data of several chunks, a piece of output at a time.
class Inflater {
public:
    // Keeps references only, so the pieces must outlive the inflater. If inflateInit fails the
    // constructor throws, and the destructor does not run.
    Inflater(const ZlibCalls& zlib, const std::vector<std::string_view>& pieces)
        : zlib_(zlib), pieces_(pieces)
    {
        if (zlib_.inflateInit_(&stream_, ZLIB_VERSION, int(sizeof stream_)) != Z_OK)
            throw std::bad_alloc();
    }
    ~Inflater() { zlib_.inflateEnd(&stream_); }
    // A copy would end the same zlib stream twice.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Fills `size` bytes: Z_OK when it did; else why not (Z_STREAM_END, Z_BUF_ERROR
    // for input run out, Z_DATA_ERROR and the like for damaged data).
    int Fill(std::uint8_t* out, std::size_t size)
    {
        while (size > 0) {
            // avail_out is a 32-bit count, so larger requests go in steps of 1 GiB at most.
            const std::size_t piece = std::min<std::size_t>(size, std::size_t(1) << 30);
            stream_.next_out = out;
            stream_.avail_out = uInt(piece);
            const int code = FillPiece();
            out += piece - stream_.avail_out;
            produced_ += piece - stream_.avail_out;
            size -= piece - stream_.avail_out;
            // A stream that ends just as the last wanted byte arrives still counts as filled; the
            // next call then reports Z_STREAM_END. Callers use this to tell an exact fit from data
            // that goes on.
            if (code != Z_OK && !(code == Z_STREAM_END && size == 0))
                return code;
        }
        return Z_OK;
    }

    std::uint64_t Produced() const noexcept { return produced_; }
    bool InputLeft() const noexcept
    {
        return stream_.avail_in > 0 || std::any_of(pieces_.begin() + std::ptrdiff_t(next_), pieces_.end(),
                                                   [](std::string_view piece) { return !piece.empty(); });
    }
    std::string Message() const { return stream_.msg != nullptr ? std::string(stream_.msg) : Tr("damaged data"); }

private:
    // Runs inflate until the output piece is full or zlib stops, moving to the next input piece
    // whenever the current one is used up. Chunk borders may thus fall anywhere in the stream,
    // even inside its header.
    int FillPiece()
    {
        for (;;) {
            if (stream_.avail_out == 0)
                return Z_OK;
            // A loop, not a single test, because IDAT chunks may be empty.
            while (stream_.avail_in == 0 && next_ < pieces_.size()) {
                stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pieces_[next_].data()));
                stream_.avail_in = uInt(pieces_[next_].size());
                ++next_;
            }
            const int code = zlib_.inflate(&stream_, Z_NO_FLUSH);
            if (code == Z_MEM_ERROR)
                throw std::bad_alloc();
            if (code == Z_BUF_ERROR && stream_.avail_in == 0 && next_ < pieces_.size())
                continue;
            // A stream that asks for a preset dictionary is reported as damaged, as there is none
            // to give it.
            if (code != Z_OK)
                return code == Z_NEED_DICT ? Z_DATA_ERROR : code;
        }
    }

    const ZlibCalls& zlib_;
    const std::vector<std::string_view>& pieces_;
    std::size_t next_ = 0;
    z_stream stream_{};
    std::uint64_t produced_ = 0;
};

// The text of a zTXt or compressed iTXt chunk, or why there is none.
bool InflateText(const ZlibCalls& zlib, std::string_view compressed, std::string& text, std::string& why)
{
    const std::vector<std::string_view> pieces{compressed};
    Inflater inflater(zlib, pieces);
    // One byte more than allowed: a text of 4096 bytes ends with room left and gives Z_STREAM_END,
    // while one of 4097 or more fills the buffer and gives Z_OK, which means too long.
    text.assign(MaxTextBytes + 1, '\0');
    const int code = inflater.Fill(reinterpret_cast<std::uint8_t*>(text.data()), text.size());
    text.resize(std::size_t(inflater.Produced()));
    if (code == Z_STREAM_END)
        return true;
    if (code == Z_OK)
        why = Fill(Tr("its text inflates to more than %1 bytes"), {std::to_string(MaxTextBytes)});
    else if (code == Z_BUF_ERROR)
        why = Tr("its compressed text is cut short");
    else
        why = Fill(Tr("its compressed text is damaged (zlib: %1)"), {inflater.Message()});
    return false;
}

// The text of a text chunk of `keyword`, nothing for another chunk, or an error.
struct FoundText {
    bool ofKeyword = false;
    std::string text, why;
};
FoundText TextOf(const ZlibCalls& zlib, std::string_view type, std::string_view data, std::string_view keyword)
{
    FoundText found;
    // The data must be longer than the keyword and have a zero byte right after it, so a keyword
    // that merely begins with the wanted one does not match.
    if (keyword.empty() || (type != "tEXt" && type != "zTXt" && type != "iTXt") || data.size() <= keyword.size() ||
        !data.starts_with(keyword) || data[keyword.size()] != '\0')
        return found;
    found.ofKeyword = true;
    std::string_view rest = data.substr(keyword.size() + 1);
    if (type == "tEXt") {
        found.text = rest;
        return found;
    }
    bool compressed = true;
    if (type == "iTXt") {
        // A flag, the method, then the language and the translated keyword, each ended by a zero byte.
        const std::size_t language = rest.size() >= 2 ? rest.find('\0', 2) : std::string_view::npos;
        // The search starts at 2, past the flag and the method, which may be zero themselves. With
        // the bytes 0, 0, 'r', 'u', 0, 0, 'x' the language ends at 4, the translated keyword at 5,
        // and the text starts at 6.
        const std::size_t translated = language == std::string_view::npos ? language : rest.find('\0', language + 1);
        if (translated == std::string_view::npos || rest[0] > 1) {
            found.why = Tr("its iTXt layout is damaged");
            return found;
        }
        compressed = rest[0] == 1;
        if (compressed && rest[1] != 0) {
            found.why = Tr("it is compressed by a method PNG does not have");
            return found;
        }
        rest = rest.substr(translated + 1);
        if (!compressed) {
            found.text = rest;
            return found;
        }
    } else {
        if (rest.empty() || rest[0] != 0) {
            found.why = Tr("it is compressed by a method PNG does not have");
            return found;
        }
        rest = rest.substr(1);
    }
    InflateText(zlib, rest, found.text, found.why);
    return found;
}

// PNG's filters undone in place on a row, over the row above it.
void Unfilter(int type, std::uint8_t* row, const std::uint8_t* above, std::size_t size, std::size_t step)
{
    switch (type) {
    case 1:
        for (std::size_t i = step; i < size; ++i)
            row[i] = std::uint8_t(row[i] + row[i - step]);
        break;
    case 2:
        for (std::size_t i = 0; i < size; ++i)
            row[i] = std::uint8_t(row[i] + above[i]);
        break;
    case 3:
        // The sum is halved as an int, before it is cut to a byte: 200 and 100 give 150.
        for (std::size_t i = 0; i < size; ++i)
            row[i] = std::uint8_t(row[i] + ((i >= step ? row[i - step] : 0) + above[i]) / 2);
        break;
    case 4:
        for (std::size_t i = 0; i < size; ++i) {
            const int a = i >= step ? row[i - step] : 0, b = above[i], c = i >= step ? above[i - step] : 0;
            // Paeth: takes whichever of left, above and upper left is nearest to a + b - c, ties
            // going in that order. With a = 10, b = 20, c = 15 the estimate is 15, so c is taken.
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            row[i] = std::uint8_t(row[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
        }
        break;
    default: break;
    }
}

unsigned Sample(const std::uint8_t* row, std::size_t index, int depth)
{
    switch (depth) {
    case 8: return row[index];
    case 16: return unsigned(row[2 * index]) << 8 | row[2 * index + 1];
    default: {
        const std::size_t bit = index * std::size_t(depth);
        // The first pixel sits in the high bits. At depth 2, sample 5 starts at bit 10: byte 1,
        // shifted right by 4, masked with 3.
        return unsigned(row[bit / 8] >> (8 - depth - int(bit % 8))) & ((1u << depth) - 1);
    }
    }
}

// A sample as 8 bits, as stb_image made it: the high byte of 16, low depths spread over 0-255.
std::uint8_t Eight(unsigned sample, int depth)
{
    // The factor is 255, 85, 17 or 1 for depths 1, 2, 4 and 8, so the largest sample becomes
    // exactly 255; a 4-bit 9 becomes 153.
    return depth == 16 ? std::uint8_t(sample >> 8) : std::uint8_t(sample * (255u / ((1u << depth) - 1)));
}

// The first column and row of a pass, and the steps to its next ones.
struct Pass {
    int x0, y0, dx, dy;
};
constexpr std::array<Pass, 7> Adam7{{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                                     {0, 1, 1, 2}}};
constexpr std::array<Pass, 1> Whole{{{0, 0, 1, 1}}};

} // namespace

PngChunks ReadPngChunks(std::string_view png, std::string_view keyword, std::string_view textName)
{
    PngChunks chunks;
    // Starts from an empty result, so that an error never comes with half-read fields.
    auto fail = [&](std::string why) {
        PngChunks failed;
        failed.error = std::move(why);
        return failed;
    };
    if (!png.starts_with(Signature))
        return fail(Tr("it is not a PNG file"));
    std::string why;
    const ZlibCalls* zlib = Zlib(why);
    if (zlib == nullptr)
        return fail(why);
    bool haveHeader = false, haveText = false;
    for (std::size_t at = Signature.size();;) {
        // Length, type and CRC take 12 bytes even without data. `at` never passes the end, so the
        // subtraction cannot wrap.
        if (png.size() - at < 12)
            return fail(Tr("its chunks end before the closing IEND chunk (the file is cut short)"));
        const std::uint32_t length = U32(png, at);
        const std::string_view type = png.substr(at + 4, 4);
        if (!IsChunkType(type))
            return fail(Fill(Tr("the chunk at byte %1 has no chunk type (the file is damaged)"), {std::to_string(at)}));
        // Said only when something is wrong: a PNG may have thousands of chunks.
        const auto chunk = [type, chunkAt = at] {
            return Fill(Tr("its %1 chunk at byte %2"), {type, std::to_string(chunkAt)});
        };
        // Compared with what is left instead of adding to `at`, so a huge length cannot overflow.
        if (length > png.size() - at - 12)
            return fail(Fill(Tr("%1 claims more bytes than follow (the file is cut short)"), {chunk()}));
        const std::string_view data = png.substr(at + 8, length);
        // Looked up before the CRC check, so that the message about a damaged chunk can call the
        // text by its name. Once one text is found, later ones are not looked at.
        const FoundText text = haveText ? FoundText{} : TextOf(*zlib, type, data, keyword);
        if (PngCrc(*zlib, png.substr(at + 4, 4 + length)) != U32(png, at + 8 + length))
            return fail(Fill(Tr("%1 is damaged (the CRC does not match)"),
                             {text.ofKeyword ? Fill(Tr("its %1"), {Tr(std::string(textName).c_str())}) : chunk()}));
        // From here on `at` is the next chunk; the `chunk` text has its own copy of this one's
        // position.
        at += 12 + std::size_t(length);

        // With IHDR first, the branches for the later chunks can rely on the colour type.
        if (!haveHeader && type != "IHDR")
            return fail(Fill(Tr("its first chunk is %1, not IHDR"), {type}));
        if (type == "IHDR") {
            // The exact length is what allows the fixed offsets up to data[12] below.
            if (haveHeader || length != 13)
                return fail(Fill(Tr("%1 is not the one IHDR of 13 bytes"), {chunk()}));
            haveHeader = true;
            chunks.width = U32(data, 0);
            chunks.height = U32(data, 4);
            chunks.bitDepth = std::uint8_t(data[8]);
            chunks.colourType = std::uint8_t(data[9]);
            // Decode keeps both sizes as int, hence the upper limit.
            if (chunks.width == 0 || chunks.height == 0 || chunks.width > INT_MAX || chunks.height > INT_MAX)
                return fail(Fill(Tr("its IHDR gives a picture of %1 x %2 pixels, which PNG does not allow"),
                                 {std::to_string(chunks.width), std::to_string(chunks.height)}));
            if (!DepthAllowed(chunks.colourType, chunks.bitDepth))
                return fail(Fill(Tr("its IHDR gives colour type %1 at %2 bits, which PNG does not have"),
                                 {std::to_string(chunks.colourType), std::to_string(chunks.bitDepth)}));
            if (data[10] != 0 || data[11] != 0 || std::uint8_t(data[12]) > 1)
                return fail(Tr("its IHDR names a compression, filter or interlace method PNG does not have"));
            chunks.interlaced = data[12] == 1;
        } else if (type == "PLTE") {
            if (length == 0 || length % 3 != 0 || length > 3 * 256 || !chunks.palette.empty() ||
                !chunks.imageData.empty())
                return fail(Fill(Tr("%1 is not one palette of 1 to 256 colours before the image data"), {chunk()}));
            chunks.palette = data;
        } else if (type == "tRNS") {
            // Grey and RGB carry one two-byte key per channel. A palette has at most one alpha
            // byte per colour, so PLTE must come first: 48 palette bytes allow up to 16. The types
            // with an alpha channel of their own take none.
            const bool fits = chunks.colourType == 0   ? length == 2
                              : chunks.colourType == 2 ? length == 6
                              : chunks.colourType == 3 ? length <= chunks.palette.size() / 3
                                                       : false;
            if (!fits)
                return fail(Fill(Tr("%1 does not fit its colour type %2"), {chunk(), std::to_string(chunks.colourType)}));
            chunks.transparency = data;
        } else if (type == "IDAT") {
            chunks.imageData.push_back(data);
        } else if (type == "IEND") {
            // Whatever follows IEND is not read.
            break;
        } else if (text.ofKeyword) {
            haveText = true;
            if (!text.why.empty())
                return fail(Fill(Tr("its %1 (%2) cannot be read: %3"),
                                 {Tr(std::string(textName).c_str()), type, text.why}));
            chunks.text = text.text;
        } else if (type[0] >= 'A' && type[0] <= 'Z') {
            return fail(Fill(Tr("%1 is one a reader must know, and this one does not"), {chunk()}));
        }
    }
    if (chunks.imageData.empty())
        return fail(Tr("it has no image data (IDAT chunk)"));
    if (chunks.colourType == 3 && chunks.palette.empty())
        return fail(Tr("it has no palette (PLTE chunk) for its colours"));
    return chunks;
}

namespace {

// The rows into `decoded`, or why not.
std::string Decode(const PngChunks& chunks, const std::vector<bool>& keepRows, DecodedPng& decoded)
{
    std::string why;
    const ZlibCalls* zlib = Zlib(why);
    if (zlib == nullptr)
        return why;
    decoded.width = int(chunks.width);
    decoded.height = int(chunks.height);
    const std::size_t width = std::size_t(chunks.width);
    decoded.rowAt.assign(std::size_t(chunks.height), -1);
    std::int64_t kept = 0;
    // rowAt gives each row's byte offset in rgba, or -1 for a row not kept. With width 10 and rows
    // 0 and 2 kept of 3, it is 0, -1, 40, and rgba has 80 bytes. An empty keepRows keeps every
    // row; a shorter one drops the rows past its end.
    for (std::size_t y = 0; y < decoded.rowAt.size(); ++y)
        if (keepRows.empty() || (y < keepRows.size() && keepRows[y]))
            decoded.rowAt[y] = std::int64_t(width) * 4 * kept++;
    decoded.rgba.assign(std::size_t(kept) * width * 4, 0);

    const int depth = chunks.bitDepth;
    const int channels = Channels(chunks.colourType);
    const std::size_t bits = std::size_t(channels * depth);
    // The filters count in whole bytes: 4 for RGBA at 8 bits, and 1 where several pixels share a
    // byte.
    const std::size_t step = std::max<std::size_t>(1, bits / 8);
    auto rowBytes = [&](std::size_t pixels) { return (pixels * bits + 7) / 8; };
    std::uint64_t rawSize = 0;
    const auto passes = chunks.interlaced ? std::vector<Pass>(Adam7.begin(), Adam7.end())
                                          : std::vector<Pass>(Whole.begin(), Whole.end());
    // How many columns or rows a pass has, rounded up. For a pass starting at 4 with stride 8, a
    // width of 5 gives 1 and a width of 4 gives 0.
    auto passSize = [&](const Pass& pass, std::int64_t size, bool across) {
        const int start = across ? pass.x0 : pass.y0, stride = across ? pass.dx : pass.dy;
        return size > start ? std::size_t((size - start + stride - 1) / stride) : 0;
    };
    for (const Pass& pass : passes) {
        const std::size_t w = passSize(pass, chunks.width, true), h = passSize(pass, chunks.height, false);
        // A pass without pixels has no filter bytes either, so it adds nothing. An RGBA picture of
        // 10 x 2 at 8 bits has 2 * (1 + 40) = 82 bytes.
        if (w > 0 && h > 0)
            rawSize += std::uint64_t(h) * (1 + rowBytes(w));
    }
    const std::string picture = Fill(Tr("a %1 x %2 picture's %3 bytes"), {std::to_string(chunks.width),
                                                                          std::to_string(chunks.height),
                                                                          std::to_string(rawSize)});

    const std::string_view palette = chunks.palette, alpha = chunks.transparency;
    const bool keyed = !alpha.empty() && chunks.colourType != 3;
    std::array<unsigned, 3> key{};
    // The key is kept at the file's own depth and compared with raw samples: once cut to 8 bits,
    // different 16-bit colours would match it too.
    for (std::size_t c = 0; keyed && c < std::size_t(channels); ++c)
        key[c] = unsigned(std::uint8_t(alpha[2 * c])) << 8 | std::uint8_t(alpha[2 * c + 1]);

    Inflater inflater(*zlib, chunks.imageData);
    auto dataError = [&](int code) {
        if (code == Z_STREAM_END)
            return Fill(Tr("its image data ends after %1 of %2"), {std::to_string(inflater.Produced()), picture});
        if (code == Z_BUF_ERROR)
            return Fill(Tr("its image data is cut short after %1 of %2"),
                        {std::to_string(inflater.Produced()), picture});
        return Fill(Tr("its image data is damaged (zlib: %1)"), {inflater.Message()});
    };
    std::vector<std::uint8_t> above, row;
    for (const Pass& pass : passes) {
        const std::size_t w = passSize(pass, chunks.width, true), h = passSize(pass, chunks.height, false);
        if (w == 0 || h == 0)
            continue;
        // Each pass is filtered as a picture of its own, so its first row has zeros above it.
        // Index 0 holds the filter byte.
        above.assign(1 + rowBytes(w), 0);
        row.assign(1 + rowBytes(w), 0);
        for (std::size_t r = 0; r < h; ++r) {
            if (const int code = inflater.Fill(row.data(), row.size()); code != Z_OK)
                return dataError(code);
            if (row[0] > 4)
                return Fill(Tr("its image data has a row of filter type %1, which PNG does not have"),
                            {std::to_string(row[0])});
            // Done for rows that are not kept too, since the next row's filter may need this one.
            Unfilter(row[0], row.data() + 1, above.data() + 1, row.size() - 1, step);
            const std::size_t y = std::size_t(pass.y0) + r * std::size_t(pass.dy);
            if (decoded.rowAt[y] >= 0) {
                std::uint8_t* out = decoded.rgba.data() + decoded.rowAt[y];
                const std::uint8_t* samples = row.data() + 1;
                for (std::size_t i = 0; i < w; ++i) {
                    // Spreads the pass's pixels over the full row: with x0 = 2 and dx = 4, pixel 1
                    // goes to column 6.
                    std::uint8_t* pixel = out + (std::size_t(pass.x0) + i * std::size_t(pass.dx)) * 4;
                    std::array<unsigned, 4> s{};
                    for (std::size_t c = 0; c < std::size_t(channels); ++c)
                        s[c] = Sample(samples, i * std::size_t(channels) + c, depth);
                    switch (chunks.colourType) {
                    case 0:
                        pixel[0] = pixel[1] = pixel[2] = Eight(s[0], depth);
                        pixel[3] = keyed && s[0] == key[0] ? 0 : 0xFF;
                        break;
                    case 2:
                        for (int c = 0; c < 3; ++c)
                            pixel[c] = Eight(s[std::size_t(c)], depth);
                        pixel[3] = keyed && s[0] == key[0] && s[1] == key[1] && s[2] == key[2] ? 0 : 0xFF;
                        break;
                    case 3:
                        // Indices can exceed the palette when it has fewer colours than the depth
                        // allows: with 10 colours, index 10 is refused. Rows that are not kept are
                        // not checked for this.
                        if (3 * std::size_t(s[0]) >= palette.size())
                            return Fill(Tr("a pixel has colour %1 of a palette of %2"),
                                        {std::to_string(s[0]), std::to_string(palette.size() / 3)});
                        for (int c = 0; c < 3; ++c)
                            pixel[c] = std::uint8_t(palette[3 * std::size_t(s[0]) + std::size_t(c)]);
                        // The alpha list may be shorter than the palette; colours past its end are
                        // opaque.
                        pixel[3] = s[0] < alpha.size() ? std::uint8_t(alpha[s[0]]) : 0xFF;
                        break;
                    case 4:
                        pixel[0] = pixel[1] = pixel[2] = Eight(s[0], depth);
                        pixel[3] = Eight(s[1], depth);
                        break;
                    default:
                        for (int c = 0; c < 4; ++c)
                            pixel[c] = Eight(s[std::size_t(c)], depth);
                        break;
                    }
                }
            }
            // The finished row becomes the one above; the old buffer is overwritten whole by the
            // next Fill.
            std::swap(above, row);
        }
    }
    // The stream must end exactly here: zlib checks its Adler-32 at the end.
    std::uint8_t more = 0;
    // Asking for one more byte makes zlib read on to the end of its stream. Z_OK here means that
    // the byte exists, so there is too much data.
    const int code = inflater.Fill(&more, 1);
    if (code == Z_OK)
        return Fill(Tr("its image data is longer than %1"), {picture});
    if (code == Z_BUF_ERROR)
        return Fill(Tr("its image data is cut short: its zlib stream does not end after %1"), {picture});
    if (code != Z_STREAM_END)
        return dataError(code);
    // Empty IDAT chunks after the end are accepted; a single further byte is not.
    if (inflater.InputLeft())
        return Tr("its image data goes on after the end of its zlib stream");
    return {};
}

} // namespace

DecodedPng DecodePngPixels(const PngChunks& chunks, const std::vector<bool>& keepRows)
{
    DecodedPng decoded;
    decoded.error = Decode(chunks, keepRows, decoded);
    // Drops the size and the rows decoded before the error, so that a failed result holds only its
    // message.
    if (!decoded.error.empty())
        decoded = DecodedPng{0, 0, {}, {}, std::move(decoded.error)};
    return decoded;
}

} // namespace krlc::png
