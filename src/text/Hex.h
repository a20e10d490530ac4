// Bytes in hexadecimal as every message and the dump write them: capital
// digits, two to a byte.
#pragma once

#include <cstdint>
#include <string>

namespace krlc::text {

// "0x0A".
std::string HexByte(std::uint8_t byte);

// "\x98": a byte written as an escape.
std::string HexEscape(std::uint8_t byte);

// The value of a hexadecimal digit of either case, or -1 for any other character.
constexpr int HexDigitValue(char c) noexcept
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : -1;
}

} // namespace krlc::text
