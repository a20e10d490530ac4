/*
 * Formats block ids as four hex digits, lowercase on their own and capital inside a key, whose
 * string number is decimal.
 */
#include "StringFile.h"

#include <cstdio>

namespace krlc::game {

std::string BlockIdText(std::uint16_t id)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", unsigned(id));
    return text;
}

std::string StringKeyText(std::uint16_t block, std::size_t number)
{
    char key[8];
    std::snprintf(key, sizeof key, "%04X", unsigned(block));
    return std::string(key) + ':' + std::to_string(number);
}

} // namespace krlc::game
