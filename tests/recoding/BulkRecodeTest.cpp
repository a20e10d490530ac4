/*
 * Checks the separate-buffer and in-place bulk calls against a byte-by-byte RecodeChar pass, in
 * both directions.
 */
#include "recoding/BulkRecode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace krlc {
namespace {

TEST(BulkRecode, InPlaceAndOutOfPlaceMatchRecodeChar)
{
    std::mt19937 random(42);
    std::string source(10000, '\0');
    for (char& c : source)
        c = char(random());
    for (auto direction : {RecodeDirection::CyrillicToLatin, RecodeDirection::LatinToCyrillic}) {
        std::string expected = source;
        for (char& c : expected)
            c = char(RecodeChar(direction, std::uint8_t(c)));

        // Each byte recodes on its own, so the first length bytes of expected serve for every
        // length, from empty, through 16 and 64 with their neighbours, to the whole source.
        for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 63u, 64u, 65u, 1000u, 10000u}) {
            std::string out(length, '\0');
            RecodeBytes(direction, source.data(), out.data(), length);
            EXPECT_EQ(out, expected.substr(0, length));

            std::string inPlace = source.substr(0, length);
            RecodeInPlace(direction, inPlace);
            EXPECT_EQ(inPlace, expected.substr(0, length));
        }
    }
}

} // namespace
} // namespace krlc
