// The translation template: one entry per string of the English file, named
// by its key (msgctxt), the English as msgid, where the game shows it as a
// comment. Made a block at a time, so that a caller that writes the entries
// as they come holds one block.
#pragma once

#include "translation/StringKey.h"

#include "game/strings/StringFile.h"
#include "po/Po.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::translation {

struct CatalogueHeader {
    std::string project;   // Project-Id-Version
    std::string date;      // CatalogueDate's
    std::string generator; // X-Generator
};

// The header entry as the gettext tools write it, for Russian.
po::PoEntry HeaderEntry(const CatalogueHeader& header);

// "2026-12-16 07:55+0000", as the header's dates are written.
std::string CatalogueDate(std::chrono::sys_seconds when);

// The entry of one English string, untranslated.
po::PoEntry UntranslatedEntry(StringKey key, std::string_view english);

// Every non-empty string of one block, untranslated, in the block's order.
std::vector<po::PoEntry> TemplateEntries(const game::StringBlock& english);

} // namespace krlc::translation
