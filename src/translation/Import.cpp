/*
 * Turns the English strings and the Russian ones into catalogue entries, pairing them by their
 * position in a block. ImportBlock walks one block and hands each pair to ImportEntry, which
 * recodes the Russian text and decides whether the entry is translated, untranslated or fuzzy.
 * Strings without a counterpart go to the block's mismatches instead. Nothing is kept between
 * calls.
 */
#include "translation/Import.h"

#include "translation/MarkupComparison.h"
#include "translation/Template.h"
#include "translation/CatalogueText.h"
#include "translation/TranslationCoding.h"

#include "game/strings/Markup.h"
#include "game/strings/StringFileTrip.h"

namespace krlc::translation {

std::optional<po::PoEntry> ImportEntry(StringKey key, std::string_view english, std::string_view russian)
{
    if (english.empty() && russian.empty())
        return std::nullopt;
    po::PoEntry entry = UntranslatedEntry(key, english);
    // Compared as the game's bytes, before recoding: afterwards the same Latin letters would be
    // Cyrillic and pass for a translation.
    if (russian == english)
        return entry;
    if (russian.empty()) {
        // An empty msgstr alone would read as not yet translated; the comment tells the two apart.
        entry.translatorComments.emplace_back(TranslatedAsEmptyComment);
        return entry;
    }
    // What the Cyrillic text cannot carry is written \xHH, as unpack writes it.
    entry.translation.text = CatalogueText(game::RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, russian),
                                           game::BytesToKeep(russian));
    // Both sides are compared in their catalogue form, since that is what gettext checks.
    std::vector<std::string> differences = LineBreakDifferences(entry.id.text, entry.translation.text);
    if (!differences.empty() && !entry.translation.text.empty()) {
        entry.translatorComments = std::move(differences);
        entry.translatorComments.emplace_back("kept fuzzy: msgfmt --check refuses the entry until both ends agree");
        entry.flags.emplace_back("fuzzy");
    }
    return entry;
}

ImportedBlock ImportBlock(const game::StringBlock& english, const game::StringBlock* russian)
{
    ImportedBlock result;
    if (!russian) {
        result.mismatches.push_back({{english.id, 0}, true, true});
        return result;
    }
    const std::vector<std::string>& translated = russian->strings;
    result.entries.reserve(english.strings.size());
    for (std::size_t number = 0; number < english.strings.size(); ++number) {
        // With 5 English and 3 Russian strings, numbers 3 and 4 are reported here.
        if (number >= translated.size()) {
            result.mismatches.push_back({{english.id, number}, false, true});
            continue;
        }
        const StringKey key{english.id, number};
        if (std::optional<po::PoEntry> entry = ImportEntry(key, english.strings[number], translated[number]))
            result.entries.push_back(std::move(*entry));
    }
    // The reverse case: 5 English and 7 Russian strings report 5 and 6.
    for (std::size_t number = english.strings.size(); number < translated.size(); ++number)
        result.mismatches.push_back({{english.id, number}, false, false});
    return result;
}

} // namespace krlc::translation
