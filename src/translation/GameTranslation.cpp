/*
 * Carries the game's strings between its string files and PO catalogues. One way, MakeTemplate and
 * ImportTranslation walk the English file and make entries with a string's key as msgctxt. The
 * other way, PackTranslation finds entries by that key through NameEntries, turns their text into
 * the game's bytes through CodeTranslation and hands the built file to the writer. In between,
 * text is Windows-1251, one byte to a character, and the offsets in Cp1251Text lead from a faulty
 * byte back to its place in the PO file. CompareMarkup holds a translation's codes and line breaks
 * against its English.
 */
#include "translation/GameTranslation.h"

#include "recoding/Windows1251.h"
#include "text/CharacterNames.h"
#include "text/Fold.h"
#include "check/TextChecker.h"
#include "text/Hex.h"
#include "text/Utf8.h"
#include "text/Windows1251Utf8.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace krlc::cli {
namespace {

// The form is chosen by the last digits: 1 and 21 give 0, 2 to 4 and 22 give 1, and 5, 11 and 12
// give 2, since 11 to 14 are excluded from the first two.
constexpr std::string_view PluralFormsOfRussian =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";

// gettext keeps msgctxt apart from msgid with EOT (0x04) and refuses it inside
// a string: a catalogue shows that byte as the symbol for it, and takes the
// symbol back as the byte.
constexpr char32_t EndOfTransmissionSymbol = U'\u2404'; // ␄
constexpr std::string_view EndOfTransmissionUtf8 = "\u2404";

// The game's bytes as a catalogue's msgid or msgstr.
std::string CatalogueText(std::string_view bytes)
{
    std::string utf8 = text::Windows1251ToUtf8(bytes);
    // The symbol's own bytes do not include 0x04, so searching on from the same place cannot find
    // the replacement again.
    for (std::size_t at = utf8.find('\x04'); at != std::string::npos; at = utf8.find('\x04', at))
        utf8.replace(at, 1, EndOfTransmissionUtf8);
    return utf8;
}

// A translation in Windows-1251, and for each of its bytes the byte of the
// UTF-8 text it came from.
struct Cp1251Text {
    std::string bytes;
    // Either as long as `bytes` or empty, when ToCp1251 was told to leave the offsets out. Whoever
    // looks up a place must have asked for them.
    std::vector<std::size_t> utf8Offsets;
};

// Characters that Windows-1251 lacks become '?', each reported through
// `lacking`. The offsets only when asked: most strings never need them.
template <class OnLacking>
Cp1251Text ToCp1251(std::string_view utf8, OnLacking&& lacking, bool withOffsets = true)
{
    Cp1251Text text;
    text.bytes.reserve(utf8.size());
    if (withOffsets)
        text.utf8Offsets.reserve(utf8.size());
    text::Utf8Decoder decoder;
    std::size_t offset = 0;
    decoder.Decode(utf8, [&](char32_t character) {
        const std::size_t start = offset;
        // The decoder passes on characters without their positions, so the position is summed from
        // their lengths. That is exact because the decoder accepts no overlong form: a character
        // took as many bytes as Utf8Length says.
        offset += text::Utf8Length(character);
        const std::optional<std::uint8_t> byte =
            character == EndOfTransmissionSymbol ? std::uint8_t(0x04) : windows1251::FromUnicode(character);
        if (!byte)
            lacking(character, start);
        // The '?' holds the place of the missing character, so the bytes after it keep the same
        // indexes whether or not the character was lacking, and one pass can go on to find further
        // faults.
        text.bytes += byte ? char(*byte) : '?';
        if (withOffsets)
            text.utf8Offsets.push_back(start);
        return true;
    });
    return text;
}

// The folded text, and for each of its bytes the byte it was folded from.
Cp1251Text Folded(const Cp1251Text& text)
{
    Cp1251Text folded;
    for (std::size_t i = 0; i < text.bytes.size(); ++i) {
        const std::string_view form = text::FoldedForm(std::uint8_t(text.bytes[i]));
        // An empty form means that the byte has no replacement and stands for itself. Where a form
        // has several bytes, each gets the offset of the one byte it came from, so a fault in any
        // of them leads to the same character.
        const std::string_view added = form.empty() ? std::string_view(&text.bytes[i], 1) : form;
        folded.bytes += added;
        if (!text.utf8Offsets.empty())
            folded.utf8Offsets.insert(folded.utf8Offsets.end(), added.size(), text.utf8Offsets[i]);
    }
    return folded;
}

// Whether a UTF-8 text is the game's bytes as CatalogueText writes them.
bool SameText(std::string_view utf8, std::string_view bytes)
{
    // Moves only past bytes that have matched, so it never exceeds the size of `utf8`; substr
    // would throw beyond it. At the end exactly, substr gives an empty view and the comparison
    // fails as it should.
    std::size_t at = 0;
    for (const char c : bytes) {
        if (c == '\x04') {
            if (utf8.substr(at, EndOfTransmissionUtf8.size()) != EndOfTransmissionUtf8)
                return false;
            at += EndOfTransmissionUtf8.size();
            continue;
        }
        if (std::uint8_t(c) < 0x80) { // ASCII, nearly all of the English
            if (at == utf8.size() || utf8[at] != c)
                return false;
            ++at;
            continue;
        }
        const std::string_view form = text::Utf8FormOf(std::uint8_t(c));
        if (utf8.substr(at, form.size()) != form)
            return false;
        at += form.size();
    }
    return at == utf8.size();
}

po::PoEntry StringEntry(std::uint16_t block, std::size_t number, std::string_view english)
{
    po::PoEntry entry;
    if (const std::string where = WhereShown(block); !where.empty())
        entry.extractedComments.push_back(where);
    // The key as msgctxt keeps strings with the same English apart: gettext tells entries by
    // msgctxt and msgid together. NameEntries later finds the string by this key alone.
    entry.context = po::PoString{KeyText({block, number}), {}, {}};
    entry.id.text = CatalogueText(english);
    return entry;
}

// The game's codes in a Windows-1251 text: the scroll escapes and substitutions.
std::vector<game::MarkupPiece> Codes(std::string_view text)
{
    std::vector<game::MarkupPiece> codes = game::FindMarkup(text);
    // Line breaks drop out here, so a translation broken into lines differently does not count as
    // having other codes; LineBreakDifferences looks at the two ends of the text instead.
    std::erase_if(codes, [](const game::MarkupPiece& piece) {
        return piece.kind != game::MarkupKind::ScrollEscape && piece.kind != game::MarkupKind::Substitution;
    });
    return codes;
}

std::size_t CountStrings(const game::StringFile& file)
{
    // Empty strings are counted too, which makes the sum an upper bound for the entries to
    // reserve.
    std::size_t count = 0;
    for (const game::StringBlock& block : file.blocks)
        count += block.strings.size();
    return count;
}

} // namespace

