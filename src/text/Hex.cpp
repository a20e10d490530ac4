/*
 * Formats one byte as two capital hexadecimal digits, the high four bits first: 0x98 gives '9',
 * '8'.
 */
#include "Hex.h"

namespace krlc::text {
namespace {

constexpr char Digits[] = "0123456789ABCDEF";

} // namespace

std::string HexByte(std::uint8_t byte)
{
    return {'0', 'x', Digits[byte >> 4], Digits[byte & 15]};
}

std::string HexEscape(std::uint8_t byte)
{
    return {'\\', 'x', Digits[byte >> 4], Digits[byte & 15]};
}

} // namespace krlc::text
