/*
 * Carries the strings inside the game's program to a PO catalogue and back, with the byte offset
 * as each string's name. ProgramTemplateEntry makes an untranslated entry, and
 * ImportedProgramEntry fills one from a program already translated. PatchProgram goes the other
 * way: it names the entries by offset, checks their English against the program, codes them
 * through CodeProgramTranslation and writes them in place once nothing is at fault.
 * ProgramDifference tells whether two programs differ only within the strings' room. Nothing here
 * changes the program's size, so the offsets hold throughout.
 */
#include "translation/ProgramCatalogue.h"

#include "i18n/Translate.h"

#include "translation/CatalogueText.h"
#include "translation/MarkupComparison.h"

#include "game/strings/Markup.h"
#include "game/strings/StringFileTrip.h"
#include "text/Hex.h"

#include <algorithm>
#include <cstdio>

namespace krlc::translation {
namespace {

// Passed wherever text is searched or recoded here, so that printf directives count as markup; the
// default syntax is that of the string file.
constexpr auto ProgramSyntax = game::MarkupSyntax::Program;

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "%s %d", or "none".
std::string Listed(const std::string& directives)
{
    return directives.empty() ? std::string("none") : directives;
}

// Where char is signed, a byte above 0x7F is negative; the cast makes it 0 to 255 first.
std::string ByteText(char byte)
{
    return text::HexByte(std::uint8_t(byte));
}

} // namespace

// Pads to eight digits, so ParseOffset reads the result back for offsets up to 0xFFFFFFFF; a
// larger one takes more digits. The buffer holds "0x", the 16 digits of a 64-bit size and the
// closing 0.
std::string OffsetText(std::size_t offset)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%08zX", offset);
    return text;
}

// The length is tested first, which makes skipping the two characters of "0x" valid. "1A2F" or
// "0x1A2F" is refused: the zeros belong to the form.
std::optional<std::size_t> ParseOffset(std::string_view text)
{
    if (text.size() != 10 || !text.starts_with("0x") ||
        !std::all_of(text.begin() + 2, text.end(), IsHexDigit))
        return std::nullopt;
    std::size_t offset = 0;
    // Each digit moves the earlier ones up four bits: 0x00001A2F runs through 0x1, 0x1A, 0x1A2 to
    // 0x1A2F, which is 6703. Eight digits fill 32 bits at most.
    for (const char c : text.substr(2))
        offset = offset << 4 | std::size_t(text::HexDigitValue(c));
    return offset;
}

// Decided by the first msgctxt alone, whatever the later ones look like. A catalogue with no
// msgctxt at all is not the program's.
bool IsProgramCatalogue(const po::PoFile& catalogue)
{
    const auto named = std::find_if(catalogue.entries.begin(), catalogue.entries.end(),
                                     [](const po::PoEntry& entry) { return entry.context.has_value(); });
    return named != catalogue.entries.end() && ParseOffset(named->context->text).has_value();
}

// `program` must be the one `string` was found in, as offset and length are used on it directly.
// ImportedProgramEntry starts from this entry as well.
po::PoEntry ProgramTemplateEntry(std::string_view program, game::ProgramString string)
{
    po::PoEntry entry;
    const std::string_view english = program.substr(string.offset, string.length);
    entry.translatorComments.push_back("room: " + std::to_string(string.length) +
                                       (string.length == 1 ? " byte" : " bytes"));
    // Only where the whole English is a format msgfmt takes: a stray '%' would
    // make it refuse the template.
    const std::vector<game::MarkupPiece> pieces = game::FindMarkup(english, ProgramSyntax);
    // Compares the '%' bytes inside directives with those of the whole text. "%s: %d" has 2 of 2
    // and gets the flag; "%d of 5%" has 1 of 2, the last being stray, and does not.
    std::size_t directives = 0, directiveBytes = 0;
    for (const game::MarkupPiece& piece : pieces)
        if (piece.kind == game::MarkupKind::PrintfDirective) {
            ++directives;
            directiveBytes += std::size_t(std::count(english.begin() + std::ptrdiff_t(piece.offset),
                                                     english.begin() + std::ptrdiff_t(piece.offset + piece.length),
                                                     '%'));
        }
    // The test for a directive is needed too: in a text without '%' both counts are 0 and would
    // agree.
    if (directives > 0 && directiveBytes == std::size_t(std::count(english.begin(), english.end(), '%')))
        entry.flags.emplace_back("c-format");
    entry.context = po::PoString{OffsetText(string.offset), {}, {}};
    entry.id.text = CatalogueText(english);
    return entry;
}