std::string KeyText(StringKey key)
{
    return game::StringKeyText(key.block, key.number);
}

// Reads a key such as 0001:5, four hex digits of the block, a colon and the decimal number, into
// block 1 and number 5. Anything else gives nothing, so a msgctxt typed by hand is either exact or
// reported. Whether the English file has such a string is not asked here; PackTranslation finds
// that out.
std::optional<StringKey> ParseKey(std::string_view text)
{
    if (text.size() < 6 || text[4] != ':')
        return std::nullopt;
    StringKey key;
    for (const char c : text.substr(0, 4)) {
        const int digit = text::HexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        key.block = std::uint16_t(key.block * 16 + digit);
    }
    const std::string_view number = text.substr(5);
    // Nine digits give at most 999999999, so the sum below cannot overflow even in 32 bits. A
    // leading zero is refused, so 0001:05 is not a second spelling of 0001:5.
    if (number.size() > 9 || (number.size() > 1 && number[0] == '0'))
        return std::nullopt;
    for (const char c : number) {
        if (c < '0' || c > '9')
            return std::nullopt;
        key.number = key.number * 10 + std::size_t(c - '0');
    }
    return key;
}

std::string WhereShown(std::uint16_t block)
{
    switch (block) {
    case 0x0001:
        return "general messages";
    case 0x0003:
        return "books and scrolls";
    case 0x0004:
        return "item names";
    default:
        break;
    }
    // The range's first block counts as 0 and the number is decimal: 0x0E10 becomes "conversation
    // 16". A block outside the known ranges gives an empty text, and StringEntry then writes no
    // comment.
    if (block >= 0x0C00 && block <= 0x0CFF)
        return "cutscene " + std::to_string(block - 0x0C00);
    if (block >= 0x0E00 && block <= 0x0FFF)
        return "conversation " + std::to_string(block - 0x0E00);
    return {};
}

