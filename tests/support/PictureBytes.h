// The game's picture files and palettes made by the tests, byte by byte from
// the published layout, apart from the code under test: .GR (u8 1, u16
// count, u32 offsets, pictures each with type, width, height, for 4-bit types
// an auxiliary palette, u16 size), PANELS.GR's pictures without a header,
// .BYT, PALS.DAT (8 x 256 x r, g, b, 6-bit) and ALLPALS.DAT (16 bytes each).
#pragma once

#include "PakBytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace krlc::game::test {

// Nibbles two a byte, high first; an odd last one padded with 0.
inline std::string Nibbles(const std::vector<std::uint8_t>& nibbles)
{
    std::string bytes((nibbles.size() + 1) / 2, '\0');
    for (std::size_t i = 0; i < nibbles.size(); ++i)
        bytes[i / 2] = char(std::uint8_t(bytes[i / 2]) | (nibbles[i] & 0x0F) << (i % 2 == 0 ? 4 : 0));
    return bytes;
}

struct GrPicture {
    std::uint8_t type = 4; // 4: 8-bit, 8: 4-bit run-length, 0x0A: 4-bit
    std::uint8_t width = 0, height = 0;
    std::uint8_t aux = 0;  // 4-bit types only
    std::string data;      // as stored
    std::optional<unsigned> size; // the size field; by default the data's bytes, or width x height nibbles
                                  // (4-bit), or its nibbles (run-length: 2 a byte)
};

// An 8-bit picture of `pixels` (width x height bytes).
inline GrPicture Bits8Picture(std::uint8_t width, std::uint8_t height, const std::vector<std::uint8_t>& pixels)
{
    return {4, width, height, 0, std::string(pixels.begin(), pixels.end()), std::nullopt};
}

// A 4-bit picture of `pixels` (one nibble each), two a byte.
inline GrPicture Bits4Picture(std::uint8_t width, std::uint8_t height, std::uint8_t aux,
                              const std::vector<std::uint8_t>& pixels)
{
    return {0x0A, width, height, aux, Nibbles(pixels), unsigned(pixels.size())};
}

// A run-length picture of the nibbles of its records, written out by hand.
inline GrPicture RunLengthPicture(std::uint8_t width, std::uint8_t height, std::uint8_t aux,
                                  const std::vector<std::uint8_t>& recordNibbles)
{
    return {8, width, height, aux, Nibbles(recordNibbles), unsigned(recordNibbles.size())};
}

inline std::string GrRecord(const GrPicture& picture)
{
    std::string record{char(picture.type), char(picture.width), char(picture.height)};
    const bool fourBit = picture.type != 4;
    if (fourBit)
        record += char(picture.aux);
    const unsigned size = picture.size ? *picture.size : unsigned(picture.data.size()) * (fourBit ? 2 : 1);
    return record + U16(size) + picture.data;
}

// A .GR of `records` (each a picture's bytes, with or without its header),
// laid out one after another after the offsets.
inline std::string GrFileOfRecords(const std::vector<std::string>& records)
{
    std::string bytes = std::string(1, '\1') + U16(unsigned(records.size()));
    std::uint32_t at = std::uint32_t(3 + 4 * records.size());
    for (const std::string& record : records) {
        bytes += U32(at);
        at += std::uint32_t(record.size());
    }
    for (const std::string& record : records)
        bytes += record;
    return bytes;
}

inline std::string GrFile(const std::vector<GrPicture>& pictures)
{
    std::vector<std::string> records;
    for (const GrPicture& picture : pictures)
        records.push_back(GrRecord(picture));
    return GrFileOfRecords(records);
}

// PANELS.GR: 83 x 114 pixels, the fourth 3 x 120, no picture header.
inline std::string PanelsFile(const std::vector<std::vector<std::uint8_t>>& pictures)
{
    std::vector<std::string> records;
    for (const auto& pixels : pictures)
        records.emplace_back(pixels.begin(), pixels.end());
    return GrFileOfRecords(records);
}

// A 6-bit colour of PALS.DAT.
using Colour6 = std::array<std::uint8_t, 3>;

// Colour `index` of palette `palette` in the tests' PALS.DAT: all 256 of a
// palette differ, and differ from every other palette's.
inline Colour6 TestColour(unsigned palette, unsigned index)
{
    return {std::uint8_t(index & 0x3F), std::uint8_t((index >> 6) | palette << 2), std::uint8_t(63 - (index & 0x3F))};
}

// PALS.DAT of the tests' colours, with `overrides` (palette, index, colour) set.
inline std::string PalsFile(const std::vector<std::pair<std::pair<unsigned, unsigned>, Colour6>>& overrides = {})
{
    std::string bytes;
    for (unsigned palette = 0; palette < 8; ++palette)
        for (unsigned index = 0; index < 256; ++index) {
            const Colour6 colour = TestColour(palette, index);
            bytes.append(colour.begin(), colour.end());
        }
    for (const auto& [where, colour] : overrides) {
        const std::size_t at = (where.first * 256 + where.second) * 3;
        for (std::size_t i = 0; i < 3; ++i)
            bytes[at + i] = char(colour[i]);
    }
    return bytes;
}

// ALLPALS.DAT of `palettes`.
inline std::string AllpalsFile(const std::vector<std::array<std::uint8_t, 16>>& palettes)
{
    std::string bytes;
    for (const auto& palette : palettes)
        bytes.append(palette.begin(), palette.end());
    return bytes;
}

// A 6-bit value as the PNG shows it: 8 bits, 63 as 255.
inline std::uint8_t Eight(std::uint8_t sixBit)
{
    return std::uint8_t(sixBit << 2 | sixBit >> 4);
}

} // namespace krlc::game::test
