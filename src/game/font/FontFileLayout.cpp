/*
 * Reads a font file's header fields and record count from its bytes, and from those finds the
 * width byte of a record, without checking bounds.
 */
#include "game/font/FontFileLayout.h"

#include "game/font/GameFont.h"

namespace krlc::game {

FontFileLayout LayoutOf(std::string_view fontBytes) noexcept
{
    FontFileLayout layout;
    for (std::size_t field = 0; field < layout.fields.size(); ++field)
        layout.fields[field] = std::uint16_t(std::uint8_t(fontBytes[2 * field]) |
                                             unsigned(std::uint8_t(fontBytes[2 * field + 1])) << 8);
    layout.records = (fontBytes.size() - FontHeaderBytes) / layout.RecordBytes();
    return layout;
}

std::uint8_t StoredWidth(std::string_view fontBytes, const FontFileLayout& layout, std::size_t code) noexcept
{
    // With fields[1] at 6 a record is 7 bytes, and its width byte is the seventh.
    return std::uint8_t(fontBytes[FontHeaderBytes + (code + 1) * layout.RecordBytes() - 1]);
}

} // namespace krlc::game
