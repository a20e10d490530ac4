// The game's picture files: .GR (a count, offsets, then pictures each with a
// small header), PANELS.GR (the same offsets, pictures without a header) and
// .BYT (one 320 x 200 picture, nothing else). Read as hostile input: every
// count, offset and size checked against the bytes there, each run-length
// picture decoded once, so that memory follows the pictures, not the header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace krlc::game {

enum class PictureFileKind {
    Gr,     // pictures with a header each
    Panels, // PANELS.GR: 8-bit, no header; 83 x 114, the fourth 3 x 120
    Byt,    // one 320 x 200 picture, 8-bit
};

// How the game's files are named: PANELS.GR by its name, any case; any
// other .GR; a .BYT. Nothing for another name.
std::optional<PictureFileKind> PictureFileKindOf(std::string_view fileName);

enum class PictureType : std::uint8_t {
    Bits8 = 0x04,      // a byte a pixel
    RunLength4 = 0x08, // 4-bit, run-length
    Bits4 = 0x0A,      // 4-bit, two pixels a byte, high nibble first
};

// "8-bit", "4-bit run-length", "4-bit".
std::string_view PictureTypeName(PictureType type);

struct PictureEntry {
    PictureType type = PictureType::Bits8;
    int width = 0, height = 0;
    std::optional<int> auxPalette; // the 4-bit types' auxiliary palette
    std::size_t start = 0;         // its first byte in the file: the header's, else the data's
    std::size_t dataStart = 0;     // its data's first byte
    std::size_t dataBytes = 0;     // its data's bytes (a 4-bit size field counts nibbles)
    std::size_t sizeField = 0;     // the header's size field (bytes or nibbles); the data's bytes without a header
    // An empty record: its offset is past the end of the file or the same as
    // the next one's, as the game's files have them. No picture, no bytes.
    bool empty = false;

    std::size_t Pixels() const { return std::size_t(width) * std::size_t(height); }
    bool FourBit() const { return type != PictureType::Bits8; }
    std::size_t End() const { return dataStart + dataBytes; }
};

struct PictureFile {
    PictureFileKind kind = PictureFileKind::Gr;
    std::vector<PictureEntry> pictures;
    std::string error; // why the file cannot be read ("picture 3: ..."); pictures then unset
};

// The pictures of a file of `kind`, empty records among them.
PictureFile ReadPictureFile(std::string_view bytes, PictureFileKind kind);

// A picture's pixels, one a byte (palette indices, or nibbles for a 4-bit
// picture), rows top down, none for an empty record; for a file
// ReadPictureFile accepted. Throws std::bad_alloc when memory runs out.
std::vector<std::uint8_t> PicturePixels(std::string_view bytes, const PictureEntry& picture);

// The file with pictures replaced: each pair is a picture's number and its
// new pixels (as PicturePixels gives them). An 8-bit or 4-bit picture keeps
// its size field, a run-length one is encoded again; the offsets after it
// move, every other byte stays. Or why it cannot be written.
struct ReplacedFile {
    std::string bytes;
    std::string error;
};
ReplacedFile ReplacePictures(
    std::string_view bytes, const PictureFile& file,
    const std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>>& replaced);

} // namespace krlc::game
