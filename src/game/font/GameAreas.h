// Where the game shows each block of its string file: the area, its font and
// its room. A translation is judged there, in that font, with nothing for the
// translator to choose.
#pragma once

#include "GameFont.h"
#include "TextLayout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::game {

// How an area lays its strings out.
enum class AreaFit : std::uint8_t {
    Wrapped,  // the scroll's rules (TextLayout): words wrapped, [MORE] past the visible lines
    OneLine,  // each line of the string drawn as it is, never wrapped: it fits or runs past the room
    Subtitle, // a cutscene's: split at line breaks, then at words; lines past the last are never drawn
};

struct GameArea {
    std::string_view name;     // "the conversation panel"
    std::string_view fontFile; // "FONT5X6P.SYS"
    int width = 0;             // pixels; see `fit` for what fits
    int lines = 0;             // the lines it shows at once
    std::string_view past;     // what the game does with more than fits
    AreaFit fit = AreaFit::OneLine;
    TextArea layout = TextArea::None; // for Wrapped: which of TextLayout's areas
    bool upperCased = false;          // the game upper-cases what it shows there
};

// Every area the table knows, in a fixed order.
std::span<const GameArea> GameAreas() noexcept;

// Where the game shows string `number` of block `block`, or nullptr where the
// table does not know.
const GameArea* AreaOfString(std::uint16_t block, std::size_t number) noexcept;

// "the conversation panel, 160 pixels", in English, as the preview picture
// heads a block (findings name an area in the user's language).
std::string AreaLabel(const GameArea& area);

// The cutscene subtitles' layout: the byte where each line starts, as the game
// breaks a string: at each line break, then before the word (with the space
// after it) that would take the line past `width` pixels.
std::vector<std::size_t> SubtitleLineStarts(const GameFont& font, std::string_view text, int width);

// The folder entry named `name` in any case (the game's files are upper case
// on the CD and often lower case on disk), or nothing.
std::optional<std::string> FindNamed(std::span<const std::string> listing, std::string_view name);

// A string as the game upper-cases it: Latin a-z to A-Z, nothing else.
std::string UpperCased(std::string_view latin);

} // namespace krlc::game
