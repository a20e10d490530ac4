// Where the game shows text, and how it lays a string out there.
//
// The areas (320 x 200 screen):
//   scroll        the message scroll: x 15-305; a line fits while its width
//                 stays below 290 pixels; 5 lines visible, then [MORE]
//   conversation  what the other character says: x 59-219; fits below 160; 13 lines
//   none          no area: one row per line of text, never wrapped
//
// Laying out a string as the game does: it cuts the text into pieces of at
// most 49 characters, breaking at a space, then fills lines word by word,
// starting a new line when the next word would reach the right edge; a word
// too long for a line is cut where it reaches the edge. Escapes take no
// width; a line break (0x0A) ends a line.
//
// Where those words leave a choice, this layout decides:
// - Breaking a piece at its last space changes nothing a player sees; only a
//   word of more than 49 characters is broken by it, every 49 characters from
//   its start (escapes count as characters; a piece never ends inside an
//   escape). The parts are laid out as words without a space between.
// - A word reaches the edge when the line's width with the spaces before the
//   word and the word itself would be at or past the limit (290, 160). Then it
//   starts a new line, and the spaces at the break are dropped; spaces at the
//   start of the text or after a line break are kept (and cut like a word's
//   characters when they reach the edge).
// - A word too long for a line starts a line of its own like any other and is
//   cut before the character that would reach the edge; a line always takes at
//   least one character, so a glyph wider than the area still moves on.
// - Escapes are `\0`-`\6`, `\m`, `\p` and `\P` only; a backslash before any
//   other character, or at the end, is drawn as itself (a width check then
//   errs toward too wide). Substitutions (@GS8) are laid out as written.
// - `\m` ends the line (when it holds anything) and the next line starts with
//   a [MORE] prompt. The area's visible lines are counted from the text's start
//   and from each `\m`: every full screen of lines brings a [MORE] prompt too,
//   and lines from the first such prompt on are "past the visible lines" (the
//   author did not ask for the pause). The prompt itself is given no width.
// - A line break, and a `\m`, restart the count of the 49-character pieces.
// - Every text gives at least one line, an empty text an empty line.
// - `none` ignores `\m` and the visible lines; a line break still ends a row.
#pragma once

#include "GameFont.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::game {

enum class TextArea : std::uint8_t { Scroll, Conversation, None };

struct AreaShape {
    int left = 0;         // the screen's x where lines start
    int limit = 0;        // a line fits while its width stays below this; 0: no limit
    int visibleLines = 0; // 0: no limit
};

constexpr AreaShape ShapeOf(TextArea area) noexcept
{
    switch (area) {
    case TextArea::Scroll:
        return {15, 290, 5};
    case TextArea::Conversation:
        return {59, 160, 13};
    case TextArea::None:
        break;
    }
    return {0, 0, 0};
}

// "scroll", "conversation", "none".
std::string_view NameOf(TextArea area) noexcept;
std::optional<TextArea> TextAreaNamed(std::string_view name) noexcept;

// The pieces a word longer than this is broken into.
inline constexpr std::size_t MaxPieceCharacters = 49;

// An escape at `offset`: 2 when a `\0`-`\6`, `\m`, `\p` or `\P` starts there, else 0.
std::size_t EscapeLength(std::string_view text, std::size_t offset) noexcept;

// One line as the game shows it: the bytes [begin, end) of the text, drawn
// from the left edge (escapes skipped). Spaces at a break belong to no line.
struct LaidOutLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::int64_t width = 0;   // pixels: the advances of the line's bytes
    bool morePrompt = false;  // the game shows [MORE] before this line
    bool pastVisible = false; // runs past the area's visible lines (see above)

    friend bool operator==(const LaidOutLine&, const LaidOutLine&) = default;
};

enum class LayoutProblem : std::uint8_t {
    TooWide,             // a word that cannot stay on one line: the game cuts it
    NoGlyph,             // a code 0x21-0x7A the font has no record for: nothing is drawn
    DrawnAsQuestionMark, // a byte outside 0x20-0x7A (not a line break or an escape)
};

struct LayoutFinding {
    LayoutProblem problem;
    std::size_t offset = 0; // the byte of the text: a word's first, or the code's
    std::size_t length = 1; // the word's bytes, or 1
    std::uint8_t byte = 0;  // the byte at offset
    std::string message;    // ASCII, e.g. "a word of 312 pixels does not fit a line of the scroll (290)"

    friend bool operator==(const LayoutFinding&, const LayoutFinding&) = default;
};

struct TextLayout {
    std::vector<LaidOutLine> lines;      // at least one
    std::vector<LayoutFinding> findings; // in text order
};

// Lays out one string of the game (one line of a text file) for the area.
TextLayout LayOutText(const GameFont& font, std::string_view text, TextArea area);

// The width in pixels of bytes drawn on one line (escapes take none).
std::int64_t LineWidth(const GameFont& font, std::string_view bytes) noexcept;

} // namespace krlc::game
