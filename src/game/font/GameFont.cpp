/*
 * Turns the bytes of a font file into a GameFont, or into one fault with a message for the user.
 * The checks go from the header to the records and each builds on those before it, so the copying
 * loop after them needs no bounds tests. Last, the advance of every possible text byte is worked
 * out once, from the widths just copied.
 */
#include "GameFont.h"

#include "i18n/Translate.h"

#include <algorithm>

namespace krlc::game {
namespace {

// Little-endian; offset + 1 must lie inside `bytes`. Going through uint8_t keeps bytes from 0x80
// up from turning negative where char is signed.
unsigned U16(std::string_view bytes, std::size_t offset)
{
    return unsigned(std::uint8_t(bytes[offset])) | unsigned(std::uint8_t(bytes[offset + 1])) << 8;
}

using i18n::Fill;
using i18n::Tr;
using i18n::TrN;

std::string Bytes(std::size_t count)
{
    return Fill(TrN("%1 byte", "%1 bytes", count), {std::to_string(count)});
}

FontReadResult Refuse(FontFault fault, std::string message)
{
    return {std::nullopt, FontError{fault, std::move(message)}};
}

} // namespace

FontReadResult ReadGameFont(std::string_view bytes)
{
    // Must come first: the U16 reads below go up to byte 9.
    if (bytes.size() < FontHeaderBytes)
        return Refuse(FontFault::TooShort,
                      Fill(Tr("%1, fewer than the 12 of the header"), {Bytes(bytes.size())}));
    const unsigned bitmapBytes = U16(bytes, 2);
    const unsigned spaceWidth = U16(bytes, 4);
    const unsigned height = U16(bytes, 6);
    const unsigned bytesPerRow = U16(bytes, 8);
    if (height == 0)
        return Refuse(FontFault::ZeroHeight, Tr("the height is 0"));
    if (bytesPerRow == 0)
        return Refuse(FontFault::ZeroRowSize, Tr("the row size is 0 bytes"));
    // Both factors are nonzero by now, so a bitmap that passes has at least 1 byte.
    if (std::size_t(bytesPerRow) * height != bitmapBytes)
        return Refuse(FontFault::BitmapSizeMismatch,
                      Fill(Tr("a bitmap of %1 is not %2 per row x %3"),
                           {Bytes(bitmapBytes), Bytes(bytesPerRow),
                            Fill(TrN("%1 row", "%1 rows", height), {std::to_string(height)})}));
    const std::size_t recordBytes = std::size_t(bitmapBytes) + 1;
    if (recordBytes > MaxFontRecordBytes)
        return Refuse(FontFault::RecordTooLarge,
                      Fill(Tr("records of %1 bytes (the bitmap and the width byte) are larger than 33"),
                           {std::to_string(recordBytes)}));
    const std::size_t body = bytes.size() - FontHeaderBytes;
    if (body == 0)
        return Refuse(FontFault::NoRecord, Tr("no character record after the header"));
    // recordBytes is at least 2 here, so the division is defined. With 6-byte bitmaps a record is
    // 7 bytes: 703 bytes after the header are 100 records and 3 bytes over.
    if (body % recordBytes != 0)
        return Refuse(FontFault::PartialRecord,
                      Fill(Tr("%1 after the header are not whole records of %2 bytes (%3 and %4 over)"),
                           {Bytes(body), std::to_string(recordBytes),
                            Fill(TrN("%1 record", "%1 records", body / recordBytes),
                                 {std::to_string(body / recordBytes)}),
                            Bytes(body % recordBytes)}));

    GameFont font;
    font.height_ = int(height);
    font.bytesPerRow_ = int(bytesPerRow);
    font.spaceWidth_ = int(spaceWidth);
    // The count as the file has it, even above 256, though only the first 256 records are kept.
    font.recordCount_ = body / recordBytes;
    // A byte of text reaches codes 0-255 only.
    const std::size_t kept = std::min<std::size_t>(font.recordCount_, 256);
    font.records_.resize(kept * bitmapBytes);
    for (std::size_t code = 0; code < kept; ++code) {
        const std::size_t at = FontHeaderBytes + code * recordBytes;
        // Packs the bitmaps without their width bytes, as Glyph() expects. With 6-byte bitmaps,
        // code 65 is read from 12 + 65 * 7 = 467 and stored at 65 * 6 = 390.
        std::copy_n(bytes.data() + at, bitmapBytes, reinterpret_cast<char*>(font.records_.data()) + code * bitmapBytes);
        font.widths_[code] = std::uint8_t(bytes[at + bitmapBytes]);
    }
    for (unsigned byte = 0; byte < 256; ++byte) {
        const std::uint8_t code = GameFont::DrawnCode(std::uint8_t(byte));
        // The space takes the header's width, not that of its own record.
        if (code == ' ')
            font.advance_[byte] = std::uint16_t(spaceWidth);
        else if (font.HasGlyph(code))
            font.advance_[byte] = font.widths_[code];
    }
    return {std::move(font), std::nullopt};
}

} // namespace krlc::game
