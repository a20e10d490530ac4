// The game's 4-bit run-length pictures (type 8). Nibbles are read high first.
// Repeat and run records alternate, starting with a repeat; each begins with
// a count: one nibble, or 0 and two nibbles, or 0, 0, 0 and three nibbles.
// A repeat is its count and the nibble repeated; a run, its count and as
// many nibbles. A repeat's count of 1 means "a run follows", of 2 "a count of
// repeat records follows, then a run".
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::game {

// The largest count a record can hold (three nibbles).
inline constexpr std::size_t LargestRunLengthCount = 0xFFF;

struct RunLengthPixels {
    std::vector<std::uint8_t> pixels; // one nibble a pixel
    std::string error;                // why the data cannot be decoded; pixels then unset
};

// `pixelCount` pixels from the first `nibbleCount` nibbles of `data`. Memory:
// the pixels, whatever the records claim.
RunLengthPixels DecodeRunLength(std::string_view data, std::size_t nibbleCount, std::size_t pixelCount);

// The nibbles (one an element) of records that decode to `pixels`, each below 16.
std::vector<std::uint8_t> EncodeRunLength(std::span<const std::uint8_t> pixels);

// Nibbles two a byte, high first; an odd last one padded with 0.
std::string PackNibbles(std::span<const std::uint8_t> nibbles);

} // namespace krlc::game
