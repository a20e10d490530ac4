// The game's palettes: PALS.DAT's eight of 256 colours (6-bit values) and
// ALLPALS.DAT's auxiliary palettes of 16 indices into one of them, for 4-bit
// pictures; which palette each picture file is drawn in; and the indices the
// game cycles to animate.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace krlc::game {

inline constexpr int PaletteCount = 8;
inline constexpr std::size_t PaletteBytes = 256 * 3;
inline constexpr std::size_t AuxPaletteBytes = 16;

using Colour = std::array<std::uint8_t, 3>; // red, green, blue; 8-bit
using Palette = std::array<Colour, 256>;
using AuxPalette = std::array<std::uint8_t, 16>;

// Palette `number` of PALS.DAT's bytes, its 6-bit values made 8-bit as
// (v << 2) | (v >> 4), so that 63 is 255; or why it cannot be read.
std::variant<Palette, std::string> ReadPalette(std::string_view palsDat, int number);

// Auxiliary palette `number` of ALLPALS.DAT's bytes, or why it cannot be read.
std::variant<AuxPalette, std::string> ReadAuxPalette(std::string_view allpalsDat, int number);

// The palette the game draws a picture file in, by the file's name (its last
// part, any case): the published list for .BYT files, OPBTN.GR and CHRBTNS.GR,
// 0 for any other .GR; nothing for a name of neither kind.
std::optional<int> PaletteOfFile(std::string_view fileName);

// Whether the game cycles `index` of `palette` to animate it (lava and water
// in palette 0, the start screen's logo in palette 2): lettering drawn in
// such a colour would shimmer.
bool IsCycledIndex(int palette, int index);

} // namespace krlc::game
