/*
 * Converts between the two forms through one pair of tables, built from windows1251::ToUnicode on
 * first use and only read afterwards. FilterEntered and TextToBytes look in the same table, so a
 * character the filter keeps has a byte to go back to.
 */
#include "form/EditorCodec.h"

#include "recoding/Windows1251.h"

#include <array>
#include <cstdint>

namespace krlc::form {
namespace {

// Outside 0 to 255, so no byte can be mistaken for it; this is why the entries are 16 bits wide.
constexpr std::int16_t NoByte = -1;

struct Tables {
    std::array<char16_t, 256> toCharacter{};
    std::array<std::int16_t, 65536> toByte{}; // one entry per UTF-16 code unit

    Tables()
    {
        toByte.fill(NoByte);
        for (unsigned byte = 0; byte < 256; ++byte) {
            const auto character = char16_t(windows1251::ToUnicode(std::uint8_t(byte)));
            toCharacter[byte] = character;
            // The round trip needs a different character for each byte: if two shared one, the
            // later byte would win.
            toByte[character] = std::int16_t(byte);
        }
    }
};

const Tables& CodePage()
{
    static const Tables tables;
    return tables;
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

void BytesToText(std::string_view bytes, char16_t* text) noexcept
{
    // The index is cast to uint8_t because char may be signed: byte 0xC0 would otherwise index at
    // -64.
    const auto& table = CodePage().toCharacter;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[i] = table[std::uint8_t(bytes[i])];
}

void TextToBytes(std::u16string_view text, char* bytes) noexcept
{
    const auto& table = CodePage().toByte;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::int16_t byte = table[text[i]];
        bytes[i] = byte == NoByte ? '?' : char(byte);
    }
}

std::string TextToBytes(std::u16string_view text)
{
    std::string bytes(text.size(), '\0');
    TextToBytes(text, bytes.data());
    return bytes;
}

bool IsEncodable(char16_t character) noexcept
{
    return CodePage().toByte[character] != NoByte;
}

std::size_t FilterEntered(std::u16string_view text, char16_t* filtered) noexcept
{
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // "a", a pair and "b" are four units and give "a?b", three; an unpaired surrogate gets its
        // own '?'.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            ++i; // one character, one '?'
        filtered[length++] = IsEncodable(c) ? c : u'?';
    }
    return length;
}

std::u16string FilterEntered(std::u16string_view text)
{
    std::u16string filtered(text.size(), u'\0');
    // Filtering never lengthens a text, so the buffer has the full size first and is then cut to
    // the length written.
    filtered.resize(FilterEntered(text, filtered.data()));
    return filtered;
}

} // namespace krlc::form
