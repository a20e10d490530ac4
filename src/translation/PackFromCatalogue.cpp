/*
 * Lays a PO catalogue over the English string file and has the result written as the game's file.
 * NameEntries turns each msgctxt into a key and sorts the entries; PackTranslation walks the
 * English blocks in order, looks each string up by binary search and replaces the copied English
 * where a usable translation stands. Faults gather along the way, and with one of them the writer
 * is not called. What the writer itself finds is led back from block, string and byte to a place
 * in the PO file.
 */
#include "translation/PackFromCatalogue.h"

#include "i18n/Translate.h"

#include "translation/CatalogueText.h"

#include "game/strings/StringFileWriter.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace krlc::translation {

// The entries returned are pointers into `catalogue`, so it must outlive them and its entries must
// not be moved meanwhile. Faults come in the order found: first those of unreadable names, then
// those of duplicates; PackTranslation sorts them.
CatalogueNames NameEntries(const po::PoFile& catalogue)
{
    CatalogueNames names;
    const auto fault = [&](text::TextPosition where, std::string message) {
        names.faults.push_back({where, std::move(message), check::FindingKind::Context});
    };
    names.entries.reserve(catalogue.entries.size());
    for (const po::PoEntry& entry : catalogue.entries) {
        if (entry.IsHeader())
            continue;
        // With no msgctxt to point at, the fault is placed at the msgid.
        if (!entry.context) {
            fault(entry.id.keyword, i18n::Tr("an entry without msgctxt: it names no string of the game"));
            continue;
        }
        const std::optional<StringKey> key = ParseKey(entry.context->text);
        if (!key) {
            fault(entry.context->keyword,
                  i18n::Fill(i18n::Tr("msgctxt \"%1\" names no string: it should be a block and a number, as 0001:5"),
                             {entry.context->text}));
            continue;
        }
        names.entries.push_back({*key, &entry});
    }
    // The sort must be stable: two entries for one key keep their catalogue order, so the one kept
    // below is the earlier one and the message can name its line as the first.
    std::stable_sort(names.entries.begin(), names.entries.end(),
                     [](const NamedEntry& a, const NamedEntry& b) { return a.key < b.key; });
    // A second entry for a string is a fault; the first one stays.
    std::size_t kept = 0;
    // Compacts in place: `kept` is the next slot to fill and never passes `i`. Keys A, A, B: the
    // first A goes to slot 0, the second is a fault, B moves to slot 1, and the list is cut to 2.
    for (std::size_t i = 0; i < names.entries.size(); ++i) {
        if (kept > 0 && names.entries[kept - 1].key == names.entries[i].key) {
            fault(names.entries[i].entry->context->keyword,
                  i18n::Fill(i18n::Tr("a second entry for %1 (the first on line %2)"),
                             {KeyText(names.entries[i].key), std::to_string(names.entries[kept - 1].entry->line)}));
            continue;
        }
        names.entries[kept++] = names.entries[i];
    }
    names.entries.resize(kept);
    return names;
}