po::PoEntry HeaderEntry(const CatalogueHeader& header)
{
    // The msgid stays empty and there is no msgctxt, which is how gettext recognizes the header.
    // It has to be the first entry, so both makers of catalogues add it before any string.
    po::PoEntry entry;
    entry.translation.text = "Project-Id-Version: " + header.project + "\n" +
                             "POT-Creation-Date: " + header.date + "\n" +
                             "PO-Revision-Date: " + header.date + "\n" +
                             "Last-Translator: \n"
                             "Language-Team: \n"
                             "Language: ru\n"
                             "MIME-Version: 1.0\n"
                             "Content-Type: text/plain; charset=UTF-8\n"
                             "Content-Transfer-Encoding: 8bit\n"
                             "Plural-Forms: " + std::string(PluralFormsOfRussian) + "\n" +
                             "X-Generator: " + header.generator + "\n";
    return entry;
}

po::PoFile MakeTemplate(const game::StringFile& english, const CatalogueHeader& header)
{
    po::PoFile catalogue;
    catalogue.entries.reserve(1 + CountStrings(english));
    catalogue.entries.push_back(HeaderEntry(header));
    // Empty strings get no entry, but `number` still counts them: the key is the string's position
    // in its block, not its position among the entries.
    for (const game::StringBlock& block : english.blocks)
        for (std::size_t number = 0; number < block.strings.size(); ++number)
            if (!block.strings[number].empty())
                catalogue.entries.push_back(StringEntry(block.id, number, block.strings[number]));
    return catalogue;
}

// Makes the entry for one string from both files, or nothing when it is empty in both. A string
// empty in English alone still gets an entry, as its Russian text would be lost otherwise. The
// Russian bytes are recoded to Cyrillic outside the game's codes before they become msgstr.
std::optional<po::PoEntry> ImportEntry(StringKey key, std::string_view english, std::string_view russian)
{
    if (english.empty() && russian.empty())
        return std::nullopt;
    po::PoEntry entry = StringEntry(key.block, key.number, english);
    // A string that is the same in both files is left without msgstr, so packing counts it as
    // untranslated and takes the English bytes, which are the same.
    if (russian == english)
        return entry;
    entry.translation.text =
        CatalogueText(game::RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, russian));
    // The ends are compared on the finished catalogue texts, since those are what msgfmt sees. The
    // flag has a price: PackTranslation leaves out fuzzy entries, so such a string is packed in
    // English until the flag is removed.
    std::vector<std::string> differences = LineBreakDifferences(entry.id.text, entry.translation.text);
    if (!differences.empty() && !entry.translation.text.empty()) {
        entry.translatorComments = std::move(differences);
        entry.translatorComments.emplace_back("kept fuzzy: msgfmt --check refuses the entry until both ends agree");
        entry.flags.emplace_back("fuzzy");
    }
    return entry;
}

ImportResult ImportTranslation(const game::StringFile& english, const game::StringFile& russian,
                               const CatalogueHeader& header)
{
    ImportResult result;
    result.catalogue.entries.reserve(1 + CountStrings(english));
    result.catalogue.entries.push_back(HeaderEntry(header));
    // Holds the Russian blocks not yet matched: each one found is erased below, and what remains
    // at the end has no English counterpart. For two blocks with one id, emplace keeps the first.
    std::map<std::uint16_t, const game::StringBlock*> russianBlocks;
    for (const game::StringBlock& block : russian.blocks)
        russianBlocks.emplace(block.id, &block);
    for (const game::StringBlock& block : english.blocks) {
        const auto found = russianBlocks.find(block.id);
        if (found == russianBlocks.end()) {
            // The first flag says that a whole block is meant, the second that the Russian file is
            // the one without it; false there means that the English file is. The fourth, set
            // further down, marks a string that exists in both but is empty in Russian.
            result.mismatches.push_back({{block.id, 0}, true, true});
            continue;
        }
        const std::vector<std::string>& translated = found->second->strings;
        russianBlocks.erase(found);
        for (std::size_t number = 0; number < block.strings.size(); ++number) {
            if (number >= translated.size()) {
                result.mismatches.push_back({{block.id, number}, false, true});
                continue;
            }
            const StringKey key{block.id, number};
            // The string is reported and still goes to ImportEntry, so its English stays in the
            // catalogue to be translated.
            if (translated[number].empty() && !block.strings[number].empty())
                result.mismatches.push_back({key, false, false, true});
            if (std::optional<po::PoEntry> entry = ImportEntry(key, block.strings[number], translated[number]))
                result.catalogue.entries.push_back(std::move(*entry));
        }
        for (std::size_t number = block.strings.size(); number < translated.size(); ++number)
            result.mismatches.push_back({{block.id, number}, false, false});
    }
    // Walks the file and not the map, so that the blocks are reported in the file's order and not
    // by id.
    for (const game::StringBlock& block : russian.blocks)
        if (russianBlocks.contains(block.id))
            result.mismatches.push_back({{block.id, 0}, true, false});
    return result;
}

