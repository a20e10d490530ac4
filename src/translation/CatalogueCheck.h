// check --po: what the game will get wrong in each translation of a catalogue.
#pragma once

#include "translation/TranslationCoding.h"

#include "check/TextChecker.h"
#include "game/font/GameFont.h"
#include "game/font/TextLayout.h"
#include "po/Po.h"

#include <vector>

namespace krlc::translation {

// Every finding of every translation (msgstr), in the order of the PO file: what
// the checker finds in its text (outside the game's codes), laid out with
// `font` in `area` when there is one; what pack --po refuses in it and in the
// entries' names, in pack's words; and its markup against its English. With
// `game` (and no font), each translation is judged whole where the game shows
// the string its msgctxt names.
std::vector<CatalogueFinding> CheckCatalogue(const po::PoFile& catalogue, const game::GameFont* font,
                                             game::TextArea area, const check::GameFonts* game = nullptr);

} // namespace krlc::translation
