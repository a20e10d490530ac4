/*
 * Builds a table from picture value to colour, then searches that table backwards to turn edited
 * RGBA rows into picture values again. The table is numbered by value, not by palette index: in a
 * 4-bit picture several values may lead to one index, so the way back is ambiguous and the
 * original picture's values settle it. The mapped values can then be compared with the same
 * original to find changed pixels whose colours the game animates. A pixel that fits no entry ends
 * the mapping with its place, colour and reason.
 */
#include "PictureColours.h"

#include "i18n/Translate.h"

#include <cstdio>

namespace krlc::game {

PictureColours ColoursOf(const Palette& palette, const std::optional<AuxPalette>& aux, bool transparent)
{
    PictureColours colours;
    const std::size_t count = aux ? aux->size() : palette.size();
    for (std::size_t value = 0; value < count; ++value) {
        const std::uint8_t index = aux ? (*aux)[value] : std::uint8_t(value);
        const Colour& c = palette[index];
        // The test is on the palette index, not the value: if entry 3 of the auxiliary palette is
        // 0, value 3 is the transparent one.
        colours.values.push_back({c[0], c[1], c[2], std::uint8_t(transparent && index == 0 ? 0 : 255)});
        colours.paletteIndex.push_back(index);
    }
    return colours;
}

MappedPixels MapColours(const PictureColours& colours, int width, int height,
                        const std::function<const std::uint8_t*(int)>& row,
                        const std::vector<std::uint8_t>& original)
{
    MappedPixels mapped;
    mapped.values.resize(std::size_t(width) * std::size_t(height));
    // Only opaque colours and full transparency are ever matched.
    auto same = [](const Rgba& a, const std::uint8_t* b) {
        // With alpha 0 on both sides red, green and blue are ignored, so a colour left under a
        // transparent pixel does not count as a change.
        return a[3] == b[3] && (a[3] == 0 || (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]));
    };
    auto refuse = [&](int x, int y, const std::uint8_t* p, std::string why) {
        mapped.values.clear();
        mapped.refusal = PixelRefusal{x, y, {p[0], p[1], p[2], p[3]}, std::move(why)};
        return mapped;
    };
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* pixels = row(y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = pixels + 4 * std::size_t(x);
            const std::size_t at = std::size_t(y) * std::size_t(width) + std::size_t(x);
            // original must hold width x height values, each below the table's size, as neither is
            // checked here.
            const std::uint8_t was = original[at];
            if (same(colours.values[was], p)) {
                mapped.values[at] = was;
                continue;
            }
            if (p[3] != 0 && p[3] != 255)
                return refuse(x, y, p,
                              i18n::Tr("half transparent; a pixel is opaque or, for palette index 0, transparent"));
            std::optional<std::size_t> found;
            for (std::size_t value = 0; value < colours.values.size() && !found; ++value) {
                // In a transparent table an opaque pixel of index 0's colour does not match index
                // 0, as the alphas differ; it needs another value of that colour or is refused.
                const bool match = p[3] == 0 ? colours.paletteIndex[value] == 0 : same(colours.values[value], p);
                if (match)
                    found = value;
            }
            if (!found) {
                const std::string among = colours.values.size() == 16 ? i18n::Tr("not among its 16")
                                                                       : i18n::Tr("not in its palette");
                return refuse(x, y, p,
                              i18n::Fill(p[3] == 0 ? i18n::Tr("transparent, but the picture has no value for palette "
                                                              "index 0 (%1)")
                                                   : i18n::Tr("a colour the picture cannot hold (%1)"),
                                         {among}));
            }
            mapped.values[at] = std::uint8_t(*found);
            ++mapped.changed;
        }
    }
    return mapped;
}

CycledPixels CycledChanges(const PictureColours& colours, int palette, int width,
                           const std::vector<std::uint8_t>& original, const std::vector<std::uint8_t>& values)
{
    CycledPixels cycled;
    for (std::size_t at = 0; at < values.size(); ++at) {
        // A nibble has to go through the table first, because the cycled indices are those of the
        // 256-colour palette.
        const int index = colours.paletteIndex[values[at]];
        if (values[at] == original[at] || !IsCycledIndex(palette, index))
            continue;
        if (cycled.count++ == 0) {
            // Values lie row by row: at width 320, position 645 is x 5, y 2.
            cycled.x = int(at % std::size_t(width));
            cycled.y = int(at / std::size_t(width));
            cycled.paletteIndex = index;
        }
    }
    return cycled;
}

std::string ColourText(const Rgba& colour)
{
    char text[16];
    if (colour[3] == 255)
        std::snprintf(text, sizeof text, "#%02X%02X%02X", colour[0], colour[1], colour[2]);
    else
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", colour[0], colour[1], colour[2], colour[3]);
    return text;
}

} // namespace krlc::game
