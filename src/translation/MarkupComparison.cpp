/*
 * Compares the codes and line breaks of an English text with those of its translation, and tells
 * where markup stands in a UTF-8 text. Game markup is searched for in a Windows-1251 copy, and the
 * places found are mapped back to UTF-8 bytes through the copy's offset table. Printf directives
 * are compared separately, by the arguments they take, directly in UTF-8. The functions share no
 * state and report differences without changing the texts.
 */
#include "translation/MarkupComparison.h"

#include "i18n/Translate.h"

#include "translation/CatalogueText.h"

#include "game/strings/Markup.h"
#include "text/CharacterNames.h"

#include <algorithm>
#include <map>

namespace krlc::translation {
namespace {

// Where one text begins or ends with a line break and the other does not.
std::vector<const char*> LineBreakTexts(std::string_view english, std::string_view translation)
{
    // The messages are only marked with N_ and returned in English, so that CompareMarkup can
    // translate them for display while LineBreakDifferences keeps them as they are.
    std::vector<const char*> differences;
    if (english.empty())
        return differences;
    // An empty text counts as having no line break, which also keeps front() and back() from being
    // called on it. A text that is a single line break has one at both ends, so "\n" against "a"
    // gives two differences.
    const auto ends = [](std::string_view text, bool atStart) {
        return !text.empty() && (atStart ? text.front() : text.back()) == '\n';
    };
    for (const bool atStart : {true, false}) {
        if (ends(english, atStart) == ends(translation, atStart))
            continue;
        if (atStart)
            differences.push_back(ends(english, atStart)
                                      ? i18n::N_("the English begins with a line break and the translation does not")
                                      : i18n::N_("the translation begins with a line break and the English does not"));
        else
            differences.push_back(ends(english, atStart)
                                      ? i18n::N_("the English ends with a line break and the translation does not")
                                      : i18n::N_("the translation ends with a line break and the English does not"));
    }
    return differences;
}

// The game's codes in a Windows-1251 text: the scroll escapes and substitutions.
std::vector<game::MarkupPiece> Codes(std::string_view text)
{
    // Other kinds of piece are dropped, line breaks among them: a translation may break its lines
    // elsewhere, and only the two ends are compared, by LineBreakTexts.
    std::vector<game::MarkupPiece> codes = game::FindMarkup(text);
    std::erase_if(codes, [](const game::MarkupPiece& piece) {
        return piece.kind != game::MarkupKind::ScrollEscape && piece.kind != game::MarkupKind::Substitution;
    });
    return codes;
}

} // namespace

// Matches codes as a multiset, so their order is free but their number counts. Added codes come
// first, in the order of the translation, then the missing ones, then the line breaks at the ends.
std::vector<MarkupDifference> CompareMarkup(std::string_view english, std::string_view translation)
{
    std::vector<MarkupDifference> differences;
    const auto ignore = [](char32_t, std::size_t) {};
    const Cp1251Text original = ToCp1251(english, ignore);
    const Cp1251Text translated = ToCp1251(translation, ignore);

    // An English text with @GS8 twice and \m once starts as {@GS8: 2, \m: 1}; a translation with
    // one of each leaves @GS8 at 1, which gives one message about a missing code.
    std::map<std::string, std::size_t> unmatched; // the English codes not yet found in the translation
    for (const game::MarkupPiece& code : Codes(original.bytes))
        ++unmatched[original.bytes.substr(code.offset, code.length)];
    for (const game::MarkupPiece& code : Codes(translated.bytes)) {
        const std::string text = translated.bytes.substr(code.offset, code.length);
        // A letter after a backslash (\н) is the checker's finding already.
        if (std::any_of(text.begin(), text.end(), [](char c) { return std::uint8_t(c) >= 0x80; }))
            continue;
        const auto found = unmatched.find(text);
        // A code used up stays in the map with count 0, because the message below depends on it:
        // if the English has \m once and the translation twice, the second finds 0 and is reported
        // as "fewer times", not as a code the English lacks.
        if (found != unmatched.end() && found->second > 0) {
            --found->second;
            continue;
        }
        // The code was found at a Windows-1251 byte, but the caller needs the UTF-8 one: in "Да
        // \m" it stands at byte 3 of the first and byte 5 of the second, as each Cyrillic letter
        // takes two bytes in UTF-8.
        differences.push_back({translated.utf8Offsets[code.offset],
                               i18n::Fill(found == unmatched.end()
                                              ? i18n::Tr("the translation has the code %1, which its English lacks")
                                              : i18n::Tr("the translation has the code %1, which its English has "
                                                         "fewer times"),
                                          {text::QuoteWindows1251(text)})});
    }
    // What is still counted was not matched. A missing code has no place in the translation, hence
    // no offset, and one missing twice is reported twice.
    for (const auto& [code, count] : unmatched)
        for (std::size_t i = 0; i < count; ++i)
            differences.push_back({std::nullopt, i18n::Fill(i18n::Tr("the translation lacks the code %1 of its English"),
                                                            {text::QuoteWindows1251(code)})});

    for (const char* message : LineBreakTexts(english, translation))
        differences.push_back({std::nullopt, i18n::Tr(message)});
    return differences;
}

std::vector<std::string> LineBreakDifferences(std::string_view english, std::string_view translation)
{
    // In English: the catalogue's comments keep them.
    const std::vector<const char*> texts = LineBreakTexts(english, translation);
    return {texts.begin(), texts.end()};
}

std::vector<std::pair<std::size_t, std::size_t>> MarkupRanges(std::string_view utf8, game::MarkupSyntax syntax)
{
    const Cp1251Text text = ToCp1251(utf8, [](char32_t, std::size_t) {});
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (const game::MarkupPiece& piece : game::FindMarkup(text.bytes, syntax)) {
        // A line break is a piece of markup to FindMarkup but not a code to mark in the text.
        if (piece.kind == game::MarkupKind::LineBreak)
            continue;
        // A piece that ends the text may have no following byte in the offset table, so the text's
        // own length closes the range: "Да \m" gives [5, 7).
        const std::size_t end = piece.offset + piece.length;
        ranges.emplace_back(text.utf8Offsets[piece.offset],
                            end < text.utf8Offsets.size() ? text.utf8Offsets[end] : utf8.size());
    }
    return ranges;
}

namespace {

// The directives of a text and what each takes from the arguments: a '*'
// an int, then its conversion by its size and kind (%d and %i are one, %o,
// %u, %x and %X another).
struct Directives {
    // The directives as they stand in the text, separated by spaces, for the message only.
    std::string written;
    // What is compared. The order matters, since printf takes its arguments by position.
    std::vector<std::string> arguments;
};

Directives PrintfDirectivesOf(std::string_view utf8)
{
    Directives directives;
    for (const game::MarkupPiece& piece : game::FindMarkup(utf8, game::MarkupSyntax::Program)) {
        if (piece.kind != game::MarkupKind::PrintfDirective)
            continue;
        const std::string_view directive = utf8.substr(piece.offset, piece.length);
        directives.written += (directives.written.empty() ? "" : " ") + std::string(directive);
        // Takes no argument, so adding or dropping a %% makes no difference, though it is still
        // listed in `written`.
        if (directive == "%%")
            continue;
        // The part between the '%' and the conversion letter. Each '*' takes its int before the
        // value itself, so "%-*ld" gives "int", then "lsigned".
        for (const char c : directive.substr(1, directive.size() - 2))
            if (c == '*')
                directives.arguments.emplace_back("int");
        // Only size letters are collected; flags, width and precision digits change the look and
        // not the argument, so %5d equals %d while %ld does not.
        std::string size;
        for (const char c : directive.substr(1, directive.size() - 2))
            if (std::string_view("hlLjztNF").find(c) != std::string_view::npos)
                size += c;
        const char conversion = directive.back();
        const std::string_view kind = conversion == 'd' || conversion == 'i'    ? "signed"
                                      : std::string_view("ouxX").find(conversion) != std::string_view::npos ? "unsigned"
                                      : std::string_view("eEfgG").find(conversion) != std::string_view::npos ? "double"
                                                                                   : std::string_view(&conversion, 1);
        // Copied into a string here because for other conversions, such as %s, `kind` views the
        // local `conversion`, which ends with this iteration.
        directives.arguments.push_back(size + std::string(kind));
    }
    return directives;
}

} // namespace

// Gives nothing when both texts take the same arguments in the same order. "%5d" and "%i" agree,
// both being "signed"; "%s %d" and "%d %s" do not, and the result then holds the directives of
// both as written.
std::optional<PrintfDifference> ComparePrintfDirectives(std::string_view english, std::string_view translation)
{
    // Only ASCII makes a directive, the same in UTF-8 as in the program's bytes.
    const Directives original = PrintfDirectivesOf(english);
    const Directives translated = PrintfDirectivesOf(translation);
    if (original.arguments == translated.arguments)
        return std::nullopt;
    return PrintfDifference{original.written, translated.written};
}

} // namespace krlc::translation
