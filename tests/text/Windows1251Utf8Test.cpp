// Windows-1251 bytes as UTF-8, against known characters and against the
// reader that takes UTF-8 back to the bytes.
#include "text/CharacterReader.h"
#include "text/Windows1251Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace krlc::text {
namespace {

TEST(Windows1251ToUtf8, KnownCharacters)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"Ok\n", "Ok\n"},
        {"\xC0\xDF\xE0\xFF", "АЯая"},
        {"\xA8\xB8", "Ёё"},
        {"\x88", "€"},
        {"\xB9", "№"},
        {"\x98", "\xC2\x98"}, // the byte the code page leaves undefined, as U+0098
        {"\xA0", "\xC2\xA0"}, // no-break space
    };
    for (const auto& [bytes, utf8] : cases)
        EXPECT_EQ(Windows1251ToUtf8(bytes), utf8) << testing::PrintToString(std::string(bytes));
}

TEST(Windows1251ToUtf8, EveryByteComesBackThroughTheReader)
{
    std::string all;
    for (unsigned byte = 0; byte < 256; ++byte)
        all += char(byte);
    const std::string utf8 = Windows1251ToUtf8(all);

    std::string back;
    CharacterReader reader(TextEncoding::Utf8);
    ASSERT_TRUE(reader.Read(utf8, [&](const TextCharacter& character) {
        EXPECT_TRUE(character.byte.has_value()) << unsigned(character.code);
        back += char(character.byte.value_or('?'));
        return true;
    }));
    ASSERT_TRUE(reader.Finish());
    EXPECT_EQ(back, all);

    std::size_t length = 0;
    for (unsigned byte = 0; byte < 256; ++byte)
        length += Utf8FormOf(std::uint8_t(byte)).size();
    EXPECT_EQ(length, utf8.size()) << "each byte's form is the part of the whole text it makes";
}

} // namespace
} // namespace krlc::text