// Gives the game's codes as half-open byte ranges [first, second) of the UTF-8 text, without line
// breaks. The markup is searched in Windows-1251 and each end is carried back through the offsets.
std::vector<std::pair<std::size_t, std::size_t>> MarkupRanges(std::string_view utf8)
{
    const Cp1251Text text = ToCp1251(utf8, [](char32_t, std::size_t) {});
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (const game::MarkupPiece& piece : game::FindMarkup(text.bytes)) {
        if (piece.kind == game::MarkupKind::LineBreak)
            continue;
        const std::size_t end = piece.offset + piece.length;
        // A code's end is the start of the byte after it, which is right even when its last
        // character takes two bytes. A code that closes the text has no byte after it, hence the
        // size of the text.
        ranges.emplace_back(text.utf8Offsets[piece.offset],
                            end < text.utf8Offsets.size() ? text.utf8Offsets[end] : utf8.size());
    }
    return ranges;
}

// Picks the words for a byte that cannot be recoded. Broken markup comes first, because there the
// byte may be a good letter in itself and the code it would form is the fault. `fallback` serves
// when CheckCharacter has nothing against the character.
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

// Lists the entries by the string they name, sorted by key and with one entry for each key, so
// that PackTranslation can search by halves. What names no string becomes a fault instead. The
// list points into `catalogue`, which must outlive it and stay unchanged.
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
        if (!entry.context) {
            fault(entry.id.keyword, "an entry without msgctxt: it names no string of the game");
            continue;
        }
        const std::optional<StringKey> key = ParseKey(entry.context->text);
        if (!key) {
            fault(entry.context->keyword, "msgctxt \"" + entry.context->text +
                                              "\" names no string: it should be a block and a number, as 0001:5");
            continue;
        }
        names.entries.push_back({*key, &entry});
    }
    // Stable, so that of two entries for one key the one earlier in the catalogue comes first and
    // is kept.
    std::stable_sort(names.entries.begin(), names.entries.end(),
                     [](const NamedEntry& a, const NamedEntry& b) { return a.key < b.key; });
    // A second entry for a string is a fault; the first one stays.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < names.entries.size(); ++i) {
        if (kept > 0 && names.entries[kept - 1].key == names.entries[i].key) {
            fault(names.entries[i].entry->context->keyword,
                  "a second entry for " + KeyText(names.entries[i].key) + " (the first on line " +
                      std::to_string(names.entries[kept - 1].entry->line) + ")");
            continue;
        }
        // Closes the gaps in place: `kept` never runs ahead of `i`, so no entry is overwritten
        // before it has been read. With keys A, A, B the second A is reported and B moves to index
        // 1.
        names.entries[kept++] = names.entries[i];
    }
    names.entries.resize(kept);
    return names;
}

