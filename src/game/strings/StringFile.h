// The game's string file (DATA/STRINGS.PAK) as this program holds it: blocks
// of byte strings, numbered as the game numbers them. The reader, the writer
// and the dump layout all work on this form; files themselves are the
// caller's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace krlc::game {

// One block: the game reaches string `index` of block `id` as id << 9 | index.
struct StringBlock {
    std::uint16_t id = 0;
    std::vector<std::string> strings; // bytes as the file holds them, without the '|'

    friend bool operator==(const StringBlock&, const StringBlock&) = default;
};

struct StringFile {
    std::vector<StringBlock> blocks; // the reader gives them in directory order

    friend bool operator==(const StringFile&, const StringFile&) = default;
};

// What the game's decoder does and what it reaches.
inline constexpr char StringEnd = '|';
inline constexpr unsigned char StopCharacter = 0xFF; // the game also ends a string here
inline constexpr std::size_t MaxStringLength = 511;  // it stops after 512 characters
inline constexpr std::size_t ReachableStrings = 512; // 9 bits of the string id
// Node indexes are bytes and 0xFF means "none": 255 nodes, 128 leaves.
inline constexpr std::size_t MaxDistinctCharacters = 128;
inline constexpr std::uint8_t NoNode = 0xFF;
// A block's offsets are 16-bit; ports of the game break from 32 KiB on.
inline constexpr std::size_t MaxBlockBytes = 65535;
inline constexpr std::size_t PortSafeBlockBytes = 32768;

// "0e25": a block id as the dump's block lines and the messages about the
// file write it.
std::string BlockIdText(std::uint16_t id);

// "0E25:12": a string as a translation catalogue's msgctxt names it, and the
// messages about one string with it.
std::string StringKeyText(std::uint16_t block, std::size_t number);

} // namespace krlc::game
