/*
 * Finds the markup in a string, recodes the bytes between the pieces and reports what recoding
 * would spoil. MarkupAt decides what starts at one byte; ForEachMarkup walks a text with it, and
 * both FindMarkup and RecodeOutsideMarkup run on that walk. CheckLatinCoding recodes a copy,
 * compares the markup found before and after, and turns the differences and the bytes without a
 * code into findings. Recoding keeps the length, so an index names the same byte in both texts.
 */
#include "Markup.h"

#include "i18n/Translate.h"

#include "recoding/BulkRecode.h"
#include "text/Hex.h"

#include <algorithm>

namespace krlc::game {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// A cheap filter before MarkupAt. It must let through each byte that can begin a piece there: one
// left out here would be walked over as plain text and recoded.
bool CanStartMarkup(char c, MarkupSyntax syntax)
{
    return c == '\\' || c == '@' || c == '\n' || (c == '%' && syntax == MarkupSyntax::Program);
}

bool IsOneOf(char c, std::string_view set)
{
    return c != '\0' && set.find(c) != std::string_view::npos;
}

std::size_t DigitsFrom(std::string_view text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    return end - at;
}

// 'x' for printable ASCII, the byte in hex otherwise.
std::string Shown(std::string_view bytes)
{
    std::string shown = "'";
    for (const char c : bytes) {
        if (c >= 0x20 && c < 0x7F)
            shown.push_back(c);
        else
            shown += "<" + text::HexByte(std::uint8_t(c)) + ">";
    }
    return shown + "'";
}

LatinCodingFinding NoCodeFinding(std::size_t index, std::uint8_t byte)
{
    // Checks meet these by the thousand: the pattern is translated once.
    static const std::string pattern = i18n::Tr("byte %1 has no code in the Latin coding: the game would show '?'");
    return {LatinCodingProblem::NoCode, index, byte, {}, i18n::Fill(pattern, {text::HexByte(byte)})};
}

// Calls `onPiece(const MarkupPiece&)` for each piece of markup, in text
// order. It may change the bytes before the piece: the walk goes on after it.
template <class OnPiece>
void ForEachMarkup(std::string_view text, MarkupSyntax syntax, OnPiece&& onPiece)
{
    for (std::size_t at = 0; at < text.size();) {
        if (!CanStartMarkup(text[at], syntax)) {
            ++at;
            continue;
        }
        const MarkupPiece piece = MarkupAt(text, at, syntax);
        // A lone '@' or a '%' that starts no directive passes the filter but gives length 0;
        // stepping one byte on also keeps the loop from standing still.
        if (piece.length == 0) {
            ++at;
            continue;
        }
        // The callback may overwrite bytes but must not resize the string behind `text`, or the
        // view would dangle.
        onPiece(piece);
        at += piece.length;
    }
}

} // namespace

// Reads the parts of a directive in their fixed order, each of them optional but the conversion
// letter. "%-5s" moves past '-', then '5', and ends on 's': length 4. A space is a flag, so the "%
// s" in "100% sure" counts as a directive of length 3.
std::size_t PrintfDirectiveLength(std::string_view text, std::size_t offset) noexcept
{
    if (offset >= text.size() || text[offset] != '%')
        return 0;
    std::size_t at = offset + 1;
    if (at < text.size() && text[at] == '%')
        return 2;
    while (at < text.size() && IsOneOf(text[at], "-+ #0"))
        ++at;
    // Width and precision have the same form: a '*' or a row of digits, which may be empty, so
    // "%.f" is a directive too.
    const auto number = [&] {
        if (at < text.size() && text[at] == '*')
            ++at;
        else
            at += DigitsFrom(text, at);
    };
    number();
    if (at < text.size() && text[at] == '.') {
        ++at;
        number();
    }
    // The C library's sizes, and the far and near pointers of DOS compilers.
    if (text.substr(at, 2) == "hh" || text.substr(at, 2) == "ll")
        at += 2;
    else if (at < text.size() && IsOneOf(text[at], "hlLjztNF"))
        ++at;
    // The conversion letter is what makes it a directive; without one the '%' is plain text,
    // whatever flags and digits followed it.
    if (at < text.size() && IsOneOf(text[at], "diouxXeEfgGcspn"))
        return at + 1 - offset;
    return 0;
}

