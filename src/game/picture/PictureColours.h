// A picture's colours as a PNG shows them, and an edited PNG's colours back
// to the picture's values (palette indices, or nibbles of a 4-bit picture).
#pragma once

#include "Palette.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace krlc::game {

using Rgba = std::array<std::uint8_t, 4>;

struct PictureColours {
    std::vector<Rgba> values;             // each value's colour: 256 for 8-bit, 16 for 4-bit
    std::vector<std::uint8_t> paletteIndex; // each value's index in the palette
};

// The colours of an 8-bit picture (no aux) or a 4-bit one (its auxiliary
// palette) in `palette`; palette index 0 has alpha 0 when `transparent`
// (the game draws the picture over something).
PictureColours ColoursOf(const Palette& palette, const std::optional<AuxPalette>& aux, bool transparent);

struct PixelRefusal {
    int x = 0, y = 0;
    Rgba colour{};
    std::string why; // "a colour the picture cannot hold (not among its 16)"
};

struct MappedPixels {
    std::vector<std::uint8_t> values;
    std::size_t changed = 0;            // pixels whose value differs from the original's
    std::optional<PixelRefusal> refusal; // the first pixel that cannot be mapped; values then unset
};

// Each pixel's value. A pixel of its original value's colour keeps that value,
// even where another value has the same colour; a changed one takes the lowest
// value of its colour; alpha 0 is palette index 0. `row(y)` gives row y as
// 8-bit RGBA.
MappedPixels MapColours(const PictureColours& colours, int width, int height,
                        const std::function<const std::uint8_t*(int)>& row,
                        const std::vector<std::uint8_t>& original);

struct CycledPixels {
    std::size_t count = 0;
    int x = 0, y = 0;       // the first one
    int paletteIndex = 0;
};

// The changed pixels that take an index the game cycles in `palette`.
CycledPixels CycledChanges(const PictureColours& colours, int palette, int width,
                           const std::vector<std::uint8_t>& original, const std::vector<std::uint8_t>& values);

// "#1A2B3C", or "#1A2B3C80" when not opaque.
std::string ColourText(const Rgba& colour);

} // namespace krlc::game
