/*
 * Reads a picture file into a list of entries that only note where each picture lies, takes pixels
 * out through such an entry, and writes new pixels back into a copy of the file. Reading does the
 * checking: extraction and replacement index the bytes by an entry's fields without testing them
 * again, so they need the same bytes the entries were read from. Replacement first rejects
 * pictures that cannot change alone, then edits the copy from the back to the front while it
 * tracks how far each offset moves, and writes the offset table last. An error leaves the list or
 * the new bytes empty.
 */
#include "PictureFile.h"

#include "i18n/Translate.h"

#include "RunLength.h"

#include <algorithm>

namespace krlc::game {
namespace {

// PANELS.GR's pictures have no header: three 83 x 114, then one 3 x 120.
struct PanelSize {
    int width, height;
};
constexpr PanelSize PanelSizes[] = {{83, 114}, {83, 114}, {83, 114}, {3, 120}};
constexpr int BytWidth = 320, BytHeight = 200;
constexpr std::size_t GrHeaderBytes = 3; // u8 1, u16 count

// Low byte first: bytes 2C 01 give 300. The casts to unsigned keep a char above 7F from being
// sign-extended. Callers make sure that the bytes are there.
std::uint32_t U16(std::string_view bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8;
}

std::uint32_t U32(std::string_view bytes, std::size_t at)
{
    return U16(bytes, at) | U16(bytes, at + 2) << 16;
}

void PutU32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = char(value >> (8 * i) & 0xFF);
}

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    // Only A to Z change, so the result does not depend on the locale.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return lowered;
}

using i18n::Fill;
using i18n::Tr;

std::string PictureName(std::size_t number)
{
    return Fill(Tr("picture %1"), {std::to_string(number)});
}

// One picture with its header at `offset`, or why it cannot be read.
std::string ReadEntry(std::string_view bytes, std::size_t offset, PictureEntry& entry)
{
    // The caller passes an offset below the file's size, so the type byte exists and size - offset
    // cannot wrap.
    const std::size_t size = bytes.size();
    const auto end = [size] { return Fill(Tr("the end of the file (%1 bytes)"), {std::to_string(size)}); };
    entry.start = offset;
    const auto type = std::uint8_t(bytes[offset]);
    if (type != 0x04 && type != 0x08 && type != 0x0A)
        return Fill(Tr("its type %1 is none of the game's (4: 8-bit, 8: 4-bit run-length, 10: 4-bit)"),
                    {std::to_string(type)});
    entry.type = PictureType(type);
    // Type, width, height and a two-byte size make 5; the 4-bit types have the auxiliary palette's
    // number before the size.
    const std::size_t headerBytes = entry.FourBit() ? 6 : 5;
    if (size - offset < headerBytes)
        return Fill(Tr("its header of %1 bytes at %2 goes past %3"),
                    {std::to_string(headerBytes), std::to_string(offset), end()});
    entry.width = std::uint8_t(bytes[offset + 1]);
    entry.height = std::uint8_t(bytes[offset + 2]);
    if (entry.FourBit())
        entry.auxPalette = std::uint8_t(bytes[offset + 3]);
    // The size is the header's last two bytes in both layouts.
    entry.sizeField = U16(bytes, offset + headerBytes - 2);
    entry.dataStart = offset + headerBytes;
    if (entry.width == 0 || entry.height == 0)
        return Fill(Tr("it is %1 x %2 pixels; a picture has at least one"),
                    {std::to_string(entry.width), std::to_string(entry.height)});
    // Nibbles are rounded up to whole bytes: a size of 7 nibbles takes 4 bytes.
    entry.dataBytes = entry.FourBit() ? (entry.sizeField + 1) / 2 : entry.sizeField;
    // A size above the pixel count is accepted, and the surplus is never read as pixels.
    // Run-length data is left out, since it may well be shorter than its pixels.
    if (entry.type != PictureType::RunLength4 && entry.sizeField < entry.Pixels())
        return Fill(entry.FourBit() ? Tr("its size says %1 nibbles, fewer than its %2 x %3 pixels")
                                    : Tr("its size says %1 bytes, fewer than its %2 x %3 pixels"),
                    {std::to_string(entry.sizeField), std::to_string(entry.width), std::to_string(entry.height)});
    // Written as a subtraction from the size, which cannot wrap because the header has been found
    // to fit.
    if (entry.dataBytes > size - entry.dataStart)
        return Fill(Tr("its %1 bytes of data from byte %2 go past %3"),
                    {std::to_string(entry.dataBytes), std::to_string(entry.dataStart), end()});
    // Decoded only to learn whether it can be; the pixels are dropped. PicturePixels relies on
    // this, as it decodes again without looking at the error.
    if (entry.type == PictureType::RunLength4) {
        const RunLengthPixels decoded = DecodeRunLength(bytes.substr(entry.dataStart, entry.dataBytes),
                                                        entry.sizeField, entry.Pixels());
        if (!decoded.error.empty())
            return decoded.error;
    }
    return {};
}

} // namespace

