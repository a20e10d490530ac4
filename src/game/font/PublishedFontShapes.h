// The game's own fonts told apart by their shapes: header fields 1-4 and the
// record count (field 5, the largest width, is wrong in the shipped files).
#pragma once

#include "game/font/FontFileLayout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace krlc::game {

struct PublishedFontShape {
    const char* name;
    std::array<std::uint16_t, 4> fields;
    std::size_t records;
    const char* use; // where the game shows it
};

inline constexpr std::array<PublishedFontShape, 4> PublishedFontShapes{{
    {"FONT4X5P", {4, 2, 4, 1}, 97, "map notes and labels"},
    {"FONT5X6I", {7, 3, 7, 1}, 127, "stats and skills"},
    {"FONT5X6P", {6, 4, 6, 1}, 127, "the message scroll"},
    {"FONTBIG", {30, 5, 15, 2}, 127, "menus and cutscene titles"},
}};

// The game's font of that shape, or nullptr.
inline const PublishedFontShape* PublishedShapeOf(const FontFileLayout& layout) noexcept
{
    for (const PublishedFontShape& shape : PublishedFontShapes)
        if (std::equal(shape.fields.begin(), shape.fields.end(), layout.fields.begin() + 1) &&
            shape.records == layout.records)
            return &shape;
    return nullptr;
}

} // namespace krlc::game
