// The check of a Cyrillic text for what will not come out right in the game.
#pragma once

#include "text/CharacterReader.h"
#include "text/TextPosition.h"

#include "game/font/GameAreas.h"
#include "game/font/GameFont.h"
#include "game/font/TextLayout.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

namespace krlc::check {

enum class FindingKind : std::uint8_t {
    NoCode,     // a Russian letter the Latin coding lacks; the game shows '?'
    Undrawable, // anything else outside the game's drawable bytes 0x20-0x7A
    Ambiguous,  // a Latin-coding character already in the Cyrillic text
    Markup,     // a letter that recoding would make part of the game's markup (\н reads as \m)
    TooWide,    // with a font: a word longer than a line of the area; the game cuts it
    NoGlyph,    // with a font: a code it has no glyph for (raw: also a byte drawn as '?')
    // A translation catalogue's (check --po), for what pack --po refuses besides the above:
    TooLong,    // a string longer than the game shows
    Context,    // an entry whose msgctxt names no string of the game, or a second entry for one
    Layout,     // a dump's own layout is broken: pack refuses it
    // Where the game shows each string (--game):
    TooManyLines,      // more lines than the area draws (the cutscene subtitles)
    ChangedByCapitals, // a small letter that the game's upper-casing turns into another letter
};

std::string_view KindName(FindingKind kind) noexcept; // "no-code", ...

struct Finding {
    text::TextPosition where;
    FindingKind kind;
    std::string message;
};

// What is wrong with one character of a Cyrillic text, or nothing. Line
// breaks are never findings.
struct CharacterFinding {
    FindingKind kind;
    std::string message;
};
std::optional<CharacterFinding> CheckCharacter(char32_t code, std::optional<std::uint8_t> byte);
// "'\r' (byte 0x0D) is not drawn by the game", and `note` after it.
std::string NotDrawnText(char32_t code, std::optional<std::uint8_t> byte, std::string_view note = {});

// How one string of the game is checked beyond its characters.
struct StringCheck {
    const game::GameFont* font = nullptr; // with a font: laid out as the game lays it out in `area`
    game::TextArea area = game::TextArea::Scroll;
    bool raw = false; // in the Latin coding already, as the game gets it: only the font's findings
    // Where the game shows the string: laid out there, in `font` (the area's; none
    // when the game's folder lacks it), and findings name it; `area` is not used.
    const game::GameArea* place = nullptr;
};

// The game's fonts, by the names of their files, for judging each string where
// the game shows it.
struct GameFonts {
    std::vector<std::pair<std::string, game::GameFont>> fonts;
    const game::GameFont* Find(std::string_view fileName) const noexcept;
    // The check of string `number` of block `block`: in its area with its font;
    // nothing beyond its characters where the table knows no area.
    StringCheck For(std::uint16_t block, std::size_t number, bool raw) const noexcept;
};

// Where a text has a character that Windows-1251 lacks, its Windows-1251
// bytes have this one (the byte the code page leaves undefined), which joins
// no markup code and splits no word; the character is reported where it is read.
inline constexpr char LackingCharacterByte = '\x98';

// A line of megabytes is no string of the game's, but is checked all the
// same, in parts of at most this much that end after a space or a `\m`: no
// code spans either, and either ends a word. A part without one is all one
// word.
inline constexpr std::size_t MaxCheckedPart = 64 * 1024;

// Where a part of a long line may end: after its last space or `\m`; 0 when
// it has neither.
std::size_t PartEnd(std::string_view text);

// A finding about byte `index` of a string.
struct StringFinding {
    std::size_t index;
    FindingKind kind;
    std::string message;
};

// The findings about one string of the game (Windows-1251) that need the
// whole of it: letters that recoding would make part of its markup and, with
// a font, its words too wide and codes without a glyph. `lacking`: the
// indices of LackingCharacterByte that stand for a character Windows-1251
// lacks, ascending. `goesOn`: the string is a part of a longer line that its
// last word goes on past (that word's width is then only a lower bound).
// `kept`: bytes of a dump's string written \xHH, which go to the game as they
// are, never recoded.
std::vector<StringFinding> CheckStringWhole(std::string_view text, const StringCheck& how,
                                            std::span<const std::size_t> lacking = {}, bool goesOn = false,
                                            std::span<const std::uint32_t> kept = {});

// The findings about a string (Windows-1251) that its place in the game makes:
// with a font, the layout's (too wide, no glyph, too many lines); where the game
// upper-cases it, the letters that change. The same arguments as CheckStringWhole.
std::vector<StringFinding> CheckStringInArea(std::string_view text, const StringCheck& how,
                                             std::span<const std::size_t> lacking = {}, bool goesOn = false,
                                             std::span<const std::uint32_t> kept = {});

class TextChecker {
public:
    explicit TextChecker(text::TextEncoding encoding) noexcept : reader_(encoding) {}

    // Also lays out each line as the game lays out a string in `area`, with
    // `font` (which must outlive the checker). `raw`: the text is in the
    // Latin coding already, as the game gets it, so only the font's findings
    // are made.
    void UseFont(const game::GameFont& font, game::TextArea area, bool raw) noexcept
    {
        how_ = {&font, area, raw};
    }
    // Or judges each line where the game shows a string (`how.place`).
    void Use(const StringCheck& how) noexcept { how_ = how; }

    // Checks the next piece of the text and appends its findings. Returns
    // false at invalid UTF-8 (Error() tells what and where).
    bool Check(std::string_view piece, std::vector<Finding>& findings);

    // After the last piece: the findings of the last line; false when the
    // text ended inside a UTF-8 sequence.
    bool Finish(std::vector<Finding>& findings);

    const text::TextError& Error() const noexcept { return reader_.Error(); }

private:
    // The markup of the game's strings is checked line by line: the findings
    // of a line wait until it ends, so that they come out in column order.
    void AddToLine(const text::TextCharacter& character);
    void CheckLine(std::size_t end, std::vector<Finding>& findings, bool wordGoesOn = false);

    text::CharacterReader reader_;
    StringCheck how_;
    std::string lineBytes_;                 // Windows-1251; LackingCharacterByte for a character it lacks
    std::vector<std::size_t> lacking_;      // where those stand in lineBytes_
    std::vector<text::TextPosition> linePositions_;
    std::vector<Finding> lineFindings_;
    // The part checked last ended inside a word, which the next one goes on
    // with: that word was reported already, at its first character.
    bool inWord_ = false;
};

// "FILE:LINE:COLUMN: KIND: message\n", as compilers and linters write them.
std::string FormatFinding(std::string_view source, const Finding& finding);

} // namespace krlc::check
