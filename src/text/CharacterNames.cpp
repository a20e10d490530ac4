#include "CharacterNames.h"

#include "Hex.h"
#include "Utf8.h"
#include "Windows1251Utf8.h"

#include "recoding/Windows1251.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace krlc::text {
namespace {

// "U+00A0".
std::string CodePoint(char32_t code)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(code));
    return text;
}

} // namespace

UnicodeCategory CategoryOf(char32_t code) noexcept
{
    struct Range {
        char32_t first, last;
        UnicodeCategory category;
    };
    static constexpr Range Ranges[] = {
#include "InvisibleCharacters.inc"
    };
    const Range* range = std::upper_bound(std::begin(Ranges), std::end(Ranges), code,
                                          [](char32_t c, const Range& r) { return c < r.first; });
    if (range == std::begin(Ranges) || code > (range - 1)->last)
        return UnicodeCategory::Other;
    return (range - 1)->category;
}

namespace {

// Names of the characters that would be invisible or would upset a terminal
// if printed; empty for a character that can be shown between quotes.
std::string InvisibleName(char32_t code)
{
    switch (code) {
    case U'\0': return "null character";
    case U'\t': return "tab";
    case U'\v': return "vertical tab";
    case U'\f': return "form feed";
    case U'\x1B': return "escape character";
    case U'\x7F': return "delete character";
    case U'\u0098': return "unassigned character"; // the one byte Windows-1251 leaves undefined
    case U'\u00A0': return "no-break space";
    case U'\u00AD': return "soft hyphen";
    default: break;
    }
    if (code == U' ')
        return {};
    switch (CategoryOf(code)) {
    case UnicodeCategory::Cc:
        return "control character";
    case UnicodeCategory::Zs:
    case UnicodeCategory::Zl:
    case UnicodeCategory::Zp:
    case UnicodeCategory::Cf:
        return "invisible character " + CodePoint(code);
    case UnicodeCategory::Other:
        break;
    }
    return {};
}

} // namespace

std::string NameCharacter(char32_t code, std::optional<std::uint8_t> byte)
{
    std::string name = InvisibleName(code);
    const bool shown = name.empty();
    if (shown)
        name = "'" + EncodeUtf8(code) + "'";
    if (byte)
        return name + " (byte " + HexByte(*byte) + ")";
    if (shown)
        return name + " (" + CodePoint(code) + ")";
    return name;
}

std::string QuoteWindows1251(std::string_view bytes)
{
    if (bytes == " ")
        return "a space";
    std::string text = "'";
    for (const char c : bytes) {
        const auto byte = std::uint8_t(c);
        const char32_t code = windows1251::ToUnicode(byte);
        // What would not show, or would break the line, as its byte (a code
        // of the game's markup may hold one: a backslash and byte 0x98).
        if (code != U' ' && !InvisibleName(code).empty())
            text += HexEscape(byte);
        else
            text += Utf8FormOf(byte);
    }
    return text + "'";
}

} // namespace krlc::text
