#include "translation/CatalogueCheck.h"

#include "translation/CatalogueText.h"
#include "translation/MarkupComparison.h"
#include "translation/PackFromCatalogue.h"
#include "translation/ProgramCatalogue.h"

#include "check/TextChecker.h"
#include "text/TextPosition.h"
#include "text/Utf8.h"

#include <algorithm>
#include <numeric>
#include <iterator>
#include <string_view>
#include <utility>

namespace krlc::translation {
namespace {

// The byte of `text` (UTF-8) at each finding's position, in one pass.
std::vector<std::size_t> OffsetsOf(std::string_view text, const std::vector<check::Finding>& findings)
{
    std::vector<std::size_t> order(findings.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto key = [&](std::size_t i) { return std::pair(findings[i].where.line, findings[i].where.column); };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });

    std::vector<std::size_t> offsets(findings.size(), text.size());
    std::size_t next = 0;
    text::PositionTracker tracker;
    std::size_t offset = 0;
    text::Utf8Decoder decoder;
    decoder.Decode(text, [&](char32_t character) {
        const text::TextPosition here = tracker.Next();
        while (next < order.size() && key(order[next]) <= std::pair(here.line, here.column)) {
            offsets[order[next]] = offset;
            ++next;
        }
        tracker.Advance(character);
        offset += text::Utf8Length(character);
        return next < order.size();
    });
    return offsets;
}

// A text of ASCII and the Russian letters in Windows-1251, as ToCp1251 makes
// it, but without its general decoder (half the time of this check); nothing
// when it holds anything else, or an escape \xHH.
std::optional<std::string> PlainCp1251(std::string_view utf8)
{
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = std::uint8_t(utf8[i]);
        if (byte < 0x80) {
            if (byte == '\\' && i + 1 < utf8.size() && utf8[i + 1] == 'x')
                return std::nullopt;
            bytes += char(byte);
            continue;
        }
        if (i + 1 >= utf8.size())
            return std::nullopt;
        const auto next = std::uint8_t(utf8[i + 1]);
        if (byte == 0xD0 && next >= 0x90 && next <= 0xBF) // А-п
            bytes += char(next + 0x30);
        else if (byte == 0xD1 && next >= 0x80 && next <= 0x8F) // р-я
            bytes += char(next + 0x70);
        else
            return std::nullopt;
        ++i;
    }
    return bytes;
}

// The findings that the place where the game shows the string makes, judged
// on the whole translation (the cutscene subtitles count its lines).
void CheckWhereShown(const po::PoEntry& entry, const check::GameFonts& game, std::vector<CatalogueFinding>& placed)
{
    const std::optional<StringKey> key = entry.context ? ParseKey(entry.context->text) : std::nullopt;
    if (!key)
        return; // pack's words on the name stand already
    const check::StringCheck how = game.For(key->block, key->number, false);
    if (!how.place)
        return;
    const std::string_view utf8 = entry.translation.text;
    // Most translations fit, and hold only letters and ASCII: judged at once,
    // and only one that does not fit is converted again for its places.
    if (const std::optional<std::string> plain = PlainCp1251(utf8))
        if (check::CheckStringInArea(*plain, how).empty())
            return;
    const Cp1251Text bytes = ToCp1251(utf8, [](char32_t, std::size_t) {});
    std::vector<std::size_t> lacking; // reported by the character checks
    for (std::size_t i = 0; i < bytes.bytes.size(); ++i)
        if (bytes.bytes[i] == '?' && utf8[bytes.utf8Offsets[i]] != '?')
            lacking.push_back(i);
    std::vector<check::StringFinding> found = check::CheckStringInArea(bytes.bytes, how, lacking, false, bytes.kept);
    std::stable_sort(found.begin(), found.end(),
                     [](const check::StringFinding& a, const check::StringFinding& b) { return a.index < b.index; });
    po::PlaceFinder places(entry.translation);
    for (check::StringFinding& finding : found)
        placed.push_back({places.PlaceOf(bytes.utf8Offsets[finding.index]), std::move(finding.message), finding.kind});
}

} // namespace

