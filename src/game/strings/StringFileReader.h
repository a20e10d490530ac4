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
// them; strings that need more bytes than the file has after its header.
// That last one is what a directory naming one block of long strings many
// times looks like (half a megabyte claiming terabytes of text): each string
// starts on a byte of its own and each character, its end included, takes a
// bit at least, so strings need that many bytes unless they share them, and
// a string file shares a few at most (the writer here shares none).
//
// Accepted as the shipped file has them: any number of strings in a block
// (the game reaches 0-511 only; two shipped blocks hold more), blocks in any
// order in the file, strings that share or skip bytes. What the decoder never
// reads is not checked: parent links, inner nodes' characters, a leaf's right
// field. A decoded 0xFF ends a string as '|' does, as in the game; what the
// string holds after it, up to its '|', is reported as a StringCut, never
// refused: the game does not read it.
#pragma once

#include "StringFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    StringsExceedFile,     // the strings need more bytes than the file has
};

struct StringFileError {
    StringFileFault fault;
    std::size_t offset = 0;                    // the byte of the file at fault
    std::optional<std::uint16_t> blockId;      // when a block is at fault
    std::optional<std::size_t> stringNumber;   // when a string is at fault
    std::string message;                       // "block 0004, string 17, byte 1234: ..."
};

// A string that the game ends at a decoded 0xFF with more after it: the
// string is its characters before the 0xFF, as the game shows it, and the
// rest is lost to anything that reads the file as the game does.
struct StringCut {
    std::uint16_t blockId = 0;
    std::size_t stringNumber = 0;
    std::size_t kept = 0;  // the characters before the 0xFF
    std::string dropped;   // the characters after it, up to its '|'
    bool ended = true;     // false: no '|' ends them (the file ends, a zero
                           // byte or the 512th character comes first); `dropped`
                           // is then empty, as they are no string's text
};

// "string 0E05:3 is cut at byte 0xFF after 10 characters, ...": what was
// left out, without the characters themselves (ASCII).
std::string DescribeCut(const StringCut& cut);

// The file checked once, whole, then decoded a block at a time: memory holds
// one block (at most 65,535 strings of 511 characters) however many times
// the directory names the same bytes. `bytes` must outlive the reader.
class StringFileReader {
public:
    explicit StringFileReader(std::string_view bytes);
    ~StringFileReader();
    StringFileReader(StringFileReader&&) noexcept;
    StringFileReader& operator=(StringFileReader&&) noexcept;

    // What is wrong with the file; it then has no blocks.
    const std::optional<StringFileError>& Error() const { return error_; }

    // In directory order.
    std::size_t BlockCount() const;
    std::uint16_t BlockId(std::size_t index) const;
    std::optional<std::size_t> FindBlock(std::uint16_t id) const;

    // Block `index` (below BlockCount()); the strings the game cuts at 0xFF
    // are added to `cuts`. Cannot fail: the whole file was checked.
    StringBlock ReadBlock(std::size_t index, std::vector<StringCut>& cuts) const;

private:
    class Decoder;
    std::unique_ptr<Decoder> decoder_; // none after an error
    std::optional<StringFileError> error_;
};

struct StringFileReadResult {
    StringFile file;                     // empty when there is an error
    std::optional<StringFileError> error;
    std::vector<StringCut> cuts;         // in file order
};

// The whole file at once: as much memory as its strings take.
StringFileReadResult ReadStringFile(std::string_view bytes);

} // namespace krlc::game