// Works as NameEntries does for the string file, with offsets for keys, but sorts its faults
// itself. The entries point into `catalogue`, which must outlive the result.
ProgramNames NameProgramEntries(const po::PoFile& catalogue)
{
    ProgramNames names;
    const auto fault = [&](text::TextPosition where, std::string message) {
        names.faults.push_back({where, std::move(message), check::FindingKind::Context});
    };
    for (const po::PoEntry& entry : catalogue.entries) {
        if (entry.IsHeader())
            continue;
        if (!entry.context) {
            fault(entry.id.keyword, i18n::Tr("an entry without msgctxt: it names no string of the program"));
            continue;
        }
        const std::optional<std::size_t> offset = ParseOffset(entry.context->text);
        if (!offset) {
            // The example in the message is made by OffsetText, so it has the very form
            // ParseOffset takes.
            fault(entry.context->keyword,
                  i18n::Fill(i18n::Tr("msgctxt \"%1\" names no string of the program: it should be its offset, as %2"),
                             {entry.context->text, OffsetText(0x1A2F)}));
            continue;
        }
        names.entries.push_back({*offset, &entry});
    }
    // Stable, so that of two entries for one offset the earlier in the catalogue comes first and
    // is kept.
    std::stable_sort(names.entries.begin(), names.entries.end(),
                     [](const OffsetEntry& a, const OffsetEntry& b) { return a.offset < b.offset; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < names.entries.size(); ++i) {
        if (kept > 0 && names.entries[kept - 1].offset == names.entries[i].offset) {
            fault(names.entries[i].entry->context->keyword,
                  i18n::Fill(i18n::Tr("a second entry for %1 (the first on line %2)"),
                             {OffsetText(names.entries[i].offset),
                              std::to_string(names.entries[kept - 1].entry->line)}));
            continue;
        }
        // `kept` counts the entries that stay and is also the next slot; the last one kept is what
        // the next entry is compared with.
        names.entries[kept++] = names.entries[i];
    }
    names.entries.resize(kept);
    // The duplicates were found in order of offset, after the other faults, so the list is put
    // back in the order of the catalogue.
    SortByPlace(names.faults);
    return names;
}

// Works from the entry alone, without the program, so a catalogue can be checked by itself.
// PatchProgram compares the msgid with the program before it calls this, which makes the msgid's
// length stand for the real room.
CodedTranslation CodeProgramTranslation(const po::PoEntry& entry)
{
    if (TranslatedAsEmpty(entry))
        return {};
    const po::PoString& translation = entry.translation;
    // The second argument is the fold, which is off for the program's strings.
    CodedTranslation coded = CodeTranslation(translation, false, ProgramSyntax);
    // The English's bytes, as the catalogue writes them (a backslash before "x41" doubled).
    const std::size_t room = ToCp1251(entry.id.text, [](char32_t, std::size_t) {}, false).bytes.size();
    // A translation exactly as long as the English still fits. With room for 4 bytes and 6 coded,
    // the fault is placed at byte 4, the first that has no room, or at the msgstr keyword if the
    // recoded text has no such byte.
    if (coded.bytes.size() > room) {
        const Cp1251Text text = ToCp1251(translation.text, [](char32_t, std::size_t) {});
        const text::TextPosition place =
            room < text.utf8Offsets.size() ? translation.PlaceOf(text.utf8Offsets[room]) : translation.keyword;
        coded.faults.push_back({place,
                                i18n::Fill(i18n::Tr("the translation takes %1 bytes where the program has room for %2"),
                                           {std::to_string(coded.bytes.size()), std::to_string(room)}),
                                check::FindingKind::TooLong});
    }
    // Compares the texts of the catalogue, not the coded bytes, so it reports even where the
    // coding had faults.
    if (const std::optional<PrintfDifference> difference = ComparePrintfDirectives(entry.id.text, translation.text))
        coded.faults.push_back({translation.keyword,
                                i18n::Fill(i18n::Tr("printf directives %1 where the English has %2: the game would "
                                                    "read the wrong argument"),
                                           {Listed(difference->translation), Listed(difference->english)}),
                                check::FindingKind::Markup});
    SortByPlace(coded.faults);
    return coded;
}

// Goes through all entries before it gives up, so one run lists every fault. `bytes` stays empty
// if there is any.
PatchedProgram PatchProgram(std::string_view program, const po::PoFile& catalogue, std::string_view programLabel)
{
    PatchedProgram result;
    const ProgramNames names = NameProgramEntries(catalogue);
    result.faults = names.faults;
    // Held back until all entries are judged; the program is copied and written to only then.
    std::vector<std::pair<std::size_t, std::string>> writes; // offset, bytes with their 0 padding
    for (const OffsetEntry& named : names.entries) {
        const po::PoEntry& entry = *named.entry;
        // The English first: a catalogue of another version would write over the wrong bytes.
        const std::optional<game::ProgramString> string = game::ProgramStringAt(program, named.offset);
        // Tested before the entry's state, so an untranslated or fuzzy entry whose English does
        // not match is a fault as well.
        if (!string || !SameText(entry.id.text, program.substr(string->offset, string->length))) {
            // Three cases for the message: the offset lies past the end, another string stands
            // there, or none does.
            std::string found =
                named.offset >= program.size()
                    ? i18n::Fill(i18n::Tr("beyond the end of %1 (%2 bytes)"),
                                 {programLabel, std::to_string(program.size())})
                : string ? i18n::Fill(i18n::Tr("\"%1\" in %2"),
                                      {CatalogueText(program.substr(string->offset, string->length)), programLabel})
                         : i18n::Fill(i18n::Tr("no string in %1"), {programLabel});
            result.faults.push_back({entry.context->keyword,
                                     i18n::Fill(i18n::Tr("the English at %1 is \"%2\" in the catalogue, but %3: "
                                                         "another version of the program"),
                                                {OffsetText(named.offset), entry.id.text, found}),
                                     check::FindingKind::Context});
            continue;
        }
        // An empty msgstr means untranslated unless the entry is marked as meant to be empty; such
        // an entry goes on and is coded to no bytes.
        const bool empty = TranslatedAsEmpty(entry);
        if (entry.translation.text.empty() && !empty) {
            ++result.untranslated;
            continue;
        }
        if (entry.Fuzzy()) {
            ++result.fuzzy;
            continue;
        }
        ++result.translated;
        CodedTranslation coded = CodeProgramTranslation(entry);
        result.faults.insert(result.faults.end(), coded.faults.begin(), coded.faults.end());
        result.shownWrong = result.shownWrong || !coded.warnings.empty();
        result.warnings.insert(result.warnings.end(), coded.warnings.begin(), coded.warnings.end());
        // Coded bytes have passed the test for room, so the resize pads: "Yes" in a room of 5
        // becomes the three letters and two 0 bytes, and an empty translation all 0. The padding
        // also wipes what would be left of a longer English. A translation that fills the room
        // gets no 0 here; the byte after the room is not touched.
        if (coded.faults.empty()) {
            coded.bytes.resize(string->length, '\0');
            writes.emplace_back(named.offset, std::move(coded.bytes));
        }
    }
    SortByPlace(result.faults);
    SortByPlace(result.warnings);
    if (!result.faults.empty())
        return result;
    // Each write is as long as its string's room, so the copy keeps the program's size and no
    // write runs into what follows the string.
    result.bytes.assign(program);
    for (const auto& [offset, bytes] : writes)
        std::copy(bytes.begin(), bytes.end(), result.bytes.begin() + std::ptrdiff_t(offset));
    return result;
}

// The strings are looked for in `english` alone, and their places are then applied to
// `translated`. What a translation says is not judged, just where the bytes differ.
std::optional<std::string> ProgramDifference(std::string_view english, std::string_view translated,
                                             std::size_t minimum, std::string_view englishLabel,
                                             std::string_view translatedLabel)
{
    const std::string notOne =
        i18n::Fill(i18n::Tr("%1 is no translation of %2"), {translatedLabel, englishLabel});
    // Must come first: the comparisons below use offsets of one program on the other and rely on
    // equal sizes.
    if (english.size() != translated.size())
        return i18n::Fill(i18n::Tr("%1: it has %2 bytes, not %3"),
                          {notOne, std::to_string(translated.size()), std::to_string(english.size())});
    std::optional<std::string> difference;
    // Compares the bytes [from, to) and, at the first that differs, sets `difference`; an empty
    // range has none.
    const auto differsOutside = [&](std::size_t from, std::size_t to) {
        const auto at = std::mismatch(english.begin() + std::ptrdiff_t(from), english.begin() + std::ptrdiff_t(to),
                                      translated.begin() + std::ptrdiff_t(from));
        if (at.first == english.begin() + std::ptrdiff_t(to))
            return false;
        const std::size_t offset = std::size_t(at.first - english.begin());
        difference = i18n::Fill(i18n::Tr("%1: they differ at %2, outside the strings (%3 where the English has %4)"),
                                {notOne, OffsetText(offset), ByteText(*at.second), ByteText(*at.first)});
        return true;
    };
    // The first byte not yet accounted for. With strings at 16 (4 bytes) and 32 (8 bytes), the
    // ranges compared are [0, 16), [20, 32) and, after the walk, [40, end).
    std::size_t checked = 0;
    game::ForEachProgramString(english, minimum, [&](game::ProgramString string) {
        if (differsOutside(checked, string.offset))
            return false;
        const std::string_view room = translated.substr(string.offset, string.length);
        // With no 0 in the room, find gives npos and min makes it the room's length: the
        // translation fills it and nothing can follow. Otherwise the rest must be 0: in a room of
        // D, a, 0, 0, x the end is 2, and the x at 4 is reported.
        const std::size_t end = std::min(room.find('\0'), room.size());
        const std::size_t after = room.find_first_not_of('\0', end);
        if (after != std::string_view::npos) {
            difference = i18n::Fill(i18n::Tr("%1: they differ at %2 (%3 after the end of the translation of the "
                                             "string at %4)"),
                                    {notOne, OffsetText(string.offset + after), ByteText(room[after]),
                                     OffsetText(string.offset)});
            return false;
        }
        checked = string.offset + string.length;
        return true;
    });
    // The bytes after the last string, or the whole program if it has no strings. Skipped once a
    // difference is known, so that the first one found stays in the message.
    if (!difference)
        differsOutside(checked, english.size());
    return difference;
}

// Expects two programs of the same layout, as ProgramDifference checks, since one offset and
// length serve both.
po::PoEntry ImportedProgramEntry(std::string_view english, std::string_view translated, game::ProgramString string)
{
    po::PoEntry entry = ProgramTemplateEntry(english, string);
    std::string_view russian = translated.substr(string.offset, string.length);
    // The room is padded with 0 bytes, so the translation ends at the first one, or at the end of
    // the room if there is none.
    russian = russian.substr(0, std::min(russian.find('\0'), russian.size()));
    // Compared as raw bytes, before any decoding. A string left in English therefore stays an
    // untranslated entry.
    if (russian == english.substr(string.offset, string.length))
        return entry;
    // The English was blanked out. An empty msgstr alone would read as untranslated, so a comment
    // marks it as meant.
    if (russian.empty()) {
        entry.translatorComments.emplace_back(TranslatedAsEmptyComment);
        return entry;
    }
    // The bytes to keep are looked up in the program's own bytes, before the recoding to Cyrillic.
    entry.translation.text = CatalogueText(game::RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, russian,
                                                                      ProgramSyntax),
                                           game::BytesToKeep(russian, ProgramSyntax));
    // Both checks need the decoded text, as they compare what will stand in msgid and msgstr.
    std::vector<std::string> differences = LineBreakDifferences(entry.id.text, entry.translation.text);
    if (const std::optional<PrintfDifference> printf = ComparePrintfDirectives(entry.id.text, entry.translation.text))
        differences.push_back("printf directives " + Listed(printf->translation) + " where the English has " +
                              Listed(printf->english));
    // The text is kept for a translator to mend, but as fuzzy: PatchProgram counts such an entry
    // and does not write it. The flag goes in front, before a c-format the template may have set.
    if (!differences.empty()) {
        entry.translatorComments.insert(entry.translatorComments.end(), differences.begin(), differences.end());
        entry.translatorComments.emplace_back("kept fuzzy: msgfmt --check refuses the entry as it is");
        entry.flags.insert(entry.flags.begin(), "fuzzy");
    }
    return entry;
}

} // namespace krlc::translation
