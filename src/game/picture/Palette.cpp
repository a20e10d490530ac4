/*
 * Reads palettes out of the game's palette data and tells which palette a picture file uses.
 * ReadPalette and ReadAuxPalette take the bytes of a whole file and the number of a palette in it,
 * and return either the palette or a message for the user. PaletteOfFile finds the number from the
 * file's name, and IsCycledIndex tells which indices of a palette are cycled.
 */
#include "Palette.h"

#include "i18n/Translate.h"

#include <algorithm>
#include <utility>

namespace krlc::game {
namespace {

// Changes ASCII letters only, independent of the locale; other bytes stay as they are.
std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return lowered;
}

// Names must be in lower case here, because they are compared with a lowered file name.
constexpr std::pair<std::string_view, int> PublishedPalettes[] = {
    {"blnkmap.byt", 1}, {"chargen.byt", 3}, {"conv.byt", 0},  {"main.byt", 0},   {"opscr.byt", 2}, {"pres1.byt", 5},
    {"pres2.byt", 5},   {"win1.byt", 7},    {"win2.byt", 7},  {"opbtn.gr", 2},   {"chrbtns.gr", 3},
};

} // namespace

std::variant<Palette, std::string> ReadPalette(std::string_view palsDat, int number)
{
    const std::size_t start = std::size_t(number) * PaletteBytes;
    // A negative number has made start wrap round, so this test must come before start is used.
    if (number < 0 || number >= PaletteCount)
        return i18n::Fill(i18n::Tr("there is no palette %1 (the game has 0 to 7)"), {std::to_string(number)});
    if (palsDat.size() < start + PaletteBytes)
        return i18n::Fill(i18n::Tr("it holds %1 bytes, too few for palette %2 (%3 bytes each, from byte %4)"),
                          {std::to_string(palsDat.size()), std::to_string(number), std::to_string(PaletteBytes),
                           std::to_string(start)});
    Palette palette{};
    for (std::size_t i = 0; i < 256 * 3; ++i) {
        const auto value = std::uint8_t(palsDat[start + i]);
        if (value > 63)
            return i18n::Fill(i18n::Tr("palette %1, colour %2 has the value %3, past the 6 bits (0-63) a palette holds"),
                              {std::to_string(number), std::to_string(i / 3), std::to_string(value)});
        // Widens 6 bits to 8 by repeating the top two bits at the bottom, so the full range is
        // reached: 63 becomes 252 + 3 = 255, 32 becomes 128 + 2 = 130, and 0 stays 0.
        palette[i / 3][i % 3] = std::uint8_t(value << 2 | value >> 4);
    }
    return palette;
}

std::variant<AuxPalette, std::string> ReadAuxPalette(std::string_view allpalsDat, int number)
{
    // The division rounds down, so an incomplete palette at the end does not count.
    const std::size_t count = allpalsDat.size() / AuxPaletteBytes;
    if (number < 0 || std::size_t(number) >= count)
        return i18n::Fill(i18n::Tr("there is no auxiliary palette %1 (it holds %2, 16 bytes each)"),
                          {std::to_string(number), std::to_string(count)});
    AuxPalette aux{};
    // Copied as stored, without the widening that ReadPalette does.
    std::copy_n(reinterpret_cast<const std::uint8_t*>(allpalsDat.data()) + std::size_t(number) * AuxPaletteBytes,
                AuxPaletteBytes, aux.begin());
    return aux;
}

std::optional<int> PaletteOfFile(std::string_view fileName)
{
    const std::string name = Lowered(fileName.substr(fileName.find_last_of("/\\") + 1)); // npos + 1 is 0
    // The table goes first because two .gr files in it differ from the default below:
    // "DATA/OPBTN.GR" gives 2, while a .gr file not listed gives 0.
    for (const auto& [published, palette] : PublishedPalettes)
        if (name == published)
            return palette;
    if (name.ends_with(".gr"))
        return 0;
    return std::nullopt;
}

// Both ends of each range belong to it; palettes other than 0 and 2 have no cycled indices.
bool IsCycledIndex(int palette, int index)
{
    if (palette == 0)
        return (index >= 16 && index <= 23) || (index >= 48 && index <= 63); // lava, water
    if (palette == 2)
        return index >= 64 && index <= 127;
    return false;
}

} // namespace krlc::game
