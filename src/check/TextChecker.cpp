/*
 * Reports what in a text the game would not show as written: single characters, markup that
 * recoding would change, and words or lines that do not fit their area. TextChecker decodes pieces
 * as they arrive, judges each character with CheckCharacter and gathers a line; CheckLine passes
 * the gathered bytes to CheckStringWhole, which joins the markup findings with those of
 * CheckStringInArea. The bytes, their positions and the indices of characters missing from
 * Windows-1251 are kept in step, so that a byte index leads back to a place in the text. Pieces go
 * in text order, and Finish comes last.
 */
#include "TextChecker.h"

#include "text/CharacterNames.h"
#include "text/Fold.h"

#include "i18n/Translate.h"

#include "game/strings/Markup.h"
#include "game/font/TextLayout.h"
#include "recoding/RecodeRules.h"
#include "recoding/Windows1251.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace krlc::check {
namespace {

using i18n::Fill;
using i18n::Tr;
using i18n::TrN;

// A catalogue's check may report thousands of findings: each message's
// pattern is translated once per run (the function-local statics below).

// The letters of the Russian alphabet that the Latin coding has no code for.
bool IsRussianLetterWithoutCode(std::uint8_t byte)
{
    // Of these letters only ё is listed in both cases; small й, ъ, ы and ь go on to the later
    // tests of CheckCharacter.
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
    // 0x7A is 'z', so '{' at 0x7B and the bytes above it count as not drawn.
    return byte >= 0x20 && byte <= 0x7A;
}

// Empty for a byte without a folded form, so callers can fill it into the end of their pattern
// without a case of their own.
std::string FoldNote(std::uint8_t byte)
{
    const std::string_view folded = text::FoldedForm(byte);
    static const std::string note = Tr("; --fold writes %1");
    return folded.empty() ? std::string() : Fill(note, {text::QuoteWindows1251(folded)});
}

// An area's words as findings give them: its name, what happens past it,
// and "the conversation panel, 160 pixels".
struct AreaWords {
    std::string name;
    std::string past;
    std::string label;
};

AreaWords WordsFor(const game::GameArea& area)
{
    std::string name = Tr(area.name.data());
    // Built while name still holds its text; the return below moves name away.
    std::string label =
        Fill(TrN("%1, %2 pixel", "%1, %2 pixels", std::uint64_t(area.width)), {name, std::to_string(area.width)});
    return {std::move(name), Tr(area.past.data()), std::move(label)};
}

// The game's areas' words, translated once per run.
const AreaWords& WordsOf(const game::GameArea& area)
{
    static const std::vector<AreaWords> known = [] {
        std::vector<AreaWords> words;
        for (const game::GameArea& each : game::GameAreas())
            words.push_back(WordsFor(each));
        return words;
    }();
    // Areas are matched by address, not by content, and known was filled in the order of this
    // table, so the same index serves both. A copy of a table entry takes the path below the loop.
    const std::span<const game::GameArea> areas = game::GameAreas();
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (&areas[i] == &area)
            return known[i];
    thread_local AreaWords other; // an area of no table's: said as it comes
    other = WordsFor(area);
    return other;
}

} // namespace

// These words go into the output of FormatFinding untranslated, unlike the messages. The return
// after the switch serves values outside the enumeration.
std::string_view KindName(FindingKind kind) noexcept
{
    switch (kind) {
    case FindingKind::NoCode: return "no-code";
    case FindingKind::Undrawable: return "undrawable";
    case FindingKind::Ambiguous: return "ambiguous";
    case FindingKind::Markup: return "markup";
    case FindingKind::TooWide: return "too-wide";
    case FindingKind::NoGlyph: return "no-glyph";
    case FindingKind::TooLong: return "too-long";
    case FindingKind::Context: return "msgctxt";
    case FindingKind::Layout: return "layout";
    case FindingKind::TooManyLines: return "too-many-lines";
    case FindingKind::ChangedByCapitals: return "changed-by-capitals";
    }
    return "finding";
}

