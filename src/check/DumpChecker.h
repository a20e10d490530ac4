// The check of a dump of the game's string file, the text that unpack writes
// and pack reads: each string is checked as the game gets it, its escapes
// (\n, \r, \t, \\) undone and its markup (\m, @GS8, ...) understood, and each
// finding stands at the line and column of the dump where its character is
// written. The block lines, string numbers and header are the dump's layout,
// never findings; a fault in that layout is one, in the words pack uses.
#pragma once

#include "text/CharacterReader.h"
#include "TextChecker.h"

#include <optional>
#include <string_view>
#include <vector>

namespace krlc::check {

// Whether a text is a dump, by its first line that is not blank: the header
// ("strings.pak: 122 string blocks.") or a block line ("block: 0001; 512
// strings."). `start` is the text read so far, all of it when `atEnd`;
// nothing means that line has not ended yet: read more.
std::optional<bool> LooksLikeDump(std::string_view start, text::TextEncoding encoding, bool atEnd);

struct DumpCheckResult {
    std::vector<Finding> findings;  // in dump order
    std::optional<text::TextError> error; // invalid UTF-8: nothing was checked
};

// Checks a whole dump in `encoding`.
DumpCheckResult CheckDump(std::string_view text, text::TextEncoding encoding, const StringCheck& how);

} // namespace krlc::check
