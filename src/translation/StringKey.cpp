#include "translation/StringKey.h"

#include <cstdio>

namespace krlc::translation {

std::string KeyText(StringKey key)
{
    char block[5];
    std::snprintf(block, sizeof block, "%04X", unsigned(key.block));
    return std::string(block) + ':' + std::to_string(key.number);
}

std::optional<StringKey> ParseKey(std::string_view text)
{
    if (text.size() < 6 || text[4] != ':')
        return std::nullopt;
    StringKey key;
    for (const char c : text.substr(0, 4)) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0)
            return std::nullopt;
        key.block = std::uint16_t(key.block * 16 + digit);
    }
    const std::string_view number = text.substr(5);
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
    if (block >= 0x0E00 && block <= 0x0FFF)
        return "conversation " + std::to_string(block - 0x0E00);
    return {};
}

} // namespace krlc::translation