// The length of the longest start of text that ends after a space or a `\m`, or 0 when it has
// neither. In "ab cd\mef" the space gives 3 and the markup gives 7, so the part is "ab cd\m" and
// "ef" is left for the next one.
std::size_t PartEnd(std::string_view text)
{
    const std::size_t space = text.rfind(' ');
    const std::size_t more = text.rfind("\\m");
    return std::max(space == std::string_view::npos ? 0 : space + 1,
                    more == std::string_view::npos ? 0 : more + 2);
}

// The note follows the sentence directly, so it must bring its own punctuation, as FoldNote does
// with its semicolon.
std::string NotDrawnText(char32_t code, std::optional<std::uint8_t> byte, std::string_view note)
{
    static const std::string pattern = Tr("%1 is not drawn by the game%2");
    return Fill(pattern, {text::NameCharacter(code, byte), note});
}

// The first test that applies decides, so a character gets one finding at most. Line ends get none
// here; a caller for which CR is an ordinary byte has to handle it before calling.
std::optional<CharacterFinding> CheckCharacter(char32_t code, std::optional<std::uint8_t> byte)
{
    if (code == U'\r' || code == U'\n')
        return std::nullopt;
    if (!byte) {
        static const std::string pattern = Tr("%1 is not in Windows-1251 and not drawn by the game");
        return CharacterFinding{FindingKind::Undrawable, Fill(pattern, {text::NameCharacter(code, byte)})};
    }
    // If the Latin-to-Cyrillic direction changes the byte, a Latin character written here would be
    // taken for a Cyrillic letter.
    const char readsAs = char(RecodeChar(RecodeDirection::LatinToCyrillic, *byte));
    if (std::uint8_t(readsAs) != *byte) {
        static const std::string pattern = Tr("%1 reads as %2 in the game; to-cyrillic makes it %2");
        return CharacterFinding{FindingKind::Ambiguous, Fill(pattern, {text::NameCharacter(code, byte),
                                                                       text::QuoteWindows1251({&readsAs, 1})})};
    }
    // Stands before the test for drawable bytes, so that these letters are reported as no-code and
    // not as undrawable.
    if (IsRussianLetterWithoutCode(*byte)) {
        static const std::string pattern = Tr("%1 has no code in the Latin coding; the game shows '?'%2");
        return CharacterFinding{FindingKind::NoCode, Fill(pattern, {text::NameCharacter(code, byte), FoldNote(*byte)})};
    }
    // The recoded byte is tested, not the written one: Cyrillic letters lie above 0x7A in
    // Windows-1251 and would all fail as they stand.
    if (!IsDrawable(RecodeChar(RecodeDirection::CyrillicToLatin, *byte)))
        return CharacterFinding{FindingKind::Undrawable, NotDrawnText(code, byte, FoldNote(*byte))};
    return std::nullopt;
}

bool TextChecker::Check(std::string_view piece, std::vector<Finding>& findings)
{
    // A line end closes the gathered line and is not added to it. CR LF therefore closes twice,
    // the second time with nothing gathered.
    const bool valid = reader_.Read(piece, [&](const text::TextCharacter& character) {
        if (character.code == U'\r' || character.code == U'\n') {
            CheckLine(lineBytes_.size(), findings);
            return true;
        }
        // Raw text skips the judging of single characters; its findings come from CheckStringWhole
        // alone.
        if (!how_.raw) {
            if (auto finding = CheckCharacter(character.code, character.byte))
                lineFindings_.push_back({character.where, finding->kind, std::move(finding->message)});
        }
        AddToLine(character);
        // A line of megabytes is no string of the game's, but is checked all
        // the same, in parts that end after a space or a `\m`: no code spans
        // either, and either ends a word. A part without one is all one word.
        if (lineBytes_.size() >= MaxCheckedPart) {
            if (const std::size_t end = PartEnd(lineBytes_))
                CheckLine(end, findings);
            else
                CheckLine(lineBytes_.size(), findings, true);
        }
        return true;
    });
    if (!valid) // what came before the fault is reported
        CheckLine(lineBytes_.size(), findings);
    return valid;
}

