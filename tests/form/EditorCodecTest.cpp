#include "form/EditorCodec.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace krlc::form {
namespace {

std::u16string BytesToText(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    form::BytesToText(bytes, text.data());
    return text;
}

// The C library's own Windows-1251, as UTF-16 code units; nothing for a
// byte it does not know.
std::optional<char16_t> IconvCharacter(std::uint8_t byte)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP1251");
    if (cd == iconv_t(-1))
        throw std::runtime_error("iconv_open failed");
    char in = char(byte);
    unsigned char out[4] = {};
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == std::size_t(-1) || outLeft != 2)
        return std::nullopt;
    return char16_t(out[0] | out[1] << 8);
}

// Every byte shows as its Windows-1251 character (0x98, which the code page
// leaves out, as U+0098), and exactly these 256 code units go back to bytes.
TEST(EditorCodec, EveryByteHasOneCharacterAndBack)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    const std::u16string text = BytesToText(all);
    ASSERT_EQ(text.size(), 256u);
    for (int byte = 0; byte < 256; ++byte) {
        const std::optional<char16_t> expected = byte == 0x98 ? u'\u0098' : IconvCharacter(std::uint8_t(byte));
        ASSERT_TRUE(expected) << byte;
        EXPECT_EQ(text[std::size_t(byte)], *expected) << byte;
    }
    EXPECT_EQ(TextToBytes(text), all);

    int encodable = 0;
    for (unsigned unit = 0; unit < 0x10000; ++unit)
        encodable += IsEncodable(char16_t(unit));
    EXPECT_EQ(encodable, 256);
}

TEST(EditorCodec, CharactersTheCodePageLacksBecomeQuestionMarks)
{
    // One '?' for each code unit: the editor never holds any of them.
    EXPECT_EQ(TextToBytes(u"я\u00E9\u2028\U0001F600 \xD800"), std::string("\xFF") + "???? ?");
    EXPECT_EQ(TextToBytes(u""), "");
}

TEST(EditorCodec, FilterEnteredKeepsWhatTheCodePageHas)
{
    const std::vector<std::pair<std::u16string, std::u16string>> cases{
        {u"", u""},
        {u"ab\r\n\t", u"ab\r\n\t"},
        {u"é€Ё😀", u"?€Ё?"},            // a surrogate pair is one character
        {u"я\u2028ü", u"я??"},
        {u"\u00A0\u00AD\u0098", u"\u00A0\u00AD\u0098"},
        {u"a\xD800", u"a?"},              // a lone high surrogate at the end
        {u"\xDC00" "b\xD800" "c", u"?b?c"}, // lone ones inside
        {u"\xDBFF\xDFFF\xD800\xDC00", u"??"},
    };
    for (const auto& [entered, filtered] : cases) {
        EXPECT_EQ(FilterEntered(entered), filtered);
        std::u16string buffer(entered.size(), u'x');
        EXPECT_EQ(FilterEntered(entered, buffer.data()), filtered.size());
        EXPECT_EQ(buffer.substr(0, filtered.size()), filtered);
    }
}

} // namespace
} // namespace krlc::form
