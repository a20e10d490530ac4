// Folding: what the game's font cannot show, replaced by its nearest drawable
// form before a text is recoded into the Latin coding.
#pragma once

#include "recoding/RecodeRules.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace krlc::text {

// Windows-1251 bytes on both sides. A folded form is never longer than the
// UTF-8 form of the character it replaces; the recoder sizes its output on that.
struct FoldRule {
    std::uint8_t from;
    std::string_view to;
};

inline constexpr std::array<FoldRule, 15> FoldRules{{
    {0xA8, "\xC5"},  // Ё -> Е
    {0xB8, "\xE5"},  // ё -> е
    {0xC9, "\xC8"},  // Й -> И
    {0xDA, "\xFA"},  // Ъ -> ъ
    {0xDB, "\xFB"},  // Ы -> ы
    {0xDC, "\xFC"},  // Ь -> ь
    {0xAB, "\""},    // «
    {0xBB, "\""},    // »
    {0x84, "\""},    // „
    {0x93, "\""},    // “
    {0x94, "\""},    // ”
    {0x96, "-"},     // – en dash
    {0x97, "-"},     // — em dash
    {0x85, "..."},   // … ellipsis
    {0xA0, " "},     // no-break space
}};

// The folded form of a byte, or an empty view when the byte stays as it is.
std::string_view FoldedForm(std::uint8_t byte) noexcept;

namespace detail {

// The game shows the Latin source set as Cyrillic letters, so a fold into one
// of them would change the text; and a folded form must be drawable.
constexpr bool FoldsAreSafe()
{
    for (const FoldRule& rule : FoldRules)
        for (const char c : rule.to) {
            const auto byte = std::uint8_t(c);
            const unsigned recoded = RecodeChar(RecodeDirection::CyrillicToLatin, byte);
            if (RecodeChar(RecodeDirection::LatinToCyrillic, byte) != byte)
                return false;
            if (recoded < 0x20 || recoded > 0x7A)
                return false;
        }
    return true;
}

} // namespace detail

static_assert(detail::FoldsAreSafe());

} // namespace krlc::text