bool TextChecker::Finish(std::vector<Finding>& findings)
{
    // The result is kept while the last line is still checked, so a fault at the end of the text
    // does not lose that line's findings.
    const bool valid = reader_.Finish();
    CheckLine(lineBytes_.size(), findings);
    return valid;
}

void TextChecker::AddToLine(const text::TextCharacter& character)
{
    // The index is taken before the byte is added, so it is that of the placeholder byte itself.
    // Indices grow with each call, which keeps lacking_ sorted for the binary searches made on it.
    if (!character.byte)
        lacking_.push_back(lineBytes_.size());
    lineBytes_ += character.byte ? char(*character.byte) : LackingCharacterByte;
    linePositions_.push_back(character.where);
}

// Indices in lacking, kept and the findings count from the start of text, and lacking must be in
// ascending order because it is searched by halving. The findings are not in index order, as those
// of the area follow those of the markup; callers sort them.
std::vector<StringFinding> CheckStringWhole(std::string_view text, const StringCheck& how,
                                            std::span<const std::size_t> lacking, bool goesOn,
                                            std::span<const std::uint32_t> kept)
{
    std::vector<StringFinding> findings;
    // A character Windows-1251 lacks is reported where it is read.
    const auto isLacking = [&](std::size_t index) {
        return std::binary_search(lacking.begin(), lacking.end(), index);
    };
    // Raw text is not recoded before it is measured, so there is no recoding that could change its
    // markup.
    if (!how.raw) {
        for (const game::LatinCodingFinding& found : game::CheckLatinCoding(text, kept)) {
            if (found.problem != game::LatinCodingProblem::BrokenMarkup || isLacking(found.index))
                continue; // letters without a code are no-code findings already
            const char32_t code = windows1251::ToUnicode(found.byte);
            static const std::string pattern =
                Tr("%1 would change the game's markup: recoded, the game reads the code %2");
            findings.push_back({found.index, FindingKind::Markup,
                                Fill(pattern, {text::NameCharacter(code, found.byte),
                                               text::QuoteWindows1251(found.markup)})});
        }
    }
    std::vector<StringFinding> area = CheckStringInArea(text, how, lacking, goesOn, kept);
    findings.insert(findings.end(), std::make_move_iterator(area.begin()), std::make_move_iterator(area.end()));
    return findings;
}

// Compares names exactly and returns a pointer into fonts, or null when no font has that name.
const game::GameFont* GameFonts::Find(std::string_view fileName) const noexcept
{
    for (const auto& [name, font] : fonts)
        if (name == fileName)
            return &font;
    return nullptr;
}

// Without a place no font is looked up. When the place's font is not among the loaded ones, Find
// gives null and CheckStringInArea stops after its test for capitals.
StringCheck GameFonts::For(std::uint16_t block, std::size_t number, bool raw) const noexcept
{
    StringCheck how;
    how.raw = raw;
    how.place = game::AreaOfString(block, number);
    if (how.place)
        how.font = Find(how.place->fontFile);
    return how;
}

