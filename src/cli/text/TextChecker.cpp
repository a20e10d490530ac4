/*
 * Finds the characters of a Cyrillic text that the game would show wrongly or not at all.
 * TextChecker feeds each piece to its CharacterReader, which hands back characters with their
 * positions, and CheckCharacter judges them one at a time, giving at most one finding for each.
 * FormatFinding then turns a finding into a line of output. The judging keeps no state of its own;
 * what must last between pieces is in the reader.
 */
#include "TextChecker.h"

#include "CharacterNames.h"
#include "Fold.h"

#include "recoding/RecodeRules.h"

namespace krlc::cli {
namespace {

// The letters of the Russian alphabet that the Latin coding has no code for.
bool IsRussianLetterWithoutCode(std::uint8_t byte)
{
    switch (byte) {
    case 0xA8: // Ё
    case 0xB8: // ё
    case 0xC9: // Й
    case 0xDA: // Ъ
    case 0xDB: // Ы
    case 0xDC: // Ь
        return true;
    default:
        return false;
    }
}

// The game's font draws the bytes 0x20-0x7A.
bool IsDrawable(std::uint8_t byte)
{
    return byte >= 0x20 && byte <= 0x7A;
}

std::string FoldNote(std::uint8_t byte)
{
    const std::string_view folded = FoldedForm(byte);
    return folded.empty() ? std::string() : "; --fold writes " + QuoteWindows1251(folded);
}

} // namespace

std::string_view KindName(FindingKind kind) noexcept
{
    switch (kind) {
    case FindingKind::NoCode: return "no-code";
    case FindingKind::Undrawable: return "undrawable";
    case FindingKind::Ambiguous: return "ambiguous";
    }
    return "finding";
}

std::optional<CharacterFinding> CheckCharacter(char32_t code, std::optional<std::uint8_t> byte)
{
    if (code == U'\r' || code == U'\n')
        return std::nullopt;
    // Must come before the tests below, which all read the byte.
    if (!byte)
        return CharacterFinding{FindingKind::Undrawable,
                                NameCharacter(code, byte) +
                                    " is not in Windows-1251 and not drawn by the game"};
    // A byte that changes when read as the Latin coding would show as another letter in the game,
    // so it is ambiguous even though it can be drawn.
    const char readsAs = char(RecodeChar(RecodeDirection::LatinToCyrillic, *byte));
    if (std::uint8_t(readsAs) != *byte) {
        const std::string letter = QuoteWindows1251({&readsAs, 1});
        return CharacterFinding{FindingKind::Ambiguous,
                                NameCharacter(code, byte) + " reads as " + letter +
                                    " in the game; to-cyrillic makes it " + letter};
    }
    // Asked before the drawable test, so that these letters get the more exact kind, no-code.
    if (IsRussianLetterWithoutCode(*byte))
        return CharacterFinding{FindingKind::NoCode,
                                NameCharacter(code, byte) +
                                    " has no code in the Latin coding; the game shows '?'" +
                                    FoldNote(*byte)};
    // The recoded byte is tested, as that is what the game gets; Cyrillic letters themselves lie
    // above 0x7A and would all fail.
    if (!IsDrawable(RecodeChar(RecodeDirection::CyrillicToLatin, *byte)))
        return CharacterFinding{FindingKind::Undrawable,
                                NameCharacter(code, byte) + " is not drawn by the game" +
                                    FoldNote(*byte)};
    return std::nullopt;
}

bool TextChecker::Check(std::string_view piece, std::vector<Finding>& findings)
{
    return reader_.Read(piece, [&](const TextCharacter& character) {
        if (auto finding = CheckCharacter(character.code, character.byte))
            findings.push_back({character.where, finding->kind, std::move(finding->message)});
        // A finding does not stop the reading, so one pass gathers them all.
        return true;
    });
}

bool TextChecker::Finish()
{
    return reader_.Finish();
}

std::string FormatFinding(std::string_view source, const Finding& finding)
{
    std::string line(source);
    line += ':' + std::to_string(finding.where.line) + ':' + std::to_string(finding.where.column) + ": ";
    line += KindName(finding.kind);
    line += ": " + finding.message + '\n';
    return line;
}

} // namespace krlc::cli
