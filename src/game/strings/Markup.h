// The game's markup inside a string, which recoding must never touch:
//   \ and one character     scroll escapes: \0-\6 colours, \m a [MORE] prompt, \p, \P
//   @ + two capitals + a number, optionally C + a number
//                           substitutions: @GS8 the player's name, @SS1, @GI3C2
//   @@                      a literal '@'
//   a line break (0x0A)
// Everything else is plain text, which the Latin coding recodes. The strings
// inside the game's program have one more kind, printf directives (%d, %-5s,
// %%): the C library reads them, so a letter in one is never recoded either.
//
// Where the game's rule is not known the reading errs toward markup, since a
// code recoded by mistake breaks the game while a letter left alone only shows
// wrong: "@" + two capitals is a substitution even without a number, and a
// backslash at the very end is markup on its own. A lone '@' is plain text;
// 'C' belongs to a substitution only with a digit after it.
#pragma once

#include "recoding/RecodeRules.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::game {

enum class MarkupKind : std::uint8_t {
    ScrollEscape, // \m
    Substitution, // @GS8, @GI3C2
    LiteralAt,    // @@
    LineBreak,    // 0x0A
    PrintfDirective, // %d, %5.2f, %%: in the program's strings only
};

// Which markup a text has.
enum class MarkupSyntax : std::uint8_t {
    StringFile, // the string file's: the codes above
    Program,    // the program's strings: those and printf directives
};

// The length of the printf directive that starts at `offset`:
// %[flags][width][.precision][length]conversion, or %%; 0 when there is none.
std::size_t PrintfDirectiveLength(std::string_view text, std::size_t offset) noexcept;

struct MarkupPiece {
    std::size_t offset;
    std::size_t length;
    MarkupKind kind;

    friend bool operator==(const MarkupPiece&, const MarkupPiece&) = default;
};

// The markup that starts at `offset`, or a piece of length 0 when the byte
// there is plain text.
MarkupPiece MarkupAt(std::string_view text, std::size_t offset,
                     MarkupSyntax syntax = MarkupSyntax::StringFile) noexcept;

// Every markup piece of the text, in order; the bytes between are plain text.
std::vector<MarkupPiece> FindMarkup(std::string_view text, MarkupSyntax syntax = MarkupSyntax::StringFile);

// Recodes the plain text only; markup keeps its bytes. Same length.
void RecodeOutsideMarkup(RecodeDirection direction, std::string& text,
                         MarkupSyntax syntax = MarkupSyntax::StringFile);
std::string RecodedOutsideMarkup(RecodeDirection direction, std::string_view text,
                                 MarkupSyntax syntax = MarkupSyntax::StringFile);

// The same, except the bytes at `kept` (ascending indexes), which are the
// game's bytes already and stay as they are. They count as what they are
// when the markup is found.
void RecodeOutsideMarkup(RecodeDirection direction, std::string& text, std::span<const std::uint32_t> kept,
                         MarkupSyntax syntax = MarkupSyntax::StringFile);

enum class LatinCodingProblem : std::uint8_t {
    BrokenMarkup,  // recoding would make or change a code, or a code holds a non-Latin byte
    NoCode,        // a byte the Latin coding has no code for; the game shows '?'
};

struct LatinCodingFinding {
    LatinCodingProblem problem;
    std::size_t index;      // the byte of the string at fault
    std::uint8_t byte;      // its value (Windows-1251)
    std::string markup;     // BrokenMarkup: the code as the game would read it, e.g. "@GS80" or "\m"
    std::string message;    // ASCII; bytes above 0x7F named in hex
};

// What stands in the way of recoding a Cyrillic string into the Latin coding
// with RecodeOutsideMarkup, in string order: a Cyrillic letter right after
// '\' (`\н` would read as the code `\m` once recoded; any byte above 0x7F
// there is no code the game knows); letters coded as digits (or as 'C' and a
// digit) right after a substitution ("@GS8Ответ" would read as @GS80);
// letters coded as capitals after an '@' (a new substitution); and bytes
// without a code.
std::vector<LatinCodingFinding> CheckLatinCoding(std::string_view cyrillic);

// The same for a string whose bytes at `kept` (ascending indexes) stay as
// they are, as RecodeOutsideMarkup above keeps them: those are never at fault
// (what the game makes of them is the caller's to say).
std::vector<LatinCodingFinding> CheckLatinCoding(std::string_view cyrillic, std::span<const std::uint32_t> kept,
                                                 MarkupSyntax syntax = MarkupSyntax::StringFile);

} // namespace krlc::game
