// Reads the game's string file from bytes in memory.
//
// Layout (little-endian):
//   u16 N; N nodes of {u8 char, u8 parent, u8 left, u8 right}, the root last;
//   u16 B; B directory entries of {u16 block id, u32 file offset};
//   at each block: u16 S; S u16 string offsets, relative to the end of that
//   table; then the Huffman bit stream, every string starting on a byte.
//
// Every count and offset is checked against the bytes present before it is
// used, and decoding is bounded, so any input gives either the strings or one
// error naming what is wrong and where; never a crash, hang or read outside.
//
// Refused (an error): a table or directory that does not fit the file; a tree
// that the decoder could loop in or reach ill-formed nodes through (a child
// index past the node count, a node reached twice, a node never reached, an
// inner node with no right child, a root that is a leaf); duplicate block ids;
// a block that starts inside the header or whose offset table runs past the
// end; a string that starts past the end, runs past the end, decodes to a zero
// byte, or has no '|' within 512 characters; strings with no tree to decode
// them.
//
// Accepted as the shipped file has them: any number of strings in a block
// (the game reaches 0-511 only; two shipped blocks hold more), blocks in any
// order in the file, strings that share or skip bytes. What the decoder never
// reads is not checked: parent links, inner nodes' characters, a leaf's right
// field. A decoded 0xFF ends a string as '|' does, as in the game.
#pragma once

#include "StringFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace krlc::game {

enum class StringFileFault : std::uint8_t {
    Truncated,             // the node table or the directory does not fit
    ChildOutOfRange,       // a child index at or past the node count
    MissingChild,          // an inner node whose right child is 0xFF
    NodeReachedTwice,      // a loop, or two parents sharing a node
    UnreachableNode,       // a node the root never leads to
    RootIsLeaf,            // every character would take no bits
    NoTree,                // strings, but no nodes
    DuplicateBlockId,
    BlockOutsideFile,      // a block offset inside the header or past the end
    StringTableOutsideFile,
    StringOutsideFile,     // a string offset past the end
    StringRunsPastEnd,     // the bits end before the string's '|'
    NoStringEnd,           // no '|' within 512 characters
    ZeroCharacter,         // the tree decodes a zero byte
};

struct StringFileError {
    StringFileFault fault;
    std::size_t offset = 0;                    // the byte of the file at fault
    std::optional<std::uint16_t> blockId;      // when a block is at fault
    std::optional<std::size_t> stringNumber;   // when a string is at fault
    std::string message;                       // "block 0004, string 17, byte 1234: ..."
};

struct StringFileReadResult {
    StringFile file;                     // empty when there is an error
    std::optional<StringFileError> error;
};

StringFileReadResult ReadStringFile(std::string_view bytes);

} // namespace krlc::game