std::optional<PictureFileKind> PictureFileKindOf(std::string_view fileName)
{
    const std::string name = Lowered(fileName.substr(fileName.find_last_of("/\\") + 1)); // npos + 1 is 0
    // Has to come before the test for .gr, which this name would also pass.
    if (name == "panels.gr")
        return PictureFileKind::Panels;
    if (name.ends_with(".gr"))
        return PictureFileKind::Gr;
    if (name.ends_with(".byt"))
        return PictureFileKind::Byt;
    return std::nullopt;
}

std::string_view PictureTypeName(PictureType type)
{
    switch (type) {
    case PictureType::Bits8:
        return "8-bit";
    case PictureType::RunLength4:
        return "4-bit run-length";
    case PictureType::Bits4:
        return "4-bit";
    }
    return "?";
}

PictureFile ReadPictureFile(std::string_view bytes, PictureFileKind kind)
{
    PictureFile file;
    file.kind = kind;
    const std::size_t size = bytes.size();
    if (kind == PictureFileKind::Byt) {
        const std::size_t pixels = std::size_t(BytWidth) * BytHeight;
        // A longer file is accepted; what follows the 64000 pixel bytes belongs to no picture, and
        // a replacement leaves it as it is.
        if (size < pixels) {
            file.error = Fill(Tr("it holds %1 bytes, fewer than the %2 of a 320 x 200 picture"),
                              {std::to_string(size), std::to_string(pixels)});
            return file;
        }
        file.pictures.push_back({PictureType::Bits8, BytWidth, BytHeight, std::nullopt, 0, 0, pixels, pixels});
        return file;
    }
    if (size < GrHeaderBytes) {
        file.error = Fill(Tr("it holds %1 bytes, fewer than the 3 of a picture file's header"), {std::to_string(size)});
        return file;
    }
    if (bytes[0] != 1) {
        file.error = Fill(Tr("its first byte is %1, not 1 as in the game's picture files"),
                          {std::to_string(std::uint8_t(bytes[0]))});
        return file;
    }
    const std::size_t count = U16(bytes, 1);
    // The header's presence is checked above, so the subtraction cannot wrap. This bounds every
    // table read below, and also the reserve, by the file's real length.
    if (count * 4 > size - GrHeaderBytes) {
        file.error = Fill(Tr("it claims %1 pictures, but their offsets would end at byte %2, past the end of the "
                             "file (%3 bytes)"),
                          {std::to_string(count), std::to_string(GrHeaderBytes + count * 4), std::to_string(size)});
        return file;
    }
    // Keeps the index into PanelSizes in range; fewer pictures than four are accepted.
    if (kind == PictureFileKind::Panels && count > std::size(PanelSizes)) {
        file.error = Fill(Tr("it claims %1 pictures; the game's PANELS.GR holds %2"),
                          {std::to_string(count), std::to_string(std::size(PanelSizes))});
        return file;
    }
    file.pictures.reserve(count);
    for (std::size_t number = 0; number < count; ++number) {
        const std::size_t offset = U32(bytes, GrHeaderBytes + number * 4);
        PictureEntry entry;
        // Of neighbours with equal offsets only the last has the picture: offsets 100, 100, 200
        // make picture 0 empty and picture 1 start at 100. The test of number + 1 keeps the last
        // entry from reading beyond the table.
        if (offset >= size || (number + 1 < count && offset == U32(bytes, GrHeaderBytes + (number + 1) * 4))) {
            entry.empty = true;
            // The offset is kept although nothing is there, because ReplacePictures writes the
            // whole table again from these starts.
            entry.start = entry.dataStart = offset;
            file.pictures.push_back(entry);
            continue;
        }
        std::string error;
        if (kind == PictureFileKind::Panels) {
            const auto [width, height] = PanelSizes[number];
            const std::size_t pixels = std::size_t(width) * std::size_t(height);
            entry = {PictureType::Bits8, width, height, std::nullopt, offset, offset, pixels, pixels};
            if (size - offset < pixels)
                error = Fill(Tr("its %1 bytes (%2 x %3) from its offset %4 go past the end of the file (%5 bytes)"),
                             {std::to_string(pixels), std::to_string(width), std::to_string(height),
                              std::to_string(offset), std::to_string(size)});
        } else {
            error = ReadEntry(bytes, offset, entry);
        }
        // One unreadable picture rejects the whole file, so a list without an error holds only
        // checked entries and empty records.
        if (!error.empty()) {
            file.pictures.clear();
            file.error = PictureName(number) + ": " + error;
            return file;
        }
        file.pictures.push_back(entry);
    }
    return file;
}

