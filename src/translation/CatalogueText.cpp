/*
 * Turns the game's Windows-1251 strings into catalogue text, compares the two, and folds text
 * while keeping track of where each byte came from. CatalogueText defines the written form;
 * SameText has to agree with it byte for byte, and hands it any string with a backslash.
 * IsHexEscapeAt decides what reads as an escape both here and in ToCp1251, so the writer and the
 * reader go by one rule.
 */
#include "translation/CatalogueText.h"

#include "text/Fold.h"
#include "text/Windows1251Utf8.h"

#include <algorithm>

namespace krlc::translation {
namespace {

constexpr std::string_view EndOfTransmissionUtf8 = "\u2404";

} // namespace

bool IsHexEscapeAt(std::string_view utf8, std::size_t at) noexcept
{
    return at + 2 < utf8.size() && utf8[at] == 'x' && text::HexDigitValue(utf8[at + 1]) >= 0 &&
           text::HexDigitValue(utf8[at + 2]) >= 0;
}

std::string CatalogueText(std::string_view bytes, std::span<const std::uint32_t> kept)
{
    if (kept.empty() && bytes.find('\\') == std::string_view::npos) { // nearly every string
        std::string utf8 = text::Windows1251ToUtf8(bytes);
        for (std::size_t at = utf8.find('\x04'); at != std::string::npos; at = utf8.find('\x04', at))
            utf8.replace(at, 1, EndOfTransmissionUtf8);
        return utf8;
    }
    std::vector<bool> isKept(bytes.size() + 1, false);
    for (const std::uint32_t index : kept)
        isKept[index] = true;
    // Whether what stands at `at` would read as an escape after a backslash.
    const auto escapeAt = [&](std::size_t at) {
        // A neighbour that is itself kept will be written \xHH, so it does not stand in the output
        // as a hex digit.
        return isKept[at] || (at + 2 < bytes.size() && !isKept[at + 1] && !isKept[at + 2] &&
                              IsHexEscapeAt(bytes, at));
    };
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = std::uint8_t(bytes[i]);
        if (isKept[i]) {
            utf8 += text::HexEscape(byte);
            ++i;
        } else if (byte == '\\') {
            std::size_t end = i;
            while (end < bytes.size() && bytes[end] == '\\' && !isKept[end])
                ++end;
            // ToCp1251 halves a run before an escape, so it is doubled here: the text \x41 becomes
            // \\x41, while \m keeps its one backslash. Before a kept byte the doubled run and the
            // escape's own backslash make an odd run, which reads back as the old run and the
            // byte.
            utf8.append((end - i) * (end < bytes.size() && escapeAt(end) ? 2 : 1), '\\');
            i = end;
        } else {
            utf8 += byte == 0x04 ? EndOfTransmissionUtf8 : text::Utf8FormOf(byte);
            ++i;
        }
    }
    return utf8;
}

bool SameText(std::string_view utf8, std::string_view bytes)
{
    if (bytes.find('\\') != std::string_view::npos) // rare: a backslash may be written doubled
        return utf8 == CatalogueText(bytes);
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
    // Catalogue text left over after the last byte is a difference too.
    return at == utf8.size();
}

Cp1251Text Folded(const Cp1251Text& text)
{
    Cp1251Text folded;
    auto nextKept = text.kept.begin();
    for (std::size_t i = 0; i < text.bytes.size(); ++i) {
        const bool kept = nextKept != text.kept.end() && *nextKept == i;
        if (kept) {
            ++nextKept;
            // The index is one of the output: after a byte 0 that folds to three bytes, a kept
            // byte 1 becomes 3.
            folded.kept.push_back(std::uint32_t(folded.bytes.size()));
        }
        const std::string_view form = kept ? std::string_view() : text::FoldedForm(std::uint8_t(text.bytes[i]));
        const std::string_view added = form.empty() ? std::string_view(&text.bytes[i], 1) : form;
        folded.bytes += added;
        if (!text.utf8Offsets.empty())
            folded.utf8Offsets.insert(folded.utf8Offsets.end(), added.size(), text.utf8Offsets[i]);
    }
    return folded;
}

} // namespace krlc::translation
