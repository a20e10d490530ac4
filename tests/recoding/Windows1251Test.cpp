// The byte <-> character table against the C library's own codec.
#include "recoding/Windows1251.h"

#include "Cp1251Literal.h"

#include <gtest/gtest.h>

#include <set>

namespace krlc {
namespace {

// Decodes exactly one character and picks the form by the string's length: D0 90 gives 0x10 << 6 |
// 0x10 = U+0410. Other lengths give a value that is no character, so the comparison fails.
char32_t DecodeUtf8(const std::string& s)
{
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    switch (s.size()) {
    case 1: return b[0];
    case 2: return char32_t((b[0] & 0x1F) << 6 | (b[1] & 0x3F));
    case 3: return char32_t((b[0] & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F));
    default: return 0xFFFFFFFF;
    }
}

TEST(Windows1251, MatchesIconvAndIsABijection)
{
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t character = windows1251::ToUnicode(std::uint8_t(byte));
        // Kept away from Utf8(), which throws when iconv cannot convert a byte.
        if (byte == 0x98)
            EXPECT_EQ(character, U'\u0098'); // undefined in the code page
        else
            EXPECT_EQ(character, DecodeUtf8(test::Utf8(std::string(1, char(byte))))) << byte;
        EXPECT_EQ(windows1251::FromUnicode(character), std::uint8_t(byte)) << byte;
        seen.insert(character);
    }
    // With 256 different characters, no two bytes share one; together with the way back checked
    // above, this makes the mapping one to one.
    EXPECT_EQ(seen.size(), 256u);
}

TEST(Windows1251, CharactersOutsideTheCodePageHaveNoByte)
{
    for (char32_t c : {U'\u0080', U'\u00E9', U'\u0492', U'\u2015', U'\u20BD', U'\U0001F600'})
        EXPECT_FALSE(windows1251::FromUnicode(c).has_value()) << unsigned(c);
}

} // namespace
} // namespace krlc