std::vector<std::uint8_t> PicturePixels(std::string_view bytes, const PictureEntry& picture)
{
    if (picture.empty)
        return {};
    const std::string_view data = bytes.substr(picture.dataStart, picture.dataBytes);
    if (picture.type == PictureType::RunLength4)
        return DecodeRunLength(data, picture.sizeField, picture.Pixels()).pixels;
    std::vector<std::uint8_t> pixels(picture.Pixels());
    // Counts pixels rather than data bytes, so surplus data is left out. In a 4-bit picture the
    // byte 3A gives pixel 3, then pixel 10.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (picture.type == PictureType::Bits8)
            pixels[i] = std::uint8_t(data[i]);
        else
            pixels[i] = i % 2 == 0 ? std::uint8_t(data[i / 2]) >> 4 : std::uint8_t(data[i / 2]) & 0x0F;
    }
    return pixels;
}

// Each number must be an index into file.pictures, and each pixel vector must have exactly that
// picture's Pixels() values: neither is checked, and an 8-bit copy writes as many bytes as it is
// given.
ReplacedFile ReplacePictures(std::string_view bytes, const PictureFile& file,
                             const std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>>& replaced)
{
    ReplacedFile result;
    // A .BYT picture starts at byte 0 and has no table before it, so its limit is 0.
    const std::size_t tableEnd = file.kind == PictureFileKind::Byt ? 0 : GrHeaderBytes + 4 * file.pictures.size();
    // A picture whose bytes another shares, or the offsets hold, cannot change alone.
    for (const auto& [number, pixels] : replaced) {
        const PictureEntry& picture = file.pictures[number];
        if (picture.start < tableEnd) {
            result.error = Fill(Tr("%1 lies in the file's table of offsets"), {PictureName(number)});
            return result;
        }
        if (picture.empty) {
            result.error = Fill(Tr("%1 is an empty record: the game draws nothing there"), {PictureName(number)});
            return result;
        }
        for (std::size_t other = 0; other < file.pictures.size(); ++other) {
            const PictureEntry& o = file.pictures[other];
            // Both ranges exclude their end, so pictures that merely touch do not share bytes. An
            // empty record with the same offset is no obstacle, as it has no bytes.
            if (other != number && !o.empty && o.start < picture.End() && picture.start < o.End()) {
                result.error = Fill(Tr("%1 shares bytes with %2, so it cannot change alone"),
                                    {PictureName(number), PictureName(other)});
                return result;
            }
        }
    }

    std::vector<std::size_t> order(replaced.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Last first, so that an earlier picture's place is still where the file says.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return file.pictures[replaced[a].first].start > file.pictures[replaced[b].first].start;
    });
    std::string out(bytes);
    // Signed and 64 bits wide, so that a shrinking picture can move offsets back and a sum beyond
    // 32 bits is still seen at the end instead of wrapping.
    std::vector<std::int64_t> offsets(file.pictures.size());
    for (std::size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = std::int64_t(file.pictures[i].start);
    for (const std::size_t index : order) {
        const auto& [number, pixels] = replaced[index];
        const PictureEntry& picture = file.pictures[number];
        if (picture.type == PictureType::Bits8) {
            // The length stays the same here and for plain 4-bit pictures, so neither the header
            // nor any offset has to change.
            std::copy(pixels.begin(), pixels.end(), out.begin() + std::ptrdiff_t(picture.dataStart));
        } else if (picture.type == PictureType::Bits4) {
            std::string packed = PackNibbles(pixels);
            // PackNibbles leaves that nibble 0, so the file's own can be put in with an OR: 9
            // pixels take 5 bytes, and the fifth keeps its low half.
            if (pixels.size() % 2 != 0) // the last byte's low nibble is not a pixel: kept
                packed.back() = char(std::uint8_t(packed.back()) | (std::uint8_t(out[picture.dataStart + packed.size() - 1]) & 0x0F));
            std::copy(packed.begin(), packed.end(), out.begin() + std::ptrdiff_t(picture.dataStart));
        } else {
            const std::vector<std::uint8_t> nibbles = EncodeRunLength(pixels);
            if (nibbles.size() > 0xFFFF) {
                result.error = Fill(Tr("%1 takes %2 nibbles encoded, more than a picture's size field holds (65535)"),
                                    {PictureName(number), std::to_string(nibbles.size())});
                return result;
            }
            // Takes over type, width, height and auxiliary palette, all but the two size bytes,
            // which are written anew with the low byte first.
            std::string record = out.substr(picture.start, picture.dataStart - picture.start - 2);
            record += char(nibbles.size() & 0xFF);
            record += char(nibbles.size() >> 8);
            record += PackNibbles(nibbles);
            // Positions from the original file still hold in the copy, because everything replaced
            // so far lies behind this picture.
            out.replace(picture.start, picture.End() - picture.start, record);
            const std::int64_t moved = std::int64_t(record.size()) - std::int64_t(picture.End() - picture.start);
            for (std::size_t i = 0; i < offsets.size(); ++i) {
                // An empty record past the end stays past the end.
                const bool pastTheEnd = file.pictures[i].empty && file.pictures[i].start >= bytes.size();
                // An offset equal to the picture's start stays, so an empty record just before it
                // still shares its offset and remains empty. For one past the end of a 1000-byte
                // file, at 1000: growth by 20 moves it to 1020, the new end, while shrinking by 20
                // leaves it at 1000, beyond 980. The cap at the largest offset keeps such a record
                // from causing the 4 GB error below.
                if (offsets[i] > std::int64_t(picture.start) && (!pastTheEnd || moved > 0))
                    offsets[i] = pastTheEnd ? std::min<std::int64_t>(offsets[i] + moved, 0xFFFFFFFF)
                                            : offsets[i] + moved;
            }
        }
    }
    for (std::size_t i = 0; i < offsets.size() && file.kind != PictureFileKind::Byt; ++i) {
        if (offsets[i] > std::int64_t(0xFFFFFFFF)) {
            result.error = Fill(Tr("%1 would start past the 4 GB an offset can reach"), {PictureName(i)});
            return result;
        }
        // The table is still in its old place, as no replaced picture starts before its end.
        PutU32(out, GrHeaderBytes + 4 * i, std::uint32_t(offsets[i]));
    }
    result.bytes = std::move(out);
    return result;
}

} // namespace krlc::game
