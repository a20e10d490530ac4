// Where a character stands in a text: line and column, both from 1, columns
// counting characters (not bytes).
#pragma once

#include <cstdint>

namespace krlc::cli {

struct TextPosition {
    std::uint64_t line = 1;
    std::uint64_t column = 1;

    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// Follows a text character by character. LF, CR LF and a lone CR each end a
// line, as the window's file layer counts them.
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

    TextPosition position_;
    bool afterCarriageReturn_ = false;
};

} // namespace krlc::cli
