// po-import: a catalogue from the English string file and a Russian one,
// string by string, a block at a time.
#pragma once

#include "translation/StringKey.h"

#include "game/strings/StringFile.h"
#include "po/Po.h"

#include <optional>
#include <string_view>
#include <vector>

namespace krlc::translation {

struct ImportMismatch {
    StringKey key;          // for a whole block, number 0
    bool wholeBlock = false;
    bool onlyInEnglish = false; // else only in the Russian file
};

// The entry of one string of both files, or none when both are empty. The
// Russian is recoded from the Latin coding (markup untouched), a byte its
// Cyrillic text cannot carry written \xHH; one equal to its English is
// untranslated. An empty English string keeps its translation (msgctxt makes
// an empty msgid no header); an empty Russian one is an empty msgstr with the
// translator's comment TranslatedAsEmptyComment. Where one of the two begins or
// ends with a line break and the other does not, which gettext refuses in a
// translated entry, the entry is fuzzy and a translator comment says what
// differs: the translation stays, for review.
std::optional<po::PoEntry> ImportEntry(StringKey key, std::string_view english, std::string_view russian);

struct ImportedBlock {
    std::vector<po::PoEntry> entries;
    std::vector<ImportMismatch> mismatches; // left out of the catalogue
};

// A block of the English file paired string by string with ImportEntry with
// the Russian file's block of the same id; `russian` null: that file lacks it.
// A block that only the Russian file has is the caller's to report.
ImportedBlock ImportBlock(const game::StringBlock& english, const game::StringBlock* russian);

} // namespace krlc::translation
