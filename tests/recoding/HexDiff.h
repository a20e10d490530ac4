// Byte-string comparison for the recoding tests: on a mismatch, the offset of
// the first differing byte and both strings around it in hex.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace krlc::test {

inline std::string HexLine(std::string_view bytes, std::size_t from, std::size_t to)
{
    std::string line;
    // Holds two hex digits, a space and the terminator.
    char hex[4];
    for (std::size_t i = from; i < to; ++i) {
        // Positions past the end print as dashes, which keeps the two lines aligned when one
        // string is shorter.
        if (i < bytes.size())
            std::snprintf(hex, sizeof hex, "%02x ", unsigned(static_cast<unsigned char>(bytes[i])));
        else
            std::snprintf(hex, sizeof hex, "-- ");
        line += hex;
    }
    return line;
}

inline ::testing::AssertionResult SameBytes(std::string_view expected, std::string_view actual)
{
    // The three-iterator std::mismatch below takes its length from expected alone, so this bound
    // keeps it from reading past a shorter actual.
    const std::size_t common = std::min(expected.size(), actual.size());
    const auto firstDifference =
        std::mismatch(expected.begin(), expected.begin() + common, actual.begin()).first;
    // Equals common when one string is a prefix of the other; the sizes then decide between
    // success and a difference at the shorter one's end.
    const std::size_t first = std::size_t(firstDifference - expected.begin());
    if (first == common && expected.size() == actual.size())
        return ::testing::AssertionSuccess();
    // Subtracting at most first keeps the unsigned value from wrapping: first 5 gives from 0,
    // first 100 gives 84 and a window of up to 48 bytes ending before 132.
    const std::size_t from = first - std::min<std::size_t>(first, 16);
    const std::size_t to = std::min(std::max(expected.size(), actual.size()), from + 48);
    return ::testing::AssertionFailure()
           << "first difference at byte " << first << " of " << expected.size() << " expected, "
           << actual.size() << " actual; bytes from " << from << ":\n"
           << "  expected " << HexLine(expected, from, to) << "\n"
           << "  actual   " << HexLine(actual, from, to);
}

} // namespace krlc::test
