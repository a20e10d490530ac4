// A translation as the game's file gets it, and every fault that keeps it
// out: pack --po refuses them, check --po reports them, in the same words.
#pragma once

#include "check/TextChecker.h"
#include "game/strings/Markup.h"
#include "po/Po.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::translation {

// A fault or warning in a catalogue: at a place of the PO file, or (line 0)
// about a string that no entry translates. `kind` is what check --po calls it.
struct CatalogueFinding {
    text::TextPosition where;
    std::string message;
    check::FindingKind kind = check::FindingKind::Context;
};

// A translation as the game's file gets it: Windows-1251 (`fold` first
// replaces what the game cannot show), recoded into the Latin coding with the
// markup untouched, a byte written \xHH kept as it is; every fault pack --po
// refuses it for, placed in the PO file: a character Windows-1251 lacks, a
// letter that would change the markup, a byte that ends the string ('|'),
// more than the game shows; and, as pack warns of them in a dump, what is
// packed as it is though the game shows '?': a letter the Latin coding has no
// code for, a byte from 0x80 up written \xHH.
struct CodedTranslation {
    std::string bytes;
    std::vector<CatalogueFinding> faults;
    std::vector<CatalogueFinding> warnings;
};
// `syntax`: the markup of the program's strings keeps their printf
// directives too; the game's string file alone limits a string's length.
CodedTranslation CodeTranslation(const po::PoString& translation, bool fold,
                                 game::MarkupSyntax syntax = game::MarkupSyntax::StringFile);

// The translator's comment (`# translated as empty`) that makes an empty
// msgstr a translation: gettext's tools keep a translator's comment where they
// drop a flag they do not know, and Poedit lets a translator write one.
inline constexpr std::string_view TranslatedAsEmptyComment = "translated as empty";

// Whether an entry's empty msgstr is its translation: one of its translator's
// comments is the mark, in any case, spaces around it aside.
bool TranslatedAsEmpty(const po::PoEntry& entry);

// The words `pack` uses for a letter the Latin coding cannot take: it would
// break a markup code, or it has no code.
std::string DescribeCodingProblem(game::LatinCodingProblem problem, std::uint8_t byte, std::string_view code,
                                  std::string_view fallback);

// Sorted by their place in the PO file, those of one place in the order found.
void SortByPlace(std::vector<CatalogueFinding>& findings);

} // namespace krlc::translation