// Turns one translation into the bytes for the game's file and collects what stands in the way.
// The first pass keeps no offsets and notes just whether something is wrong. The bytes are
// returned even with faults, so a caller must look at `faults` before using them.
CodedTranslation CodeTranslation(const po::PoString& translation, bool fold)
{
    bool lacking = false;
    Cp1251Text text = ToCp1251(translation.text, [&](char32_t, std::size_t) { lacking = true; }, false);
    if (fold)
        text = Folded(text);
    // Has to come before the recoding, since it judges the Cyrillic bytes that are about to be
    // replaced. The search for forbidden bytes and the length come after it, on the result.
    const std::vector<game::LatinCodingFinding> findings = game::CheckLatinCoding(text.bytes);
    game::RecodeOutsideMarkup(RecodeDirection::CyrillicToLatin, text.bytes);
    // What the writer would refuse in this string alone, on the bytes it gets.
    const std::size_t forbidden = text.bytes.find_first_of(std::string_view("|\0\xFF", 3));
    const bool tooLong = text.bytes.size() > game::MaxStringLength;

    CodedTranslation coded;
    if (lacking || !findings.empty() || forbidden != std::string::npos || tooLong) {
        // Rare: once more, to place each fault in the PO file.
        const auto fault = [&](std::size_t offset, check::FindingKind kind, std::string message) {
            coded.faults.push_back({translation.PlaceOf(offset), std::move(message), kind});
        };
        // Repeats the conversion and the folding exactly, so that an index found in the first pass
        // means the same byte here. Indexes from after the recoding are looked up as well, which
        // relies on recoding putting one byte in place of one.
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
        // Points at the first byte over the limit; it exists, as the text is longer than
        // MaxStringLength.
        if (tooLong)
            fault(placed.utf8Offsets[game::MaxStringLength], check::FindingKind::TooLong,
                  game::StringTooLongMessage(text.bytes.size()));
        std::stable_sort(coded.faults.begin(), coded.faults.end(), [](const auto& a, const auto& b) {
            return a.where < b.where;
        });
    }
    coded.bytes = std::move(text.bytes);
    return coded;
}

// Builds the game's file from a copy of the English one, in which each usable translation replaces
// its string. Untranslated and fuzzy strings are counted and stay English, so the file keeps the
// blocks and numbers of the English. Faults are gathered over the whole catalogue instead of
// stopping at the first, and `pak` is filled only when there are none.
PackedTranslation PackTranslation(const game::StringFile& english, const po::PoFile& catalogue, bool fold)
{
    PackedTranslation result;
    CatalogueNames names = NameEntries(catalogue);
    result.faults = std::move(names.faults);
    // The entries sorted by the string they name, as the English file is walked in order.
    std::vector<bool> used(names.entries.size(), false);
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
        game::StringBlock& out = built.blocks.emplace_back(game::StringBlock{block.id, block.strings});
        for (std::size_t number = 0; number < block.strings.size(); ++number) {
            const std::optional<std::size_t> named = find({block.id, number});
            const po::PoEntry* entry = named ? names.entries[*named].entry : nullptr;
            // Marked before the entry is judged: an untranslated or fuzzy entry names a real
            // string too, and would otherwise be reported below as unknown to the English file.
            if (named)
                used[*named] = true;
            // An empty English string counts only when it has a translation.
            if (!entry || entry->translation.text.empty()) {
                if (!block.strings[number].empty())
                    ++result.untranslated;
                continue;
            }
            if (entry->Fuzzy()) {
                ++result.fuzzy;
                continue;
            }
            ++result.translated;
            // Only a warning: the translation is packed even though the English has changed since
            // the catalogue was made.
            if (!SameText(entry->id.text, block.strings[number]))
                result.warnings.push_back(
                    {entry->id.keyword, "the English of " + KeyText({block.id, number}) +
                                            " is no longer this msgid; msgmerge would mark the entry fuzzy"});
            CodedTranslation coded = CodeTranslation(entry->translation, fold);
            result.faults.insert(result.faults.end(), std::make_move_iterator(coded.faults.begin()),
                                 std::make_move_iterator(coded.faults.end()));
            out.strings[number] = std::move(coded.bytes);
            // Added in the order of the walk, block index first and then number, so the list is
            // sorted already and the lower_bound below may search it. The block's index is used,
            // as the writer reports places by it.
            sources.push_back({{b, number}, entry});
        }
    }
    for (std::size_t i = 0; i < names.entries.size(); ++i)
        if (!used[i])
            result.faults.push_back({names.entries[i].entry->context->keyword,
                                     "the English file has no string " + KeyText(names.entries[i].key)});

    // Where the writer's findings lie: in a translation, or in an English string.
    const auto placed = [&](const game::StringFileLocation& where, const std::string& message) -> CatalogueFinding {
        if (where.stringNumber) {
            const std::pair<std::size_t, std::size_t> wanted{where.blockIndex, *where.stringNumber};
            const auto source = std::lower_bound(sources.begin(), sources.end(), wanted,
                                                 [](const auto& s, const auto& w) { return s.first < w; });
            if (source != sources.end() && source->first == wanted) {
                // Rare: the way from the packed bytes back to the PO file is made again.
                const po::PoString& translation = source->second->translation;
                Cp1251Text text = ToCp1251(translation.text, [](char32_t, std::size_t) {});
                if (fold)
                    text = Folded(text);
                // An index at or past the end of the text belongs to no character, and a finding
                // may have no index at all; both are placed at the entry's keyword.
                const text::TextPosition place = where.byteIndex && *where.byteIndex < text.utf8Offsets.size()
                                                     ? translation.PlaceOf(text.utf8Offsets[*where.byteIndex])
                                                     : translation.keyword;
                return {place, message};
            }
            return {{}, "string " + KeyText({where.blockId, *where.stringNumber}) + " (English): " + message};
        }
        return {{}, "block " + KeyText({where.blockId, 0}).substr(0, 4) + ": " + message};
    };
    // The writer is not called when a fault is known: the built strings may hold '?' for lacking
    // characters or bytes it would refuse again. Sorting brings the faults of names and of texts,
    // gathered separately, into the order of the PO file.
    if (!result.faults.empty()) {
        std::stable_sort(result.faults.begin(), result.faults.end(), [](const auto& a, const auto& b) {
            return a.where < b.where;
        });
        return result;
    }
    game::StringFileWriteResult written = game::WriteStringFile(built);
    for (const game::StringFileWarningFinding& warning : written.warnings)
        result.warnings.push_back(placed(warning.where, warning.message));
    for (const game::StringFileRefusalFinding& refusal : written.refusals)
        result.faults.push_back(placed(refusal.where, refusal.message));
    if (result.faults.empty())
        result.pak = std::move(written.bytes);
    return result;
}

