// The editor's mapping between document bytes and the characters it shows,
// and its filter of entered text, on arbitrary bytes and strings. The
// reference is the code page itself (windows1251::ToUnicode/FromUnicode).
//
// Input: used three ways at once: as document bytes, as UTF-16 code units
// (lone and paired surrogates included) and as UTF-8 decoded leniently, a
// byte that starts no character giving U+FFFD.
#include "FuzzCheck.h"

#include "form/EditorCodec.h"

#include "recoding/Windows1251.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace krlc::form;

bool InCodePage(char16_t c)
{
    return krlc::windows1251::FromUnicode(c).has_value();
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

std::u16string BytesToText(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    krlc::form::BytesToText(bytes, text.data());
    return text;
}

// UTF-8 to UTF-16 without a library: well-formed sequences as their
// character, anything else one U+FFFD per byte.
std::u16string DecodeUtf8(std::string_view bytes)
{
    std::u16string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = [&](std::size_t k) { return std::uint8_t(bytes[i + k]); };
        const std::uint8_t first = b(0);
        const std::size_t length = first < 0x80 ? 1 : first >= 0xC2 && first <= 0xDF ? 2
                                 : first >= 0xE0 && first <= 0xEF ? 3 : first >= 0xF0 && first <= 0xF4 ? 4 : 0;
        char32_t c = length ? char32_t(first & (length == 1 ? 0x7F : 0x7F >> length)) : 0;
        bool ok = length != 0 && i + length <= bytes.size();
        for (std::size_t k = 1; ok && k < length; ++k) {
            ok = (b(k) & 0xC0) == 0x80;
            c = c << 6 | (b(k) & 0x3F);
        }
        const char32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
        ok = ok && c >= shortest && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        if (!ok) {
            text += u'\uFFFD';
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            text += char16_t(0xD800 + ((c - 0x10000) >> 10));
            text += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            text += char16_t(c);
        }
        i += length;
    }
    return text;
}

// Every byte and every UTF-16 code unit once: nothing here depends on the input.
void CheckWholeCodePage()
{
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[std::size_t(b)] = char(b);
    const std::u16string text = BytesToText(all);
    KRLC_FUZZ_CHECK(text.size() == 256, "one character per byte");
    for (int b = 0; b < 256; ++b) {
        KRLC_FUZZ_CHECK(text[std::size_t(b)] == krlc::windows1251::ToUnicode(std::uint8_t(b)),
                        "each byte shows as its Windows-1251 character");
        KRLC_FUZZ_CHECK(IsEncodable(text[std::size_t(b)]), "each byte's character is encodable");
    }
    KRLC_FUZZ_CHECK(TextToBytes(text) == all, "all 256 bytes survive the editor");
    for (unsigned u = 0; u < 0x10000; ++u)
        KRLC_FUZZ_CHECK(IsEncodable(char16_t(u)) == InCodePage(char16_t(u)),
                        "encodable exactly when the code page has the character");
}

void CheckDocumentBytes(std::string_view bytes)
{
    const std::u16string text = BytesToText(bytes);
    KRLC_FUZZ_CHECK(text.size() == bytes.size(), "one character per byte");
    for (std::size_t i = 0; i < text.size(); ++i)
        KRLC_FUZZ_CHECK(text[i] == krlc::windows1251::ToUnicode(std::uint8_t(bytes[i])),
                        "each byte shows as its Windows-1251 character");
    KRLC_FUZZ_CHECK(TextToBytes(text) == bytes, "a document survives the editor byte for byte");
    KRLC_FUZZ_CHECK(FilterEntered(text) == text, "a document's own text passes the filter unchanged");
}

// What FilterEntered must give, spelled out: a surrogate pair is one
// character, and whatever the code page lacks is '?'.
std::u16string ReferenceFilter(const std::u16string& text)
{
    std::u16string filtered;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            filtered += u'?';
            ++i;
        } else {
            filtered += InCodePage(text[i]) ? text[i] : u'?';
        }
    }
    return filtered;
}

void CheckEnteredText(const std::u16string& entered)
{
    const std::u16string filtered = FilterEntered(entered);
    KRLC_FUZZ_CHECK(filtered == ReferenceFilter(entered), "the filter keeps what the code page has, '?' else");
    for (char16_t c : filtered)
        KRLC_FUZZ_CHECK(IsEncodable(c), "the filter lets only encodable characters through");
    KRLC_FUZZ_CHECK(FilterEntered(filtered) == filtered, "filtering twice changes nothing");
    KRLC_FUZZ_CHECK(BytesToText(TextToBytes(filtered)) == filtered, "filtered text survives the document");

    const std::string bytes = TextToBytes(entered);
    KRLC_FUZZ_CHECK(bytes.size() == entered.size(), "one byte per UTF-16 code unit");
    for (std::size_t i = 0; i < entered.size(); ++i) {
        const auto byte = krlc::windows1251::FromUnicode(entered[i]);
        KRLC_FUZZ_CHECK(std::uint8_t(bytes[i]) == (byte ? *byte : std::uint8_t('?')),
                        "each code unit becomes its byte, or '?'");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CheckWholeCodePage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckDocumentBytes(bytes);

    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, size / 2 * 2);
    CheckEnteredText(units);

    CheckEnteredText(DecodeUtf8(bytes));
    return 0;
}