std::vector<CatalogueFinding> CheckCatalogue(const po::PoFile& catalogue, const game::GameFont* font,
                                             game::TextArea area, const check::GameFonts* game)
{
    // What pack --po (or exe patch, for the program's strings) refuses is
    // found by the same functions, in the same words.
    const bool program = IsProgramCatalogue(catalogue);
    const game::MarkupSyntax syntax = program ? game::MarkupSyntax::Program : game::MarkupSyntax::StringFile;
    std::vector<CatalogueFinding> placed = program ? NameProgramEntries(catalogue).faults : NameEntries(catalogue).faults;
    std::vector<check::Finding> findings;
    for (const po::PoEntry& entry : catalogue.entries) {
        const po::PoString& translation = entry.translation;
        if (entry.IsHeader() || translation.text.empty())
            continue;
        findings.clear();
        check::TextChecker checker(text::TextEncoding::Utf8);
        if (font)
            checker.UseFont(*font, area, false);
        checker.Check(translation.text, findings);
        checker.Finish(findings);
        CodedTranslation coded = program ? CodeProgramTranslation(entry) : CodeTranslation(translation, false);
        std::vector<CatalogueFinding> refusals = std::move(coded.faults);
        refusals.insert(refusals.end(), std::make_move_iterator(coded.warnings.begin()),
                        std::make_move_iterator(coded.warnings.end()));
        // In the order of the text, for the searches below; a fault before a warning at one place.
        std::stable_sort(refusals.begin(), refusals.end(),
                         [](const CatalogueFinding& a, const CatalogueFinding& b) { return a.where < b.where; });
        // The letters of a code (\m, @GS8) are the game's, not text the game shows as Cyrillic;
        // nor is a byte written \xHH, which pack's words name.
        auto ranges = MarkupRanges(translation.text, syntax);
        if (translation.text.find("\\x") != std::string::npos) {
            const Cp1251Text bytes = ToCp1251(translation.text, [](char32_t, std::size_t) {});
            for (const std::uint32_t kept : bytes.kept)
                ranges.emplace_back(bytes.utf8Offsets[kept], bytes.utf8Offsets[kept] + 4);
        }
        // By their starts, each with the furthest end so far: one search tells
        // whether a byte lies in any of them, however many there are.
        std::sort(ranges.begin(), ranges.end());
        for (std::size_t i = 1; i < ranges.size(); ++i)
            ranges[i].second = std::max(ranges[i].second, ranges[i - 1].second);
        const std::vector<std::size_t> offsets = OffsetsOf(translation.text, findings);
        po::PlaceFinder places(translation); // the findings come in the order of the text
        for (std::size_t i = 0; i < findings.size(); ++i) {
            check::Finding& finding = findings[i];
            const std::size_t offset = offsets[i];
            const auto after = std::upper_bound(ranges.begin(), ranges.end(), offset,
                                                [](std::size_t at, const auto& range) { return at < range.first; });
            const bool inCode = after != ranges.begin() && offset < (after - 1)->second;
            if (inCode && finding.kind != check::FindingKind::Markup)
                continue;
            // pack's words for the same thing at the same place stand instead.
            const text::TextPosition place = places.PlaceOf(offset);
            const auto refusal = std::lower_bound(refusals.begin(), refusals.end(), place,
                                                  [](const CatalogueFinding& r, const text::TextPosition& p) {
                                                      return r.where < p;
                                                  });
            if (std::any_of(refusal, std::upper_bound(refusal, refusals.end(), place,
                                                      [](const text::TextPosition& p, const CatalogueFinding& r) {
                                                          return p < r.where;
                                                      }),
                            [&](const CatalogueFinding& r) { return r.kind == finding.kind; }))
                continue;
            placed.push_back({place, std::move(finding.message), finding.kind});
        }
        for (CatalogueFinding& refusal : refusals)
            placed.push_back(std::move(refusal));
        if (game && !font)
            CheckWhereShown(entry, *game, placed);
        // Placed in the order of their bytes, added in the order found.
        std::vector<MarkupDifference> differences = CompareMarkup(entry.id.text, translation.text);
        std::vector<std::size_t> order(differences.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        const auto offsetOf = [&](std::size_t i) { return differences[i].offset.value_or(0); };
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return offsetOf(a) < offsetOf(b); });
        std::vector<text::TextPosition> differencePlaces(differences.size(), translation.keyword);
        po::PlaceFinder differencePlace(translation);
        for (const std::size_t i : order)
            if (differences[i].offset)
                differencePlaces[i] = differencePlace.PlaceOf(*differences[i].offset);
        for (std::size_t i = 0; i < differences.size(); ++i)
            placed.push_back({differencePlaces[i], std::move(differences[i].message), check::FindingKind::Markup});
    }
    SortByPlace(placed);
    return placed;
}

} // namespace krlc::translation