// Compares codes by how often they occur and not by their order, as a translation may move them.
// If the English has \m twice and the translation three times, the first two use up the count and
// the third is reported as one the English "has fewer times". Extra codes come with their offset;
// a missing one has no place in the translation and comes without.
std::vector<MarkupDifference> CompareMarkup(std::string_view english, std::string_view translation)
{
    std::vector<MarkupDifference> differences;
    const auto ignore = [](char32_t, std::size_t) {};
    const Cp1251Text original = ToCp1251(english, ignore);
    const Cp1251Text translated = ToCp1251(translation, ignore);

    std::map<std::string, std::size_t> unmatched; // the English codes not yet found in the translation
    for (const game::MarkupPiece& code : Codes(original.bytes))
        ++unmatched[original.bytes.substr(code.offset, code.length)];
    for (const game::MarkupPiece& code : Codes(translated.bytes)) {
        const std::string text = translated.bytes.substr(code.offset, code.length);
        // A letter after a backslash (\н) is the checker's finding already.
        if (std::any_of(text.begin(), text.end(), [](char c) { return std::uint8_t(c) >= 0x80; }))
            continue;
        const auto found = unmatched.find(text);
        if (found != unmatched.end() && found->second > 0) {
            --found->second;
            continue;
        }
        differences.push_back({translated.utf8Offsets[code.offset],
                               "the translation has the code " + text::QuoteWindows1251(text) + ", which its English " +
                                   (found == unmatched.end() ? "lacks" : "has fewer times")});
    }
    // What is left of a count is missing from the translation: \m twice in English and once in the
    // translation leaves 1, and so one message.
    for (const auto& [code, count] : unmatched)
        for (std::size_t i = 0; i < count; ++i)
            differences.push_back({std::nullopt, "the translation lacks the code " + text::QuoteWindows1251(code) +
                                                     " of its English"});

    for (std::string& message : LineBreakDifferences(english, translation))
        differences.push_back({std::nullopt, std::move(message)});
    return differences;
}

// Compares whether both texts begin and whether both end with a line break, giving at most one
// message for each end. For "A\n" against "B" it says that the English ends with a line break and
// the translation does not. An empty English has nothing to agree with and gives no message; an
// empty translation counts as having no line break.
std::vector<std::string> LineBreakDifferences(std::string_view english, std::string_view translation)
{
    std::vector<std::string> differences;
    if (english.empty())
        return differences;
    const auto ends = [](std::string_view text, bool atStart) {
        return !text.empty() && (atStart ? text.front() : text.back()) == '\n';
    };
    for (const bool atStart : {true, false})
        if (ends(english, atStart) != ends(translation, atStart))
            differences.push_back(std::string(ends(english, atStart) ? "the English" : "the translation") +
                                  (atStart ? " begins" : " ends") + " with a line break and " +
                                  (ends(english, atStart) ? "the translation" : "the English") + " does not");
    return differences;
}

} // namespace krlc::cli