MarkupPiece MarkupAt(std::string_view text, std::size_t offset, MarkupSyntax syntax) noexcept
{
    // With length 0 the kind means nothing; the walk tests the length alone.
    if (offset >= text.size())
        return {offset, 0, MarkupKind::ScrollEscape};
    const char c = text[offset];
    if (c == '%' && syntax == MarkupSyntax::Program)
        return {offset, PrintfDirectiveLength(text, offset), MarkupKind::PrintfDirective};
    if (c == '\n')
        return {offset, 1, MarkupKind::LineBreak};
    // The escape takes whatever byte follows, so in "\@GS8" the '@' belongs to the escape and
    // "GS8" is plain text. At the end of the text the length is 1.
    if (c == '\\')
        return {offset, std::min<std::size_t>(2, text.size() - offset), MarkupKind::ScrollEscape};
    if (c != '@' || offset + 1 >= text.size())
        return {offset, 0, MarkupKind::ScrollEscape};
    if (text[offset + 1] == '@')
        return {offset, 2, MarkupKind::LiteralAt};
    if (offset + 2 >= text.size() || !IsCapital(text[offset + 1]) || !IsCapital(text[offset + 2]))
        return {offset, 0, MarkupKind::ScrollEscape};
    // Past the '@' and two capitals. For "@GI3C2" at offset 0, `end` goes from 3 to 4 over the
    // digit, then to 6 over "C2"; in "@GI3Cx" it stays at 4, and 'C' is plain text.
    std::size_t end = offset + 3;
    end += DigitsFrom(text, end);
    if (end < text.size() && text[end] == 'C') {
        if (const std::size_t digits = DigitsFrom(text, end + 1))
            end += 1 + digits;
    }
    return {offset, end - offset, MarkupKind::Substitution};
}

std::vector<MarkupPiece> FindMarkup(std::string_view text, MarkupSyntax syntax)
{
    std::vector<MarkupPiece> pieces;
    ForEachMarkup(text, syntax, [&](const MarkupPiece& piece) { pieces.push_back(piece); });
    return pieces;
}

// Recodes in place while the walk is under way. Each piece triggers the recoding of the plain text
// before it, so the walk reads bytes not yet recoded, and a letter whose code looks like markup
// cannot be taken for it.
void RecodeOutsideMarkup(RecodeDirection direction, std::string& text, MarkupSyntax syntax)
{
    std::size_t plainStart = 0;
    auto recodePlain = [&](std::size_t end) {
        // Nothing lies between two pieces that touch, or before one that opens the text.
        if (end > plainStart)
            RecodeBytes(direction, text.data() + plainStart, text.data() + plainStart, end - plainStart);
    };
    ForEachMarkup(text, syntax, [&](const MarkupPiece& piece) {
        recodePlain(piece.offset);
        plainStart = piece.offset + piece.length;
    });
    // The tail after the last piece, or the whole text when it has no markup.
    recodePlain(text.size());
}

std::string RecodedOutsideMarkup(RecodeDirection direction, std::string_view text, MarkupSyntax syntax)
{
    std::string recoded(text);
    RecodeOutsideMarkup(direction, recoded, syntax);
    return recoded;
}

// Recodes the whole text and then puts the kept bytes back, which works because the length does
// not change. Each index in `kept` must be below the size of the text; none is checked.
void RecodeOutsideMarkup(RecodeDirection direction, std::string& text, std::span<const std::uint32_t> kept,
                         MarkupSyntax syntax)
{
    if (kept.empty()) {
        RecodeOutsideMarkup(direction, text, syntax);
        return;
    }
    std::string keptBytes;
    keptBytes.reserve(kept.size());
    for (const std::uint32_t index : kept)
        keptBytes.push_back(text[index]);
    RecodeOutsideMarkup(direction, text, syntax);
    for (std::size_t k = 0; k < kept.size(); ++k)
        text[kept[k]] = keptBytes[k];
}

std::vector<LatinCodingFinding> CheckLatinCoding(std::string_view cyrillic)
{
    return CheckLatinCoding(cyrillic, {});
}