// Works on a recoded copy and reports offsets in the original. Both strings are read with the same
// index throughout, so recoding and upper-casing must keep one byte for each byte.
std::vector<StringFinding> CheckStringInArea(std::string_view text, const StringCheck& how,
                                             std::span<const std::size_t> lacking, bool goesOn,
                                             std::span<const std::uint32_t> kept)
{
    std::vector<StringFinding> findings;
    const auto isLacking = [&](std::size_t index) {
        return std::binary_search(lacking.begin(), lacking.end(), index);
    };
    const game::GameArea* place = how.place;
    // The game gets the Latin coding, its markup untouched.
    std::string latin(text);
    // The copy is recoded only when something below depends on it: the measuring with a font, or
    // the test for capitals. Raw text is measured as it stands.
    if (!how.raw && (how.font || (place && place->upperCased)))
        game::RecodeOutsideMarkup(RecodeDirection::CyrillicToLatin, latin, kept);
    if (place && place->upperCased) {
        // In the Latin coding a small letter is a Latin one whose capital stands
        // for another letter: upper-cased, it shows that one.
        for (std::size_t i = 0; i < latin.size(); ++i) {
            const auto code = std::uint8_t(latin[i]);
            if (code < 'a' || code > 'z' || isLacking(i))
                continue;
            const std::uint8_t own = RecodeChar(RecodeDirection::LatinToCyrillic, code);
            if (own < 0xE0) // no small Cyrillic letter
                continue;
            // Windows-1251 has the capitals А to Я 0x20 below а to я: а at 0xE0 gives А at 0xC0. ё
            // at 0xB8 lies outside that range and was passed over by the test above.
            const auto capital = std::uint8_t(own - 0x20);
            // What the code reads as once it is upper-cased. If that is the capital of the same
            // letter, capitals do no harm and there is no finding.
            const auto shown = RecodeChar(RecodeDirection::LatinToCyrillic, std::uint8_t(code - 'a' + 'A'));
            if (shown == capital)
                continue;
            const auto quote = [](std::uint8_t byte) {
                const char c = char(byte);
                return text::QuoteWindows1251({&c, 1});
            };
            static const std::string pattern =
                Tr("%1, coded %2, becomes %3 in the game, not %4: %5 shows its strings in capitals");
            findings.push_back({i, FindingKind::ChangedByCapitals,
                                Fill(pattern, {quote(own), quote(code), quote(shown), quote(capital),
                                               WordsOf(*place).name})});
        }
        // Only after the loop, which looks for small letters; from here on the widths are those of
        // the capitals.
        latin = game::UpperCased(latin);
    }
    // Without a font nothing can be measured, so only the findings about capitals are returned.
    if (!how.font)
        return findings;

    const std::string_view areaName = game::NameOf(how.area);
    // The limit and the area name serve strings without a place; with one, the messages use the
    // place's own width and words.
    const int limit = game::ShapeOf(how.area).limit;
    constexpr std::size_t Shown = 24;
    // A piece of the string quoted as the game would show it; a character
    // Windows-1251 lacks has its own finding.
    const auto quoted = [&](std::size_t offset, std::size_t length) {
        // Taken from text as it was written, not from the recoded copy, and cut at 24 bytes: a
        // word of 30 shows 24 and "...", one of exactly 24 is shown whole.
        std::string shown(text.substr(offset, std::min(length, Shown)));
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (isLacking(offset + i))
                shown[i] = '?';
        return text::QuoteWindows1251(shown) + (length > Shown ? "..." : "");
    };
    const game::TextArea layoutArea = place ? place->layout : how.area;
    static const std::string codedPattern = Tr(", coded %1,");
    static const std::string atLeastText = Tr("at least ");
    for (const game::LayoutFinding& found : game::LayOutText(*how.font, latin, layoutArea).findings) {
        const auto original = std::uint8_t(text[found.offset]);
        const std::string character = text::NameCharacter(windows1251::ToUnicode(original), original);
        // Names the code only where recoding or upper-casing changed the byte, so that the reader
        // can tell what was looked up in the font.
        const std::string coded = original == found.byte
                                      ? std::string()
                                      : Fill(codedPattern, {text::QuoteWindows1251(latin.substr(found.offset, 1))});
        switch (found.problem) {
        case game::LayoutProblem::TooWide: {
            const std::string word = quoted(found.offset, found.length);
            const std::int64_t width =
                game::LineWidth(*how.font, std::string_view(latin).substr(found.offset, found.length));
            // The word's full size is unknown only when it touches the end of this part and goes
            // on in the next; a word that ends earlier gets its exact figure.
            const std::string_view atLeast =
                goesOn && found.offset + found.length == text.size() ? std::string_view(atLeastText) : "";
            std::string message;
            // A word exactly as wide as the area belongs here: with 160 pixels, a word of 160 gets
            // this message, while one of 159 was found for its number of characters and gets the
            // last.
            if (place && width >= place->width)
                message = Fill(TrN("the word %1 is %2%3 pixel wide, more than a line of %4; the game cuts it",
                                   "the word %1 is %2%3 pixels wide, more than a line of %4; the game cuts it",
                                   std::uint64_t(width)),
                               {word, atLeast, std::to_string(width), WordsOf(*place).label});
            else if (!place && width >= limit)
                message = Fill(TrN("the word %1 is %2%3 pixel wide, more than a line of the %4 (%5); the game cuts it",
                                   "the word %1 is %2%3 pixels wide, more than a line of the %4 (%5); the game cuts it",
                                   std::uint64_t(width)),
                               {word, atLeast, std::to_string(width), areaName, std::to_string(limit)});
            else // narrow enough, but more characters than the game keeps together
                message = Fill(TrN("the word %1 has %2%3 character; the game cuts words longer than %4",
                                   "the word %1 has %2%3 characters; the game cuts words longer than %4",
                                   found.length),
                               {word, atLeast, std::to_string(found.length),
                                std::to_string(game::MaxPieceCharacters)});
            findings.push_back({found.offset, FindingKind::TooWide, std::move(message)});
            break;
        }
        case game::LayoutProblem::NoGlyph:
        {
            static const std::string pattern = Tr("%1%2 has no glyph in the font; the game draws nothing");
            findings.push_back({found.offset, FindingKind::NoGlyph, Fill(pattern, {character, coded})});
        }
            break;
        case game::LayoutProblem::DrawnAsQuestionMark:
            // Without --raw the Cyrillic checks name these already.
            if (how.raw && !isLacking(found.offset)) {
                static const std::string pattern = Tr("%1 is drawn as '?' by the game");
                findings.push_back({found.offset, FindingKind::NoGlyph, Fill(pattern, {character})});
            }
            break;
        }
    }
    // In a wrapped area only single words can fail to fit, and those are done. A string without a
    // known place has no further limit to be held to.
    if (!place || place->fit == game::AreaFit::Wrapped)
        return findings;

    if (place->fit == game::AreaFit::OneLine) {
        // The last line ends at the end of the string, where find gives npos. For "ab\ncd" the
        // ranges are 0 to 2 and 3 to 5, and begin = 6 ends the loop. The <= lets an empty string
        // pass once, with an empty line.
        for (std::size_t begin = 0; begin <= latin.size();) {
            const std::size_t end = std::min(latin.find('\n', begin), latin.size());
            const std::int64_t width = game::LineWidth(*how.font, std::string_view(latin).substr(begin, end - begin));
            if (width > place->width) {
                // Not static like other patterns, since both the plural form and the choice
                // between "string" and "line" change with each finding. "String" is used when the
                // line is the whole text.
                const std::string pattern =
                    begin == 0 && end == latin.size()
                        ? TrN("the string %1 is %2 pixel wide, more than %3; %4",
                              "the string %1 is %2 pixels wide, more than %3; %4", std::uint64_t(width))
                        : TrN("the line %1 is %2 pixel wide, more than %3; %4",
                              "the line %1 is %2 pixels wide, more than %3; %4", std::uint64_t(width));
                findings.push_back({begin, FindingKind::TooWide,
                                    Fill(pattern, {quoted(begin, end - begin), std::to_string(width),
                                                   WordsOf(*place).label, WordsOf(*place).past})});
            }
            begin = end + 1;
        }
        return findings;
    }

    // The cutscene subtitles: a word wider than a line, and lines past the last drawn.
    const std::vector<std::size_t> starts = game::SubtitleLineStarts(*how.font, latin, place->width);
    for (std::size_t line = 0; line < starts.size(); ++line) {
        const std::size_t begin = starts[line];
        std::size_t end = line + 1 < starts.size() ? starts[line + 1] : latin.size();
        // Line breaks and spaces at the end of a line do not count towards its width, so a word
        // that just fits is not reported for the space after it.
        while (end > begin && (latin[end - 1] == '\n' || latin[end - 1] == ' '))
            --end;
        std::int64_t width = 0;
        for (std::size_t i = begin; i < end; ++i)
            width += how.font->Advance(std::uint8_t(latin[i]));
        // No space between begin and end means the line is a single word; npos also passes, being
        // larger than any end. A line from 10 to 30 with a space at 20 is not reported, however
        // wide.
        if (width > place->width && latin.find(' ', begin) >= end)
            findings.push_back(
                {begin, FindingKind::TooWide,
                 Fill(TrN("the word %1 is %2 pixel wide, more than a line of %3; the game cannot lay it out",
                          "the word %1 is %2 pixels wide, more than a line of %3; the game cannot lay it out",
                          std::uint64_t(width)),
                      {quoted(begin, end - begin), std::to_string(width), WordsOf(*place).label})});
    }
    if (starts.size() > std::size_t(place->lines))
        findings.push_back({starts[std::size_t(place->lines)], FindingKind::TooManyLines,
                            Fill(TrN("the string takes %1 line of %2; the game draws %3 and line %4 on is %5",
                                     "the string takes %1 lines of %2; the game draws %3 and line %4 on is %5",
                                     starts.size()),
                                 {std::to_string(starts.size()), WordsOf(*place).label, std::to_string(place->lines),
                                  std::to_string(place->lines + 1), WordsOf(*place).past})});
    return findings;
}

