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
// markup untouched; and every fault pack --po refuses it for, placed in the
// PO file: a character Windows-1251 lacks, a letter the Latin coding has no
// code for or that would change the markup, a byte that ends the string
// ('|'), more than the game shows.
struct CodedTranslation {
    std::string bytes;
    std::vector<CatalogueFinding> faults;
};
CodedTranslation CodeTranslation(const po::PoString& translation, bool fold);

// The words `pack` uses for a letter the Latin coding cannot take: it would
// break a markup code, or it has no code.
std::string DescribeCodingProblem(game::LatinCodingProblem problem, std::uint8_t byte, std::string_view code,
                                  std::string_view fallback);

// Sorted by their place in the PO file, those of one place in the order found.
void SortByPlace(std::vector<CatalogueFinding>& findings);

} // namespace krlc::translation
