#include "CharacterNames.h"

#include "Utf8.h"

#include "recoding/Windows1251.h"

#include <cstdio>

namespace krlc::cli {
namespace {

std::string Hex(const char* format, unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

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
    if (code < 0x20 || (code >= 0x80 && code < 0xA0))
        return "control character";
    // Spaces, separators and format characters outside Windows-1251: every
    // character of the Unicode categories Zs, Zl, Zp and Cf (Unicode 15).
    const bool invisible = (code >= 0x0600 && code <= 0x0605) || code == 0x061C ||
                           code == 0x06DD || code == 0x070F || code == 0x0890 || code == 0x0891 ||
                           code == 0x08E2 || code == 0x1680 || code == 0x180E ||
                           (code >= 0x2000 && code <= 0x200F) ||
                           (code >= 0x2028 && code <= 0x202F) ||
                           (code >= 0x205F && code <= 0x206F) || code == 0x3000 ||
                           code == 0xFEFF || (code >= 0xFFF9 && code <= 0xFFFB) ||
                           code == 0x110BD || code == 0x110CD ||
                           (code >= 0x13430 && code <= 0x1343F) ||
                           (code >= 0x1BCA0 && code <= 0x1BCA3) ||
                           (code >= 0x1D173 && code <= 0x1D17A) ||
                           (code >= 0xE0000 && code <= 0xE007F);
    if (invisible)
        return "invisible character " + Hex("U+%04X", unsigned(code));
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
        return name + " (byte " + Hex("0x%02X", *byte) + ")";
    if (shown)
        return name + " (" + Hex("U+%04X", unsigned(code)) + ")";
    return name;
}

std::string QuoteWindows1251(std::string_view bytes)
{
    if (bytes == " ")
        return "a space";
    std::string text = "'";
    for (const char c : bytes)
        text += EncodeUtf8(windows1251::ToUnicode(std::uint8_t(c)));
    return text + "'";
}

} // namespace krlc::cli
