/*
 * Turns Windows-1251 bytes into UTF-8 by table lookup: the 256 forms are computed once, on first
 * use, and later calls read the same constant table.
 */
#include "Windows1251Utf8.h"

#include "Utf8.h"

#include "recoding/Windows1251.h"

namespace krlc::text {
namespace {

std::array<Utf8Form, 256> BuildUtf8Forms()
{
    std::array<Utf8Form, 256> forms{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        Utf8Form& form = forms[byte];
        form.length = EncodeUtf8(windows1251::ToUnicode(std::uint8_t(byte)), form.bytes.data());
    }
    return forms;
}

} // namespace

const std::array<Utf8Form, 256>& Windows1251Utf8Forms() noexcept
{
    static const std::array<Utf8Form, 256> forms = BuildUtf8Forms();
    return forms;
}

std::string Windows1251ToUtf8(std::string_view bytes)
{
    const std::array<Utf8Form, 256>& forms = Windows1251Utf8Forms();
    std::string utf8;
    // Two bytes for each one suit Cyrillic letters; three-byte forms merely make the string grow.
    utf8.reserve(bytes.size() * 2);
    for (const char c : bytes)
        utf8 += forms[std::uint8_t(c)].View();
    return utf8;
}

} // namespace krlc::text
