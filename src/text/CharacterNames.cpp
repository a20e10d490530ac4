#include "CharacterNames.h"

#include "Hex.h"
#include "Utf8.h"
#include "Windows1251Utf8.h"

#include "i18n/Translate.h"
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
    // TRANSLATORS: the names of characters a finding cannot show between
    // quotes, as in "the game does not draw tab (byte 0x09)".
    switch (code) {
    case U'\0': return i18n::Tr("null character");
    case U'\t': return i18n::Tr("tab");
    case U'\v': return i18n::Tr("vertical tab");
    case U'\f': return i18n::Tr("form feed");
    case U'\x1B': return i18n::Tr("escape character");
    case U'\x7F': return i18n::Tr("delete character");
    case U'\u0098': return i18n::Tr("unassigned character"); // the one byte Windows-1251 leaves undefined
    case U'\u00A0': return i18n::Tr("no-break space");
    case U'\u00AD': return i18n::Tr("soft hyphen");
    default: break;
    }
    if (code == U' ')
        return {};
    switch (CategoryOf(code)) {
    case UnicodeCategory::Cc:
        return i18n::Tr("control character");
    case UnicodeCategory::Zs:
    case UnicodeCategory::Zl:
    case UnicodeCategory::Zp:
    case UnicodeCategory::Cf:
        return i18n::Fill(i18n::Tr("invisible character %1"), {CodePoint(code)});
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
        {
        // TRANSLATORS: %1 is a character, %2 its byte, as in "'ё' (byte 0xB8)".
        static const std::string withByte = i18n::Tr("%1 (byte %2)");
        return i18n::Fill(withByte, {name, HexByte(*byte)});
    }
    if (shown)
        return name + " (" + CodePoint(code) + ")";
    return name;
}

std::string QuoteWindows1251(std::string_view bytes)
{
    if (bytes == " ")
        return i18n::Tr("a space");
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
