#include "translation/CatalogueText.h"

#include "text/Fold.h"
#include "text/Windows1251Utf8.h"

namespace krlc::translation {
namespace {

constexpr std::string_view EndOfTransmissionUtf8 = "\u2404";

} // namespace

std::string CatalogueText(std::string_view bytes)
{
    std::string utf8 = text::Windows1251ToUtf8(bytes);
    for (std::size_t at = utf8.find('\x04'); at != std::string::npos; at = utf8.find('\x04', at))
        utf8.replace(at, 1, EndOfTransmissionUtf8);
    return utf8;
}

bool SameText(std::string_view utf8, std::string_view bytes)
{
    std::size_t at = 0;
    for (const char c : bytes) {
        if (c == '\x04') {
            if (utf8.substr(at, EndOfTransmissionUtf8.size()) != EndOfTransmissionUtf8)
                return false;
            at += EndOfTransmissionUtf8.size();
            continue;
        }
        if (std::uint8_t(c) < 0x80) { // ASCII, nearly all of the English
            if (at == utf8.size() || utf8[at] != c)
                return false;
            ++at;
            continue;
        }
        const std::string_view form = text::Utf8FormOf(std::uint8_t(c));
        if (utf8.substr(at, form.size()) != form)
            return false;
        at += form.size();
    }
    return at == utf8.size();
}

Cp1251Text Folded(const Cp1251Text& text)
{
    Cp1251Text folded;
    for (std::size_t i = 0; i < text.bytes.size(); ++i) {
        const std::string_view form = text::FoldedForm(std::uint8_t(text.bytes[i]));
        const std::string_view added = form.empty() ? std::string_view(&text.bytes[i], 1) : form;
        folded.bytes += added;
        if (!text.utf8Offsets.empty())
            folded.utf8Offsets.insert(folded.utf8Offsets.end(), added.size(), text.utf8Offsets[i]);
    }
    return folded;
}

} // namespace krlc::translation
