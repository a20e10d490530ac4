#include "translation/CatalogueCheck.h"

#include "translation/MarkupComparison.h"
#include "translation/PackFromCatalogue.h"

#include "check/TextChecker.h"
#include "text/TextPosition.h"
#include "text/Utf8.h"

#include <algorithm>
#include <numeric>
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

} // namespace

std::vector<CatalogueFinding> CheckCatalogue(const po::PoFile& catalogue, const game::GameFont* font,
                                             game::TextArea area)
{
    // What pack --po refuses is found by the same functions, in the same words.
    std::vector<CatalogueFinding> placed = NameEntries(catalogue).faults;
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
        std::vector<CatalogueFinding> refusals = CodeTranslation(translation, false).faults;
        // The letters of a code (\m, @GS8) are the game's, not text the game shows as Cyrillic.
        const auto ranges = MarkupRanges(translation.text); // ascending, apart
        const std::vector<std::size_t> offsets = OffsetsOf(translation.text, findings);
        po::PlaceFinder places(translation); // the findings come in the order of the text
        for (std::size_t i = 0; i < findings.size(); ++i) {
            check::Finding& finding = findings[i];
            const std::size_t offset = offsets[i];
            const auto range = std::upper_bound(ranges.begin(), ranges.end(), offset,
                                                [](std::size_t at, const auto& r) { return at < r.first; });
            const bool inCode = range != ranges.begin() && offset < (range - 1)->second;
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
