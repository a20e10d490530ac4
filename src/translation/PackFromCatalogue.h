// pack --po: the game's string file from a catalogue and the English file.
#pragma once

#include "translation/StringKey.h"
#include "translation/TranslationCoding.h"

#include "game/strings/StringFile.h"
#include "po/Po.h"

#include <cstddef>
#include <string>
#include <vector>

namespace krlc::translation {

// The entries of a catalogue by the string their msgctxt names, sorted by it
// (the first of two for one string only), and what pack --po refuses in the
// names: an entry without msgctxt, a msgctxt that names no string, a second
// entry for a string. The header is left out.
struct NamedEntry {
    StringKey key;
    const po::PoEntry* entry;
};
struct CatalogueNames {
    std::vector<NamedEntry> entries;
    std::vector<CatalogueFinding> faults;
};
CatalogueNames NameEntries(const po::PoFile& catalogue);

struct PackedTranslation {
    std::string pak; // empty when there is a fault
    std::vector<CatalogueFinding> faults;
    std::vector<CatalogueFinding> warnings;
    // Among the warnings, what is packed though the game shows '?', as pack
    // warns of it in a dump (a letter without a code, a byte written \xHH).
    bool shownWrong = false;
    // Strings with a translation or a fuzzy one (an empty English string
    // only then), and non-empty English strings with neither.
    std::size_t translated = 0, fuzzy = 0, untranslated = 0;
};

// The game's file: for each string of the English file, its msgstr when it is
// translated and not fuzzy, as CodeTranslation makes it (an empty English
// string too), an empty string where TranslatedAsEmpty; else the English
// string as it is.
PackedTranslation PackTranslation(const game::StringFile& english, const po::PoFile& catalogue, bool fold);

} // namespace krlc::translation
