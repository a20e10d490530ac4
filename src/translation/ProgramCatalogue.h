// The strings inside the game's program as a catalogue and back: one entry
// per string, named by its offset (msgctxt "0x00001A2F"), so that two equal
// strings stay two entries; the room a translation has as a translator's
// comment; c-format where the English is a printf format. The translation is
// written in place, recoded to the Latin coding as pack --po recodes it, its
// printf directives never recoded.
#pragma once

#include "translation/TranslationCoding.h"

#include "game/program/ProgramStrings.h"
#include "po/Po.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::translation {

std::string OffsetText(std::size_t offset); // "0x00001A2F"
// Exactly that form: "0x" and eight hex digits, either case.
std::optional<std::size_t> ParseOffset(std::string_view text);

// Whether a catalogue is the program's, not the string file's: its first
// entry with a msgctxt is named by an offset.
bool IsProgramCatalogue(const po::PoFile& catalogue);

// The template's entry of a string of the program, untranslated.
po::PoEntry ProgramTemplateEntry(std::string_view program, game::ProgramString string);

// The entries by the offset their msgctxt names, ascending (the first of two
// for one offset only), and what exe patch refuses in the names: an entry
// without msgctxt, a msgctxt that is not an offset, a second entry for an
// offset. The header is left out.
struct OffsetEntry {
    std::size_t offset;
    const po::PoEntry* entry;
};
struct ProgramNames {
    std::vector<OffsetEntry> entries;
    std::vector<CatalogueFinding> faults;
};
ProgramNames NameProgramEntries(const po::PoFile& catalogue);

// A translation of a program's string as the program gets it (before its 0
// bytes), with CodeTranslation's faults and warnings, and the program's own:
// longer than the English (its room), printf directives that take other
// arguments than the English's. The one rule of exe patch and check --po. An
// entry TranslatedAsEmpty gets no bytes.
CodedTranslation CodeProgramTranslation(const po::PoEntry& entry);

struct PatchedProgram {
    std::string bytes; // the whole program, when there is no fault
    std::vector<CatalogueFinding> faults;
    std::vector<CatalogueFinding> warnings;
    bool shownWrong = false; // among the warnings, what the game shows as '?'
    std::size_t translated = 0, fuzzy = 0, untranslated = 0;
};

// The program with each translated entry (not fuzzy) written at its offset
// and padded with 0 bytes to its room; every other byte as it is. Also
// refused: an entry whose English is not the string at its offset
// (`programLabel` names the program in that message).
PatchedProgram PatchProgram(std::string_view program, const po::PoFile& catalogue, std::string_view programLabel);

// Why a translated program is no translation of `english` (the strings
// found with `minimum`): another size, or the first byte that differs
// outside the strings' room, or after a translation's end inside it;
// nothing when it is one. The labels name the programs.
std::optional<std::string> ProgramDifference(std::string_view english, std::string_view translated,
                                             std::size_t minimum, std::string_view englishLabel,
                                             std::string_view translatedLabel);

// The entry of a string with the translated program's bytes in its room,
// decoded from the Latin coding (printf directives and the game's markup
// untouched), a byte the Cyrillic text cannot carry written \xHH; untranslated
// where they did not change. One with other printf directives than the English,
// or a line break at an end, is kept fuzzy with a comment that says why.
po::PoEntry ImportedProgramEntry(std::string_view english, std::string_view translated, game::ProgramString string);

} // namespace krlc::translation
