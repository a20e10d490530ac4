// The check of a Cyrillic text for what will not come out right in the game.
#pragma once

#include "CharacterReader.h"
#include "TextPosition.h"

#include "game/GameFont.h"
#include "game/TextLayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::cli {

enum class FindingKind : std::uint8_t {
    NoCode,     // a Russian letter the Latin coding lacks; the game shows '?'
    Undrawable, // anything else outside the game's drawable bytes 0x20-0x7A
    Ambiguous,  // a Latin-coding character already in the Cyrillic text
    Markup,     // a letter that recoding would make part of the game's markup (\н reads as \m)
    TooWide,    // with a font: a word longer than a line of the area; the game cuts it
    NoGlyph,    // with a font: a code it has no glyph for (raw: also a byte drawn as '?')
};

std::string_view KindName(FindingKind kind) noexcept; // "no-code", ...

struct Finding {
    TextPosition where;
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

class TextChecker {
public:
    explicit TextChecker(TextEncoding encoding) noexcept : reader_(encoding) {}

    // Also lays out each line as the game lays out a string in `area`, with
    // `font` (which must outlive the checker). `raw`: the text is in the
    // Latin coding already, as the game gets it, so only the font's findings
    // are made.
    void UseFont(const game::GameFont& font, game::TextArea area, bool raw) noexcept
    {
        font_ = &font;
        area_ = area;
        raw_ = raw;
    }

    // Checks the next piece of the text and appends its findings. Returns
    // false at invalid UTF-8 (Error() tells what and where).
    bool Check(std::string_view piece, std::vector<Finding>& findings);

    // After the last piece: the findings of the last line; false when the
    // text ended inside a UTF-8 sequence.
    bool Finish(std::vector<Finding>& findings);

    const TextError& Error() const noexcept { return reader_.Error(); }

private:
    // The markup of the game's strings is checked line by line: the findings
    // of a line wait until it ends, so that they come out in column order.
    void AddToLine(const TextCharacter& character);
    void CheckLine(std::size_t end, std::vector<Finding>& findings, bool wordGoesOn = false);
    void CheckMarkup(std::string_view part);
    void CheckLayout(std::string_view part, bool wordGoesOn);

    CharacterReader reader_;
    const game::GameFont* font_ = nullptr;
    game::TextArea area_ = game::TextArea::Scroll;
    bool raw_ = false;
    std::string lineBytes_;                 // Windows-1251; a space for a character it lacks
    std::vector<TextPosition> linePositions_;
    std::vector<Finding> lineFindings_;
    // The part checked last ended inside a word, which the next one goes on
    // with: that word was reported already, at its first character.
    bool inWord_ = false;
};

// "FILE:LINE:COLUMN: KIND: message\n", as compilers and linters write them.
std::string FormatFinding(std::string_view source, const Finding& finding);

} // namespace krlc::cli
