/*
 * Turns a string's key into its catalogue name and back, and words where a block's strings are
 * shown. Parsing is strict, so that a number has one spelling only, and bad text gives nullopt
 * instead of an exception.
 */
#include "translation/StringKey.h"

#include "game/strings/StringFile.h"
#include "text/Hex.h"

namespace krlc::translation {

std::string KeyText(StringKey key)
{
    return game::StringKeyText(key.block, key.number);
}

std::optional<StringKey> ParseKey(std::string_view text)
{
    // Six characters are the least: four digits, the colon and one more digit.
    if (text.size() < 6 || text[4] != ':')
        return std::nullopt;
    StringKey key;
    for (const char c : text.substr(0, 4)) {
        const int digit = text::HexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        key.block = std::uint16_t(key.block * 16 + digit);
    }
    const std::string_view number = text.substr(5);
    // Nine digits at most keep the number below 10^9, which fits even a 32-bit std::size_t. "0"
    // passes, "012" does not.
    if (number.size() > 9 || (number.size() > 1 && number[0] == '0'))
        return std::nullopt;
    for (const char c : number) {
        if (c < '0' || c > '9')
            return std::nullopt;
        key.number = key.number * 10 + std::size_t(c - '0');
    }
    return key;
}

std::string WhereShown(std::uint16_t block)
{
    switch (block) {
    case 0x0001:
        return "general messages";
    case 0x0003:
        return "books and scrolls";
    case 0x0004:
        return "item names";
    default:
        break;
    }
    if (block >= 0x0C00 && block <= 0x0CFF)
        return "cutscene " + std::to_string(block - 0x0C00);
    // 0x0E25 - 0x0E00 = 0x25, so "conversation 37".
    if (block >= 0x0E00 && block <= 0x0FFF)
        return "conversation " + std::to_string(block - 0x0E00);
    return {};
}

} // namespace krlc::translation
