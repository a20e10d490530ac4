#include "translation/TranslationCoding.h"

#include "translation/CatalogueText.h"

#include "game/strings/StringFileWriter.h"
#include "recoding/Windows1251.h"
#include "text/CharacterNames.h"

#include <algorithm>
#include <utility>

namespace krlc::translation {

CodedTranslation CodeTranslation(const po::PoString& translation, bool fold)
{
    bool lacking = false;
    Cp1251Text text = ToCp1251(translation.text, [&](char32_t, std::size_t) { lacking = true; }, false);
    if (fold)
        text = Folded(text);
    const std::vector<game::LatinCodingFinding> findings = game::CheckLatinCoding(text.bytes);
    game::RecodeOutsideMarkup(RecodeDirection::CyrillicToLatin, text.bytes);
    // What the writer would refuse in this string alone, on the bytes it gets.
    const std::size_t forbidden = text.bytes.find_first_of(std::string_view("|\0\xFF", 3));
    const bool tooLong = text.bytes.size() > game::MaxStringLength;

    CodedTranslation coded;
    if (lacking || !findings.empty() || forbidden != std::string::npos || tooLong) {
        // Rare: once more, to place each fault in the PO file (mostly in the order of the text).
        po::PlaceFinder places(translation);
        const auto fault = [&](std::size_t offset, check::FindingKind kind, std::string message) {
            coded.faults.push_back({places.PlaceOf(offset), std::move(message), kind});
        };
        Cp1251Text placed = ToCp1251(translation.text, [&](char32_t character, std::size_t offset) {
            fault(offset, check::FindingKind::Undrawable, check::CheckCharacter(character, std::nullopt)->message);
        });
        if (fold)
            placed = Folded(placed);
        for (const game::LatinCodingFinding& finding : findings) {
            const std::optional<check::CharacterFinding> character =
                check::CheckCharacter(windows1251::ToUnicode(finding.byte), finding.byte);
            const check::FindingKind kind = finding.problem == game::LatinCodingProblem::BrokenMarkup
                                              ? check::FindingKind::Markup
                                              : character ? character->kind : check::FindingKind::Undrawable;
            fault(placed.utf8Offsets[finding.index], kind,
                  DescribeCodingProblem(finding.problem, finding.byte, finding.markup, finding.message));
        }
        if (forbidden != std::string::npos)
            fault(placed.utf8Offsets[forbidden], check::FindingKind::Undrawable,
                  std::string(game::ForbiddenCharacterMessage(std::uint8_t(text.bytes[forbidden]))));
        if (tooLong)
            fault(placed.utf8Offsets[game::MaxStringLength], check::FindingKind::TooLong,
                  game::StringTooLongMessage(text.bytes.size()));
        SortByPlace(coded.faults);
    }
    coded.bytes = std::move(text.bytes);
    return coded;
}

std::string DescribeCodingProblem(game::LatinCodingProblem problem, std::uint8_t byte, std::string_view code,
                                  std::string_view fallback)
{
    const char32_t character = windows1251::ToUnicode(byte);
    if (problem == game::LatinCodingProblem::BrokenMarkup)
        return text::NameCharacter(character, byte) +
               " would change the game's markup: recoded, the game reads the code " + text::QuoteWindows1251(code);
    if (const auto found = check::CheckCharacter(character, byte))
        return found->message;
    return std::string(fallback);
}

void SortByPlace(std::vector<CatalogueFinding>& findings)
{
    std::stable_sort(findings.begin(), findings.end(), [](const CatalogueFinding& a, const CatalogueFinding& b) {
        return std::pair(a.where.line, a.where.column) < std::pair(b.where.line, b.where.column);
    });
}

} // namespace krlc::translation