// Works in three passes: codes that hold a byte recoding would change or that is not ASCII, codes
// that come into being through recoding, and bytes without a code. As in RecodeOutsideMarkup, each
// index in `kept` must lie within the string.
std::vector<LatinCodingFinding> CheckLatinCoding(std::string_view cyrillic, std::span<const std::uint32_t> kept,
                                                 MarkupSyntax syntax)
{
    constexpr auto toLatin = RecodeDirection::CyrillicToLatin;
    std::vector<LatinCodingFinding> findings;
    // Left empty when nothing is kept, which keptAt reads as "no byte is kept".
    std::vector<bool> isKept;
    if (!kept.empty()) {
        isKept.resize(cyrillic.size());
        for (const std::uint32_t index : kept)
            isKept[index] = true;
    }
    const auto keptAt = [&](std::size_t i) { return !isKept.empty() && isKept[i]; };
    // Without '\\' or '@' (or '%') the only markup is line breaks, which nothing changes.
    if (cyrillic.find_first_of(syntax == MarkupSyntax::Program ? "\\@%" : "\\@") == std::string_view::npos) {
        for (std::size_t i = 0; i < cyrillic.size(); ++i) {
            const auto byte = std::uint8_t(cyrillic[i]);
            // A result of 0x80 or above is taken as "no code".
            if (RecodeChar(toLatin, byte) >= 0x80 && !keptAt(i))
                findings.push_back(NoCodeFinding(i, byte));
        }
        return findings;
    }
    const std::vector<MarkupPiece> before = FindMarkup(cyrillic, syntax);
    std::string latin(cyrillic);
    RecodeOutsideMarkup(toLatin, latin, kept, syntax);
    // The markup as the game would find it in the recoded string.
    const std::vector<MarkupPiece> after = FindMarkup(latin, syntax);

    // A letter inside a code stays Cyrillic, where the game wants the code's
    // Latin form; other bytes above 0x7F make no code the game knows.
    std::vector<bool> inCode(cyrillic.size(), false);
    for (const MarkupPiece& piece : before)
        for (std::size_t i = piece.offset; i < piece.offset + piece.length; ++i) {
            inCode[i] = true;
            const auto byte = std::uint8_t(cyrillic[i]);
            // An ASCII byte that recoding would leave alone already is what the game reads, and a
            // kept byte is never at fault.
            if ((byte < 0x80 && RecodeChar(toLatin, byte) == byte) || keptAt(i))
                continue;
            std::string code(cyrillic.substr(piece.offset, piece.length));
            // RecodeOutsideMarkup leaves codes alone; this one is recoded on a copy, just to show
            // in the message what it would become.
            RecodeInPlace(toLatin, code);
            const std::string_view original = cyrillic.substr(piece.offset, piece.length);
            static const std::string recodedPattern =
                i18n::Tr("byte %1 inside the code %2: recoded it would read as %3");
            static const std::string latinPattern =
                i18n::Tr("byte %1 inside the code %2: the game's codes are Latin characters");
            findings.push_back({LatinCodingProblem::BrokenMarkup, i, byte, code,
                                i18n::Fill(code != original ? recodedPattern : latinPattern,
                                           {text::HexByte(byte), Shown(original), Shown(code)})});
        }

    // A code the recoded text has that the Cyrillic one did not: some letter
    // became part of it. The first recoded byte in it is the culprit.
    for (const MarkupPiece& piece : after) {
        // Both in text order: a search, not a walk, so that a text of many codes costs its length.
        const auto same = std::lower_bound(before.begin(), before.end(), piece.offset,
                                           [](const MarkupPiece& p, std::size_t at) { return p.offset < at; });
        // Offset, length and kind must all agree. When a letter coded '0' follows "@GS8", the
        // piece at offset 0 has length 4 before and 5 after, so it is reported, with byte 4 as the
        // culprit.
        if (same != before.end() && *same == piece)
            continue;
        // Stands when no byte of the piece differs between the two texts.
        std::size_t culprit = piece.offset;
        for (std::size_t i = piece.offset; i < piece.offset + piece.length; ++i)
            if (latin[i] != cyrillic[i]) {
                culprit = i;
                break;
            }
        const std::string code = latin.substr(piece.offset, piece.length);
        const auto byte = std::uint8_t(cyrillic[culprit]);
        static const std::string pattern = i18n::Tr("byte %1 would be coded %2 and read as part of the code %3");
        findings.push_back({LatinCodingProblem::BrokenMarkup, culprit, byte, code,
                            i18n::Fill(pattern, {text::HexByte(byte), Shown(latin.substr(culprit, 1)), Shown(code)})});
    }

    for (std::size_t i = 0; i < latin.size(); ++i) {
        const auto byte = std::uint8_t(latin[i]);
        // Reads the recoded text, where a byte still at 0x80 or above was given no code. Bytes of
        // the original codes are skipped, since they were left unrecoded on purpose.
        if (byte < 0x80 || inCode[i] || keptAt(i)) // a byte in a code is reported above
            continue;
        findings.push_back(NoCodeFinding(i, byte));
    }

    // The passes ran one after another, so their findings are merged by index here; those at the
    // same byte keep the order of the passes.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const LatinCodingFinding& a, const LatinCodingFinding& b) { return a.index < b.index; });
    return findings;
}

} // namespace krlc::game
