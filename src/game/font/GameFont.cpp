#include "GameFont.h"

#include <algorithm>

namespace krlc::game {
namespace {

unsigned U16(std::string_view bytes, std::size_t offset)
{
    return unsigned(std::uint8_t(bytes[offset])) | unsigned(std::uint8_t(bytes[offset + 1])) << 8;
}

std::string Plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

FontReadResult Refuse(FontFault fault, std::string message)
{
    return {std::nullopt, FontError{fault, std::move(message)}};
}

} // namespace

FontReadResult ReadGameFont(std::string_view bytes)
{
    if (bytes.size() < FontHeaderBytes)
        return Refuse(FontFault::TooShort,
                      Plural(bytes.size(), "byte", "bytes") + ", fewer than the 12 of the header");
    const unsigned bitmapBytes = U16(bytes, 2);
    const unsigned spaceWidth = U16(bytes, 4);
    const unsigned height = U16(bytes, 6);
    const unsigned bytesPerRow = U16(bytes, 8);
    if (height == 0)
        return Refuse(FontFault::ZeroHeight, "the height is 0");
    if (bytesPerRow == 0)
        return Refuse(FontFault::ZeroRowSize, "the row size is 0 bytes");
    if (std::size_t(bytesPerRow) * height != bitmapBytes)
        return Refuse(FontFault::BitmapSizeMismatch,
                      "a bitmap of " + Plural(bitmapBytes, "byte", "bytes") + " is not " +
                          Plural(bytesPerRow, "byte", "bytes") + " per row x " +
                          Plural(height, "row", "rows"));
    const std::size_t recordBytes = std::size_t(bitmapBytes) + 1;
    if (recordBytes > MaxFontRecordBytes)
        return Refuse(FontFault::RecordTooLarge,
                      "records of " + std::to_string(recordBytes) +
                          " bytes (the bitmap and the width byte) are larger than 33");
    const std::size_t body = bytes.size() - FontHeaderBytes;
    if (body == 0)
        return Refuse(FontFault::NoRecord, "no character record after the header");
    if (body % recordBytes != 0)
        return Refuse(FontFault::PartialRecord,
                      Plural(body, "byte", "bytes") + " after the header are not whole records of " +
                          std::to_string(recordBytes) + " bytes (" +
                          Plural(body / recordBytes, "record", "records") + " and " +
                          Plural(body % recordBytes, "byte", "bytes") + " over)");

    GameFont font;
    font.height_ = int(height);
    font.bytesPerRow_ = int(bytesPerRow);
    font.spaceWidth_ = int(spaceWidth);
    font.recordCount_ = body / recordBytes;
    // A byte of text reaches codes 0-255 only.
    const std::size_t kept = std::min<std::size_t>(font.recordCount_, 256);
    font.records_.resize(kept * bitmapBytes);
    for (std::size_t code = 0; code < kept; ++code) {
        const std::size_t at = FontHeaderBytes + code * recordBytes;
        std::copy_n(bytes.data() + at, bitmapBytes, reinterpret_cast<char*>(font.records_.data()) + code * bitmapBytes);
        font.widths_[code] = std::uint8_t(bytes[at + bitmapBytes]);
    }
    for (unsigned byte = 0; byte < 256; ++byte) {
        const std::uint8_t code = GameFont::DrawnCode(std::uint8_t(byte));
        if (code == ' ')
            font.advance_[byte] = std::uint16_t(spaceWidth);
        else if (font.HasGlyph(code))
            font.advance_[byte] = font.widths_[code];
    }
    return {std::move(font), std::nullopt};
}

} // namespace krlc::game
