// The game's bitmap fonts (FONT5X6P.SYS, FONT4X5P.SYS, FONTBIG.SYS, ...) and
// the rules by which the game draws text with them.
//
// Layout (little-endian): a header of six u16
//   1, bytes per character bitmap, width of a space in pixels, height in
//   pixels, bytes per row, a maximum width;
// then one record per character code from 0: the bitmap (rows top to bottom,
// each `bytes per row` bytes, the leftmost pixel in the high bit of the first
// byte) and one byte, the character's advance width in pixels.
//
// Refused (an error that says what is wrong): fewer than 12 bytes, a zero
// height or row size, a bitmap size that is not bytes per row x height, a
// record larger than 33 bytes, no record, a size that is not the header plus
// whole records. Not checked, since the game does not use them: the leading 1
// and the maximum width (shipped files have wrong ones).
//
// Drawing (GameFont's rules, which the layout and the preview share): only
// codes 0x20-0x7A are drawn, any other byte as '?'; a code at or past the
// record count has no glyph (drawn as nothing, advancing 0); a space advances
// by the header's space width and draws nothing; every pixel of a bitmap is
// drawn, also those past the advance width (over the next character).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::game {

enum class FontFault : std::uint8_t {
    TooShort,          // fewer bytes than the header
    ZeroHeight,
    ZeroRowSize,
    BitmapSizeMismatch, // bitmap size != bytes per row x height
    RecordTooLarge,    // more than MaxFontRecordBytes
    NoRecord,
    PartialRecord,     // the size is not the header plus whole records
};

struct FontError {
    FontFault fault;
    std::string message; // in the user's language, e.g. "a bitmap of 6 bytes is not 1 byte per row x 5 rows"
};

inline constexpr std::size_t FontHeaderBytes = 12;
inline constexpr std::size_t MaxFontRecordBytes = 33;
inline constexpr std::uint8_t FirstDrawnCode = 0x20;
inline constexpr std::uint8_t LastDrawnCode = 0x7A;
inline constexpr std::uint8_t UndrawnStandIn = '?';

struct FontReadResult;

class GameFont {
public:
    // Pixels. Height() and BytesPerRow() are at least 1; BitmapBytes() at most 32.
    int Height() const noexcept { return height_; }
    int BytesPerRow() const noexcept { return bytesPerRow_; }
    int BitmapBytes() const noexcept { return height_ * bytesPerRow_; }
    int BitmapWidth() const noexcept { return 8 * bytesPerRow_; } // pixels a glyph may set
    int SpaceWidth() const noexcept { return spaceWidth_; }
    std::size_t RecordCount() const noexcept { return recordCount_; } // as in the file, at least 1

    // The code the game draws for a byte of text: itself in 0x20-0x7A, else '?'.
    static constexpr std::uint8_t DrawnCode(std::uint8_t byte) noexcept
    {
        return byte >= FirstDrawnCode && byte <= LastDrawnCode ? byte : UndrawnStandIn;
    }
    static constexpr bool IsDrawnAsIs(std::uint8_t byte) noexcept { return DrawnCode(byte) == byte; }

    // Whether the file has a record for a code (any byte value).
    bool HasGlyph(std::uint8_t code) const noexcept { return code < recordCount_; }

    // What a byte of text advances the pen by: after DrawnCode; a space by
    // the space width; a code with no glyph by 0.
    int Advance(std::uint8_t byte) const noexcept { return advance_[byte]; }

    // The bitmap drawn for a byte of text (after DrawnCode), empty for a space
    // and for a code with no glyph. BitmapBytes() bytes, rows top to bottom.
    std::span<const std::uint8_t> Glyph(std::uint8_t byte) const noexcept
    {
        const std::uint8_t code = DrawnCode(byte);
        if (code == ' ' || !HasGlyph(code))
            return {};
        return {records_.data() + std::size_t(code) * std::size_t(BitmapBytes()), std::size_t(BitmapBytes())};
    }

    // A record's own advance width byte; code < RecordCount() and < 256.
    int RecordWidth(std::uint8_t code) const noexcept { return widths_[code]; }

private:
    friend FontReadResult ReadGameFont(std::string_view bytes);
    GameFont() = default;

    int height_ = 0;
    int bytesPerRow_ = 0;
    int spaceWidth_ = 0;
    std::size_t recordCount_ = 0;
    std::vector<std::uint8_t> records_; // the bitmaps of codes 0..min(count, 256)-1, back to back
    std::array<std::uint8_t, 256> widths_{};
    std::array<std::uint16_t, 256> advance_{};
};

struct FontReadResult {
    std::optional<GameFont> font; // set exactly when error is not
    std::optional<FontError> error;
};

// Any bytes give either a font or one error; never a read outside `bytes`.
FontReadResult ReadGameFont(std::string_view bytes);

// The game's fonts are a few kB: a file larger than this is read by no one,
// so that a wrong file cannot fill memory.
inline constexpr std::size_t MaxFontFileSize = std::size_t(1) << 20;

} // namespace krlc::game
