#include "translation/CatalogueCheck.h"

#include "translation/CatalogueText.h"
#include "translation/MarkupComparison.h"
#include "translation/PackFromCatalogue.h"

#include "check/TextChecker.h"
#include "text/TextPosition.h"
#include "text/Utf8.h"

#include <algorithm>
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
        CodedTranslation coded = CodeTranslation(translation, false);
        std::vector<CatalogueFinding> refusals = std::move(coded.faults);
        refusals.insert(refusals.end(), std::make_move_iterator(coded.warnings.begin()),
                        std::make_move_iterator(coded.warnings.end()));
        // The letters of a code (\m, @GS8) are the game's, not text the game shows as Cyrillic;
        // nor is a byte written \xHH, which pack's words name.
        auto ranges = MarkupRanges(translation.text);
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
        for (std::size_t i = 0; i < findings.size(); ++i) {
            check::Finding& finding = findings[i];
            const std::size_t offset = offsets[i];
            const auto after = std::upper_bound(ranges.begin(), ranges.end(), offset,
                                                [](std::size_t at, const auto& range) { return at < range.first; });
            const bool inCode = after != ranges.begin() && offset < (after - 1)->second;
            if (inCode && finding.kind != check::FindingKind::Markup)
                continue;
            // pack's words for the same thing at the same place stand instead.
            const text::TextPosition place = translation.PlaceOf(offset);
            if (std::any_of(refusals.begin(), refusals.end(), [&](const CatalogueFinding& refusal) {
                    return refusal.where == place && refusal.kind == finding.kind;
                }))
                continue;
            placed.push_back({place, std::move(finding.message), finding.kind});
        }
        for (CatalogueFinding& refusal : refusals)
            placed.push_back(std::move(refusal));
        for (MarkupDifference& difference : CompareMarkup(entry.id.text, translation.text))
            placed.push_back({difference.offset ? translation.PlaceOf(*difference.offset) : translation.keyword,
                              std::move(difference.message), check::FindingKind::Markup});
    }
    SortByPlace(placed);
    return placed;
}

} // namespace krlc::translation
