// The whole trip between the game's string file and its dump, as krlc-cli's
// unpack and pack make it. The caller reads and writes the files, converts
// the dump between Windows-1251 and UTF-8 if asked, folds before packing if
// asked, and words the findings with its file names.
//
// Recoded (a Russian game file): unpack recodes the strings from the Latin
// coding to Cyrillic, pack back, the markup untouched both ways. Raw (the
// English original): the bytes stay as they are. Either way pack gives back
// every string that unpack wrote, byte for byte: in a recoded dump, a byte of
// the game file that the Cyrillic text cannot carry is written \xHH (a
// Windows-1251 letter, which pack would recode; a byte above 0x7F inside a
// code, which pack refuses from a translator), and pack keeps it as it is.
#pragma once

#include "Markup.h"
#include "StringDump.h"
#include "StringFileReader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::game {

enum class TripProblem : std::uint8_t {
    Layout,       // the dump's own layout (a DumpError)
    BrokenMarkup, // recoding would make or change a markup code
    NoCode,       // warning: a byte with no code in the Latin coding, which the game shows as '?'
    KeptByte,     // warning: a byte written \xHH, kept as it is, which the game shows as '?'
    Refused,      // what the string file cannot hold (a StringFileRefusal)
    Unreachable,  // warning: string numbers above 511
    LargeBlock,   // warning: block data of 32 KiB or more
    CutAtStop,    // unpack's warning: the game ends the string at a byte 0xFF
                  // and the dump lacks what the file holds after it
};

struct TripFinding {
    // In the dump: the byte at fault; for a whole string, column 1 of its
    // line; for a whole block, its block line.
    text::TextPosition where;
    TripProblem problem;
    std::string message; // ASCII, without the place
    std::optional<std::uint8_t> byte; // the byte at fault, where one is
    std::string code = {}; // BrokenMarkup: the code as the game would read it once recoded ("\\m", "@GS80")
    std::string dropped = {}; // CutAtStop: what the string holds after the 0xFF, as the dump would write it
};

// What pack says of a byte from 0x80 up written \xHH in a recoded dump, which
// it keeps as it is: `inCode`, it follows a backslash of the game's markup.
std::string DescribeKeptByte(std::uint8_t byte, bool inCode);

// The bytes of a game string (in the Latin coding) that its Cyrillic text
// cannot carry, ascending: a Windows-1251 letter outside the markup, which
// packing would recode, and a byte above 0x7F inside a code. A recoded text
// writes them \xHH and packing keeps them as they are.
std::vector<std::uint32_t> BytesToKeep(std::string_view latin, MarkupSyntax syntax = MarkupSyntax::StringFile);

// What packing finds in one Cyrillic string before recoding it, its bytes at
// `kept` (ascending) staying as they are, at byte indexes in string order: a
// letter that would change the markup (BrokenMarkup, a fault), a letter the
// Latin coding has no code for (NoCode) and a byte from 0x80 up that is kept
// (KeptByte), both packed as they are with a warning: the game shows '?'.
// The one rule for a dump's strings and a catalogue's translations.
struct StringPackFinding {
    std::size_t index;
    TripProblem problem;
    std::string message;
    std::uint8_t byte;
    std::string code = {}; // BrokenMarkup: the code as the game would read it
};
std::vector<StringPackFinding> CheckStringToPack(std::string_view cyrillic, std::span<const std::uint32_t> kept,
                                                MarkupSyntax syntax = MarkupSyntax::StringFile);

struct UnpackResult {
    std::string dump; // empty when there is an error
    std::optional<StringFileError> error;
    // Rare: strings the game cuts at a byte 0xFF.
    std::vector<TripFinding> warnings;
};

UnpackResult UnpackStringFile(std::string_view pak, bool recode);

// Where unpack puts what it makes, as soon as it is made.
struct UnpackOutput {
    std::function<bool(std::string_view text)> write; // whole lines; false: stop
    std::function<void(TripFinding warning)> warn;    // placed in the text written
};

// The same, block by block: memory holds one block, whatever the file
// claims. False when `write` failed.
bool UnpackStringFile(const StringFileReader& file, bool recode, const UnpackOutput& output);

struct PackResult {
    std::string pak; // empty when there is a fault
    std::vector<TripFinding> faults;   // in dump order
    std::vector<TripFinding> warnings; // in dump order
};

// Every fault is found, not just the first: the layout's, the markup check's
// (recoded only) and the writer's refusals. Recoded, a byte that the game
// shows as '?' is packed as it is, with a warning (NoCode or KeptByte).
PackResult PackStringFile(std::string_view dump, bool recode);

} // namespace krlc::game
