// Where a character stands in a text, and how messages name that place.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace krlc::text {

// Line and column, both from 1. What ends a line and what a column counts is
// the reader's: PositionTracker's below, the dump reader's, the catalogue
// reader's. Line 0, the default, is no place in the text: a finding about a
// whole file.
struct TextPosition {
    std::uint64_t line = 0;
    std::uint64_t column = 0;

    friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
};

// "x.txt:3:5", as compilers and linters name a place; "x.txt" for no place.
std::string FormatPosition(std::string_view source, const TextPosition& where);

// Follows a text character by character, columns counting characters. LF,
// CR LF and a lone CR each end a line, as the window's file layer counts them.
class PositionTracker {
public:
    // The position of the character that comes next.
    TextPosition Next() const noexcept { return position_; }

    void Advance(char32_t character) noexcept
    {
        if (character == U'\r') {
            NewLine();
            afterCarriageReturn_ = true;
            return;
        }
        if (character == U'\n') {
            if (!afterCarriageReturn_) // else the CR already ended this line
                NewLine();
        } else {
            ++position_.column;
        }
        afterCarriageReturn_ = false;
    }

private:
    void NewLine() noexcept
    {
        ++position_.line;
        position_.column = 1;
    }

    TextPosition position_{1, 1};
    bool afterCarriageReturn_ = false;
};

} // namespace krlc::text
