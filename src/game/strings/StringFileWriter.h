// Writes the game's string file. The Huffman tree is built afresh over every
// character of the strings plus one '|' per string, so any character the
// text holds gets a code. Layout:
//   - nodes: the leaves first, by character code; then the inner nodes in
//     the order the tree was built; the root last. Leaves have left = right =
//     0xFF, the root has parent 0xFF. Equal weights are merged leaf first,
//     then lower character code or earlier node, so the output is the same on
//     every run. A tree always has two leaves at least ('|' and, if the text
//     has no other character, a space), so that every character takes a bit.
//   - blocks in id order, each right after the other and after the sorted
//     directory; a block's strings one after the other in index order (some
//     readers ignore the offset table), each padded with zero bits to a byte.
//
// Faults are returned as data for the caller to word and place; nothing is
// written while there is one.
#pragma once

#include "StringFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::game {

enum class StringFileRefusal : std::uint8_t {
    ForbiddenCharacter,     // '|', a zero byte or 0xFF inside a string
    StringTooLong,          // over 511 characters
    TooManyCharacters,      // over 128 distinct characters, '|' included
    BlockTooLarge,          // over 65,535 bytes of block data
    DuplicateBlockId,
    TooManyBlocks,          // the game reads the count as a signed word
};

enum class StringFileWarning : std::uint8_t {
    UnreachableStrings,     // string numbers above 511: the game never shows them
    LargeBlock,             // 32 KiB of block data or more: ports of the game break
};

// Where a finding lies: a block (by its position in the input and its id), a
// string of it, and a byte of the string, as far as each applies.
struct StringFileLocation {
    std::size_t blockIndex = 0; // into StringFile::blocks as given
    std::uint16_t blockId = 0;
    std::optional<std::size_t> stringNumber;
    std::optional<std::size_t> byteIndex; // into the string
};

struct StringFileRefusalFinding {
    StringFileRefusal kind;
    StringFileLocation where;
    std::string message; // what is wrong, without the place: "'|' inside a string"
};

struct StringFileWarningFinding {
    StringFileWarning kind;
    StringFileLocation where;
    std::string message;
};

struct StringFileWriteResult {
    std::string bytes; // empty when anything is refused
    std::vector<StringFileRefusalFinding> refusals;
    std::vector<StringFileWarningFinding> warnings;
};

// "Block data" is the whole block: string count, offset table and bit stream.
// Each refusal is reported once where it first occurs (a string with several
// '|' gives one finding at the first); every block and string is checked.
StringFileWriteResult WriteStringFile(const StringFile& file);

// The writer's words for what it refuses in a string on its own, for callers
// that check a string before it is written (a translation): a byte inside it
// that is '|', zero or 0xFF, and a length over MaxStringLength (placed at the
// first character past it).
std::string ForbiddenCharacterMessage(unsigned char byte);
std::string StringTooLongMessage(std::size_t length);

} // namespace krlc::game
