// The game's string file as a gettext translation catalogue: one entry per
// string, named by msgctxt "BBBB:N" (block id in four hex digits, string
// number in decimal, so that the name never changes when the English does and
// msgmerge keeps the translations), the English as msgid and the Russian as
// msgstr, both UTF-8 and Cyrillic. The Latin coding is applied only when the
// game's file is built. A byte 0x04, which gettext refuses inside a string,
// stands there as its symbol '␄' (U+2404). No files here: the commands read
// and write them.
#pragma once

#include "game/strings/Markup.h"
#include "game/strings/StringFile.h"
#include "game/strings/StringFileWriter.h"
#include "po/Po.h"
#include "check/TextChecker.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace krlc::cli {

struct StringKey {
    std::uint16_t block = 0;
    std::size_t number = 0;

    friend auto operator<=>(const StringKey&, const StringKey&) = default;
};

std::string KeyText(StringKey key); // "0E25:12"
// Exactly that form: four hex digits (either case: hexadecimal is the same),
// ':', a decimal number without leading zeros.
std::optional<StringKey> ParseKey(std::string_view text);

// Where the game shows the strings of a block, as far as the game's
// published layout tells ("conversation 37"), else "".
std::string WhereShown(std::uint16_t block);

struct CatalogueHeader {
    std::string project;   // Project-Id-Version
    std::string date;      // "2026-12-16 07:55+0000"
    std::string generator; // X-Generator
};

// The header entry as the gettext tools write it, for Russian.
po::PoEntry HeaderEntry(const CatalogueHeader& header);

// Every non-empty string of the English file, untranslated, in the file's order.
po::PoFile MakeTemplate(const game::StringFile& english, const CatalogueHeader& header);

struct ImportMismatch {
    StringKey key;          // for a whole block, number 0
    bool wholeBlock = false;
    bool onlyInEnglish = false; // else only in the Russian file
    // Both files have the string, but the Russian is empty and the English is
    // not: a catalogue has no empty translation, so the entry is untranslated.
    bool emptyTranslation = false;
};

struct ImportResult {
    po::PoFile catalogue;
    std::vector<ImportMismatch> mismatches; // left out of the catalogue, or left untranslated
};

// The entry of one string of both files, or none when both are empty. The
// Russian is recoded from the Latin coding (markup untouched); one equal to
// its English is untranslated. An empty English string keeps its translation
// (msgctxt makes an empty msgid no header). Where one of the two begins or
// ends with a line break and the other does not, which gettext refuses in a
// translated entry, the entry is fuzzy and a translator comment says what
// differs: the translation stays, for review.
std::optional<po::PoEntry> ImportEntry(StringKey key, std::string_view english, std::string_view russian);

// Pairs the files string by string with ImportEntry.
ImportResult ImportTranslation(const game::StringFile& english, const game::StringFile& russian,
                               const CatalogueHeader& header);

// A fault or warning in a catalogue: at a place of the PO file, or (line 0)
// about a string that no entry translates. `kind` is what check --po calls it.
struct CatalogueFinding {
    text::TextPosition where;
    std::string message;
    check::FindingKind kind = check::FindingKind::Context;
};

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

// A translation as the game's file gets it: Windows-1251 (`fold` first
// replaces what the game cannot show), recoded into the Latin coding with the
// markup untouched; and every fault pack --po refuses it for, placed in the
// PO file: a character Windows-1251 lacks, a letter the Latin coding has no
// code for or that would change the markup, a byte that ends the string
// ('|'), more than the game shows. check --po reports the same faults.
struct CodedTranslation {
    std::string bytes;
    std::vector<CatalogueFinding> faults;
};
CodedTranslation CodeTranslation(const po::PoString& translation, bool fold);

struct PackedTranslation {
    std::string pak; // empty when there is a fault
    std::vector<CatalogueFinding> faults;
    std::vector<CatalogueFinding> warnings;
    // Strings with a translation or a fuzzy one (an empty English string
    // only then), and non-empty English strings with neither.
    std::size_t translated = 0, fuzzy = 0, untranslated = 0;
};

// The game's file: for each string of the English file, its msgstr when it is
// translated and not fuzzy, as CodeTranslation makes it (an empty English
// string too); else the English string as it is.
PackedTranslation PackTranslation(const game::StringFile& english, const po::PoFile& catalogue, bool fold);

// The game's markup of a translation against its English: codes (\m, @GS8)
// missing, added or changed, in any order, and LineBreakDifferences.
// `english` and `translation` are UTF-8.
struct MarkupDifference {
    std::optional<std::size_t> offset; // the byte of `translation` at fault; none: the whole entry
    std::string message;
};
std::vector<MarkupDifference> CompareMarkup(std::string_view english, std::string_view translation);

// A line break at either end that one of the two has and the other lacks,
// which msgfmt --check refuses in a translated entry; none against an empty
// English, which has no ends to keep (gettext checks none there either).
std::vector<std::string> LineBreakDifferences(std::string_view english, std::string_view translation);

// Where the game's markup (\m, @GS8, @@) stands in a UTF-8 text: byte
// ranges [first, last).
std::vector<std::pair<std::size_t, std::size_t>> MarkupRanges(std::string_view utf8);

// The words `pack` uses for a letter the Latin coding cannot take: it would
// break a markup code, or it has no code.
std::string DescribeCodingProblem(game::LatinCodingProblem problem, std::uint8_t byte, std::string_view code,
                                  std::string_view fallback);

} // namespace krlc::cli