// Counts and warnings are filled in even when a fault leaves `pak` empty, so a caller can report
// them all in one run.
PackedTranslation PackTranslation(const game::StringFile& english, const po::PoFile& catalogue, bool fold)
{
    PackedTranslation result;
    CatalogueNames names = NameEntries(catalogue);
    result.faults = std::move(names.faults);
    // The entries sorted by the string they name, as the English file is walked in order.
    std::vector<bool> used(names.entries.size(), false);
    // Needs the order NameEntries leaves. It gives an index and not the entry, so that the same
    // index can mark `used`.
    const auto find = [&](StringKey key) -> std::optional<std::size_t> {
        const auto at = std::lower_bound(names.entries.begin(), names.entries.end(), key,
                                         [](const NamedEntry& named, StringKey wanted) { return named.key < wanted; });
        if (at == names.entries.end() || at->key != key)
            return std::nullopt;
        return std::size_t(at - names.entries.begin());
    };

    // The entry behind each translated string, by (block index, number), in that order.
    std::vector<std::pair<std::pair<std::size_t, std::size_t>, const po::PoEntry*>> sources;

    game::StringFile built;
    built.blocks.reserve(english.blocks.size());
    for (std::size_t b = 0; b < english.blocks.size(); ++b) {
        const game::StringBlock& block = english.blocks[b];
        // Each block starts as a copy of the English strings, so every `continue` below that
        // writes nothing leaves the English in place.
        game::StringBlock& out = built.blocks.emplace_back(game::StringBlock{block.id, block.strings});
        for (std::size_t number = 0; number < block.strings.size(); ++number) {
            const std::optional<std::size_t> named = find({block.id, number});
            const po::PoEntry* entry = named ? names.entries[*named].entry : nullptr;
            // Marked before the entry is judged: an untranslated or fuzzy one still names a string
            // that exists and must not be reported as unknown at the end.
            if (named)
                used[*named] = true;
            // An empty English string counts only when it has a translation.
            const bool empty = entry && TranslatedAsEmpty(*entry);
            if (!entry || (entry->translation.text.empty() && !empty)) {
                if (!block.strings[number].empty())
                    ++result.untranslated;
                continue;
            }
            // Comes after the test for an empty msgstr, so an entry that is fuzzy but has no text
            // counts as untranslated, or not at all if the English is empty too.
            if (entry->Fuzzy()) {
                ++result.fuzzy;
                continue;
            }
            ++result.translated;
            // A changed English is a warning here, not a fault: the translation is packed all the
            // same.
            if (!SameText(entry->id.text, block.strings[number])) {
                // Once per run: after a new English file, every entry may say it.
                static const std::string pattern =
                    i18n::Tr("the English of %1 is no longer this msgid; msgmerge would mark the entry fuzzy");
                result.warnings.push_back({entry->id.keyword, i18n::Fill(pattern, {KeyText({block.id, number})})});
            }
            if (empty) {
                out.strings[number].clear();
                continue;
            }
            CodedTranslation coded = CodeTranslation(entry->translation, fold);
            result.faults.insert(result.faults.end(), std::make_move_iterator(coded.faults.begin()),
                                 std::make_move_iterator(coded.faults.end()));
            // Taken from the coding's warnings alone; the one about a changed msgid and those of
            // the writer do not set it.
            result.shownWrong = result.shownWrong || !coded.warnings.empty();
            result.warnings.insert(result.warnings.end(), std::make_move_iterator(coded.warnings.begin()),
                                   std::make_move_iterator(coded.warnings.end()));
            out.strings[number] = std::move(coded.bytes);
            // Pushed as the loops go, so already sorted by pair, as (0,3), (0,7), (1,0); the
            // binary search in `placed` rests on that.
            sources.push_back({{b, number}, entry});
        }
    }
    // What no English string asked for names a block or a number that the English file lacks.
    for (std::size_t i = 0; i < names.entries.size(); ++i)
        if (!used[i])
            result.faults.push_back({names.entries[i].entry->context->keyword,
                                     i18n::Fill(i18n::Tr("the English file has no string %1"),
                                                {KeyText(names.entries[i].key)})});

    // Where the writer's findings lie: in a translation, or in an English string.
    const auto placed = [&](const game::StringFileLocation& where, const std::string& message) -> CatalogueFinding {
        if (where.stringNumber) {
            // Looked up by the block's index, as `sources` is keyed, while the messages show the
            // block's id.
            const std::pair<std::size_t, std::size_t> wanted{where.blockIndex, *where.stringNumber};
            const auto source = std::lower_bound(sources.begin(), sources.end(), wanted,
                                                 [](const auto& s, const auto& w) { return s.first < w; });
            if (source != sources.end() && source->first == wanted) {
                // Rare: the way from the packed bytes back to the PO file is made again.
                const po::PoString& translation = source->second->translation;
                // The fold must be repeated as it was for packing, or the writer's byte index
                // would count in a different text.
                Cp1251Text text = ToCp1251(translation.text, [](char32_t, std::size_t) {});
                if (fold)
                    text = Folded(text);
                // Without a byte index, or with one past the recoded text, the finding falls back
                // to the msgstr keyword.
                const text::TextPosition place = where.byteIndex && *where.byteIndex < text.utf8Offsets.size()
                                                  ? translation.PlaceOf(text.utf8Offsets[*where.byteIndex])
                                                  : translation.keyword;
                return {place, message};
            }
            return {{}, i18n::Fill(i18n::Tr("string %1 (English): %2"),
                                   {KeyText({where.blockId, *where.stringNumber}), message})};
        }
        // A key reads as 0001:5, so its first four characters are the block alone.
        return {{}, i18n::Fill(i18n::Tr("block %1: %2"), {KeyText({where.blockId, 0}).substr(0, 4), message})};
    };
    // Stops before writing, so the writer's findings are not mixed with those of a catalogue
    // already refused.
    if (!result.faults.empty()) {
        SortByPlace(result.faults);
        return result;
    }
    game::StringFileWriteResult written = game::WriteStringFile(built);
    for (const game::StringFileWarningFinding& warning : written.warnings)
        result.warnings.push_back(placed(warning.where, warning.message));
    for (const game::StringFileRefusalFinding& refusal : written.refusals)
        result.faults.push_back(placed(refusal.where, refusal.message));
    // The writer can refuse too, and then its bytes are dropped.
    if (result.faults.empty())
        result.pak = std::move(written.bytes);
    return result;
}

} // namespace krlc::translation