// Checks the first `end` gathered bytes, appends their findings in text order and removes them;
// the rest stays as the start of the next part. `wordGoesOn` tells that the cut falls inside a
// word.
void TextChecker::CheckLine(std::size_t end, std::vector<Finding>& findings, bool wordGoesOn)
{
    const std::string_view part = std::string_view(lineBytes_).substr(0, end);
    const auto lackingEnd = std::lower_bound(lacking_.begin(), lacking_.end(), end);
    for (StringFinding& found :
         CheckStringWhole(part, how_, {lacking_.begin(), lackingEnd}, wordGoesOn)) {
        // A word of more than a part: one finding, where it starts.
        if (found.kind == FindingKind::TooWide && found.index == 0 && inWord_)
            continue;
        lineFindings_.push_back({linePositions_[found.index], found.kind, std::move(found.message)});
    }
    // Set after the loop, which still needs to know whether this part itself began inside a word.
    inWord_ = wordGoesOn;
    lacking_.erase(lacking_.begin(), lackingEnd);
    // The remaining indices are moved to the new start of the line: after a cut at 100, index 130
    // becomes 30.
    for (std::size_t& index : lacking_)
        index -= end;
    // Character findings are made on reading and may lie past the cut. They wait until their part
    // is checked, because its width findings can stand before them. With nothing left over, the
    // largest position lets everything through.
    const text::TextPosition limit =
        end < linePositions_.size() ? linePositions_[end] : text::TextPosition{~0ull, ~0ull};
    // Stable, so that at the same place a character's own finding, added on reading, stays ahead
    // of those from the whole string.
    std::stable_sort(lineFindings_.begin(), lineFindings_.end(),
                     [](const Finding& a, const Finding& b) { return a.where < b.where; });
    auto kept = std::stable_partition(lineFindings_.begin(), lineFindings_.end(),
                                      [&](const Finding& f) { return f.where < limit; });
    findings.insert(findings.end(), std::make_move_iterator(lineFindings_.begin()), std::make_move_iterator(kept));
    lineFindings_.erase(lineFindings_.begin(), kept);
    // Bytes and positions are cut by the same amount, or later findings would point to the wrong
    // characters.
    lineBytes_.erase(0, end);
    linePositions_.erase(linePositions_.begin(), linePositions_.begin() + std::ptrdiff_t(end));
}

// Gives one finished output line, its line break included: position, kind, message.
std::string FormatFinding(std::string_view source, const Finding& finding)
{
    std::string line = text::FormatPosition(source, finding.where) + ": ";
    line += KindName(finding.kind);
    line += ": " + finding.message + '\n';
    return line;
}

} // namespace krlc::check
