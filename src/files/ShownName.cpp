#include "files/ShownName.h"

#include <cstdint>

namespace krlc::files {
namespace {

// Length of the well-formed UTF-8 sequence at the start of `bytes`, or 0
// (the table of well-formed byte sequences of the Unicode standard).
std::size_t ValidSequenceLength(std::string_view bytes)
{
    const auto at = [&](std::size_t i) { return std::uint8_t(bytes[i]); };
    const std::uint8_t first = at(0);
    std::size_t length;
    std::uint8_t low = 0x80, high = 0xBF;
    if (first < 0x80)
        return 1;
    if (first >= 0xC2 && first <= 0xDF)
        length = 2;
    else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0)
            low = 0xA0;
        else if (first == 0xED)
            high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0)
            low = 0x90;
        else if (first == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF)
            return 0;
    return length;
}

void AppendEscaped(std::string& out, std::uint8_t byte)
{
    constexpr char Hex[] = "0123456789ABCDEF";
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 0xF];
}

} // namespace

std::string ShownName(std::string_view bytes)
{
    std::string shown;
    shown.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = ValidSequenceLength(bytes);
        const auto first = std::uint8_t(bytes[0]);
        if (length == 0 || first < 0x20 || first == 0x7F) {
            AppendEscaped(shown, first);
            bytes.remove_prefix(1);
        } else {
            shown.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return shown;
}

} // namespace krlc::files
