// The game's markup of a translation against its English, both UTF-8.
#pragma once

#include "game/strings/Markup.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace krlc::translation {

// Codes (\m, @GS8) missing, added or changed, in any order, and
// LineBreakDifferences.
struct MarkupDifference {
    std::optional<std::size_t> offset; // the byte of `translation` at fault; none: the whole entry
    std::string message;
};
std::vector<MarkupDifference> CompareMarkup(std::string_view english, std::string_view translation);

// A line break at either end that one of the two has and the other lacks,
// which msgfmt --check refuses in a translated entry; none against an empty
// English, which has no ends to keep (gettext checks none there either).
std::vector<std::string> LineBreakDifferences(std::string_view english, std::string_view translation);

// Where the game's markup (\m, @GS8, @@; and printf directives in the
// program's strings) stands in a UTF-8 text: byte ranges [first, last).
std::vector<std::pair<std::size_t, std::size_t>> MarkupRanges(std::string_view utf8,
                                                              game::MarkupSyntax syntax = game::MarkupSyntax::StringFile);

// What the game's program reads from a string's printf directives: the
// English's arguments and the translation's, in order, when they differ
// (the program would hand a directive the wrong argument); nothing when they
// agree. The width and precision may change, a '*' not; %% takes none.
struct PrintfDifference {
    std::string english;     // the English's directives, as written, space between
    std::string translation; // the translation's
};
std::optional<PrintfDifference> ComparePrintfDirectives(std::string_view english, std::string_view translation);

} // namespace krlc::translation
