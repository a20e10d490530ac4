// A font file as it is stored: six 16-bit little-endian header fields (the
// first and last unused by the game), then records of a bitmap and a width
// byte. For the commands that show or keep the file's own bytes, also the
// fields the game ignores.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace krlc::game {

struct FontFileLayout {
    std::array<std::uint16_t, 6> fields{};
    std::size_t records = 0;

    std::size_t RecordBytes() const noexcept { return std::size_t(fields[1]) + 1; }
};

// The layout of a font file that ReadGameFont takes.
FontFileLayout LayoutOf(std::string_view fontBytes) noexcept;

// The width byte of a record, as stored.
std::uint8_t StoredWidth(std::string_view fontBytes, const FontFileLayout& layout, std::size_t code) noexcept;

} // namespace krlc::game
