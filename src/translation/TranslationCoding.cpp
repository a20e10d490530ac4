/*
 * Codes a PO translation into the bytes for the game's file and collects what is wrong with it.
 * CodeTranslation converts to Windows-1251, folds if asked, checks, and recodes outside the
 * markup; only when something was found does it convert a second time, to place each finding in
 * the PO file. The other functions word the findings, sort them and recognise a translation that
 * is meant to be empty.
 */
#include "translation/TranslationCoding.h"

#include "i18n/Translate.h"

#include "translation/CatalogueText.h"

#include "game/strings/StringFileTrip.h"
#include "game/strings/StringFileWriter.h"
#include "recoding/Windows1251.h"
#include "text/CharacterNames.h"

#include <algorithm>
#include <utility>

namespace krlc::translation {

CodedTranslation CodeTranslation(const po::PoString& translation, bool fold, game::MarkupSyntax syntax)
{
    bool lacking = false;
    // This pass notes only that some character is lacking; which one and where is worked out
    // below.
    Cp1251Text text = ToCp1251(translation.text, [&](char32_t, std::size_t) { lacking = true; }, false);
    if (fold)
        text = Folded(text);
    // The same rule as pack's for a string of a dump.
    const std::vector<game::StringPackFinding> findings = game::CheckStringToPack(text.bytes, text.kept, syntax);
    // Recoded after the check, whose findings name the Windows-1251 bytes from before. Indexes
    // into the recoded bytes are later looked up in the offsets of an unrecoded copy, so this step
    // must keep every byte at its index.
    game::RecodeOutsideMarkup(RecodeDirection::CyrillicToLatin, text.bytes, text.kept, syntax);
    // What the writer would refuse in this string alone, on the bytes it gets.
    const std::size_t forbidden = text.bytes.find_first_of(std::string_view("|\0\xFF", 3));
    // Exactly MaxStringLength bytes still pass, so a string that is too long has a byte at that
    // index to place the fault at.
    const bool tooLong = syntax == game::MarkupSyntax::StringFile && text.bytes.size() > game::MaxStringLength;

    CodedTranslation coded;
    if (lacking || !findings.empty() || forbidden != std::string::npos || tooLong) {
        // Rare: once more, to place each fault in the PO file (mostly in the order of the text).
        po::PlaceFinder places(translation);
        const auto fault = [&](std::size_t offset, check::FindingKind kind, std::string message) {
            coded.faults.push_back({places.PlaceOf(offset), std::move(message), kind});
        };
        // The same conversion again, now with a fault for each lacking character. Its utf8Offsets
        // lead from a byte's index back to the offset in the translation, which a PlaceFinder
        // turns into line and column.
        Cp1251Text placed = ToCp1251(translation.text, [&](char32_t character, std::size_t offset) {
            fault(offset, check::FindingKind::Undrawable, check::CheckCharacter(character, std::nullopt)->message);
        });
        // Folded as the first copy was, so that the indexes found there fit these offsets.
        if (fold)
            placed = Folded(placed);
        // The findings come in the order of the text: each placed on from the one before.
        po::PlaceFinder findingPlaces(translation);
        for (const game::StringPackFinding& finding : findings) {
            const text::TextPosition where = findingPlaces.PlaceOf(placed.utf8Offsets[finding.index]);
            switch (finding.problem) {
            case game::TripProblem::BrokenMarkup:
                coded.faults.push_back({where,
                                        DescribeCodingProblem(game::LatinCodingProblem::BrokenMarkup, finding.byte,
                                                              finding.code, finding.message),
                                        check::FindingKind::Markup});
                break;
            case game::TripProblem::NoCode: {
                // CheckCharacter settles the kind here and, inside DescribeCodingProblem, the
                // words. Where it finds nothing, the kind is Undrawable and the words are the
                // finding's own.
                const std::optional<check::CharacterFinding> character =
                    check::CheckCharacter(windows1251::ToUnicode(finding.byte), finding.byte);
                coded.warnings.push_back(
                    {where,
                     DescribeCodingProblem(game::LatinCodingProblem::NoCode, finding.byte, {}, finding.message),
                     character ? character->kind : check::FindingKind::Undrawable});
                break;
            }
            default: // a byte written \xHH
                coded.warnings.push_back({where, finding.message, check::FindingKind::Undrawable});
            }
        }
        // Only the first forbidden byte is reported, though others may follow it.
        if (forbidden != std::string::npos)
            fault(placed.utf8Offsets[forbidden], check::FindingKind::Undrawable,
                  std::string(game::ForbiddenCharacterMessage(std::uint8_t(text.bytes[forbidden]))));
        if (tooLong)
            fault(placed.utf8Offsets[game::MaxStringLength], check::FindingKind::TooLong,
                  game::StringTooLongMessage(text.bytes.size()));
        // The faults come from several searches, each starting again at the beginning of the text,
        // so they are merged by place here.
        SortByPlace(coded.faults);
        SortByPlace(coded.warnings);
    }
    // Filled in even when there are faults, so a caller has to look at `faults`, not at whether
    // `bytes` is empty.
    coded.bytes = std::move(text.bytes);
    return coded;
}

bool TranslatedAsEmpty(const po::PoEntry& entry)
{
    if (!entry.translation.text.empty())
        return false;
    // Each comment is trimmed and then compared whole: " Translated As Empty " is the mark,
    // "translated as empty?" is not.
    return std::any_of(entry.translatorComments.begin(), entry.translatorComments.end(), [](std::string_view line) {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        return line.size() == TranslatedAsEmptyComment.size() &&
               std::equal(line.begin(), line.end(), TranslatedAsEmptyComment.begin(), [](char a, char b) {
                   // Only `a` is lowered, as the mark itself is written in lower case; a change to
                   // the mark has to keep it so.
                   return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
               });
    });
}

std::string DescribeCodingProblem(game::LatinCodingProblem problem, std::uint8_t byte, std::string_view code,
                                  std::string_view fallback)
{
    const char32_t character = windows1251::ToUnicode(byte);
    if (problem == game::LatinCodingProblem::BrokenMarkup)
    {
        // Static, so the pattern is fetched at the first broken markup and kept for later calls.
        static const std::string pattern =
            i18n::Tr("%1 would change the game's markup: recoded, the game reads the code %2");
        return i18n::Fill(pattern, {text::NameCharacter(character, byte), text::QuoteWindows1251(code)});
    }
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
