// Writes a PO file byte for byte as gettext's tools (msgcat, msgmerge) write
// it, so that running one of them over our file changes nothing. Strings are
// split after each "\n" and wrapped at 79 columns where Unicode's line
// breaking rules allow a break, the way gettext wraps them.
#include "po/Po.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::po {

namespace {

constexpr int PageWidth = 79;

// Unicode line break classes, those the wrapping tells apart.
enum class LineBreak : std::uint8_t {
    BK, CR, LF, SP, OP, CL, CP, QU, GL, NS, EX, SY, IS, PR, PO, NU, AL, ID, IN, HY, BA, BB, B2, ZW, CM, WJ
};

struct CharInfo {
    char32_t first;
    LineBreak lineBreak;
    std::uint8_t columns;
};

constexpr CharInfo CharTable[] = {
#include "po/CharTable.inc"
};

CharInfo Lookup(char32_t c)
{
    const auto next = std::upper_bound(std::begin(CharTable), std::end(CharTable), c,
                                       [](char32_t value, const CharInfo& info) { return value < info.first; });
    return *(next - 1);
}

// Whether a line may break between two classes (no spaces between), or
// only when spaces stand between them, or never: Unicode's pair table.
enum class Pair { Direct, Indirect, Prohibited };

Pair PairBreak(LineBreak before, LineBreak after)
{
    using L = LineBreak;
    const auto is = [](L c, std::initializer_list<L> set) { return std::find(set.begin(), set.end(), c) != set.end(); };
    if (before == L::OP || is(after, {L::CL, L::CP, L::EX, L::IS, L::SY, L::WJ}))
        return Pair::Prohibited;
    if (before == L::QU && after == L::OP)
        return Pair::Prohibited;
    if ((before == L::CL || before == L::CP) && after == L::NS)
        return Pair::Prohibited;
    if (before == L::B2 && after == L::B2)
        return Pair::Prohibited;
    if (before == L::WJ || before == L::GL)
        return Pair::Indirect;
    if (after == L::GL)
        return is(before, {L::BA, L::HY}) ? Pair::Direct : Pair::Indirect;
    if (before == L::QU || after == L::QU)
        return Pair::Indirect;
    if (is(after, {L::BA, L::HY, L::NS}) || before == L::BB)
        return Pair::Indirect;
    if (after == L::IN)
        return Pair::Indirect;
    if ((before == L::AL && after == L::NU) || (before == L::NU && after == L::AL))
        return Pair::Indirect;
    if ((before == L::PR && after == L::ID) || (before == L::ID && after == L::PO))
        return Pair::Indirect;
    if ((is(before, {L::PR, L::PO}) && after == L::AL) || (before == L::AL && is(after, {L::PR, L::PO})))
        return Pair::Indirect;
    if ((is(before, {L::CL, L::CP, L::NU}) && is(after, {L::PO, L::PR})) ||
        (is(before, {L::PO, L::PR}) && is(after, {L::OP, L::NU})) ||
        (is(before, {L::HY, L::IS, L::NU, L::SY}) && after == L::NU))
        return Pair::Indirect;
    if (before == L::AL && after == L::AL)
        return Pair::Indirect;
    if ((is(before, {L::AL, L::NU}) && after == L::OP) || (before == L::CP && is(after, {L::AL, L::NU})))
        return Pair::Indirect;
    return Pair::Direct;
}

enum class Break : std::uint8_t { Undefined, Prohibited, Possible, Mandatory };

// One character of a string as written: a character of the text, or one
// of the two of an escape.
struct Cell {
    std::string_view bytes;
    LineBreak lineBreak;
    int columns;
    Break override;
};

constexpr std::string_view EscapedBytes = "\a\b\f\n\r\t\v";
constexpr std::string_view EscapeLetters = "abfnrtv";

std::vector<Cell> Cells(std::string_view text)
{
    std::vector<Cell> cells;
    cells.reserve(text.size() + 8);
    const auto escape = [&](std::string_view letter) {
        cells.push_back({"\\", LineBreak::PR, 1, Break::Undefined});
        cells.push_back({letter, Lookup(char32_t(letter[0])).lineBreak, 1, Break::Prohibited});
    };
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (const std::size_t i = EscapedBytes.find(c); i != std::string_view::npos && c != '\0') {
            escape(EscapeLetters.substr(i, 1));
            ++at;
            continue;
        }
        if (c == '\\' || c == '"') {
            escape(text.substr(at, 1));
            ++at;
            continue;
        }
        // A byte that starts no character stands for itself.
        text::Utf8Character decoded = text::DecodeUtf8At(text, at);
        if (decoded.length == 0)
            decoded = {std::uint8_t(c), 1};
        const std::size_t length = decoded.length;
        const CharInfo info = Lookup(decoded.character);
        cells.push_back({text.substr(at, length), info.lineBreak, info.columns, Break::Undefined});
        at += length;
    }
    return cells;
}

// Where a line may break before each cell, by Unicode's rules.
std::vector<Break> PossibleBreaks(const std::vector<Cell>& cells)
{
    using L = LineBreak;
    std::vector<Break> breaks(cells.size(), Break::Prohibited);
    L last = L::BK;
    bool space = false; // spaces since the last non-space
    for (std::size_t i = 0; i < cells.size(); ++i) {
        L c = cells[i].lineBreak;
        if (c == L::BK || c == L::CR || c == L::LF) {
            breaks[i] = Break::Mandatory;
            last = L::BK;
            space = false;
            continue;
        }
        if (c == L::SP) {
            breaks[i] = Break::Prohibited;
            space = true;
            continue;
        }
        if (c == L::ZW) {
            breaks[i] = Break::Prohibited;
            last = L::ZW;
            space = false;
            continue;
        }
        if (c == L::CM) {
            if (last == L::ZW) {
                breaks[i] = Break::Possible;
                last = L::ID;
                space = false;
                continue;
            }
            if (!space && last != L::BK) {
                breaks[i] = Break::Prohibited; // part of the character before it
                continue;
            }
            // After spaces (or first): a letter of its own, and a line may
            // break before it whatever stands before the spaces.
            breaks[i] = space && last != L::BK ? Break::Possible : Break::Prohibited;
            last = L::AL;
            space = false;
            continue;
        }
        if (last == L::BK)
            breaks[i] = Break::Prohibited;
        else if (last == L::ZW)
            breaks[i] = Break::Possible;
        else {
            switch (PairBreak(last, c)) {
            case Pair::Direct:
                breaks[i] = Break::Possible;
                break;
            case Pair::Indirect:
                breaks[i] = space && last != L::BK ? Break::Possible : Break::Prohibited;
                break;
            case Pair::Prohibited:
                breaks[i] = Break::Prohibited;
                break;
            }
        }
        last = c;
        space = false;
    }
    return breaks;
}

// Chooses the breaks that keep each line within `width` columns, starting at
// `startColumn`: a break is taken only where the next piece would not fit.
std::vector<Break> LineBreaks(const std::vector<Cell>& cells, int width, int startColumn)
{
    std::vector<Break> breaks = PossibleBreaks(cells);
    std::ptrdiff_t lastBreak = -1;
    int lastColumn = startColumn;
    int pieceWidth = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].override != Break::Undefined)
            breaks[i] = cells[i].override;
        if (breaks[i] == Break::Possible || breaks[i] == Break::Mandatory) {
            if (lastBreak >= 0 && lastColumn + pieceWidth > width) {
                breaks[std::size_t(lastBreak)] = Break::Possible;
                lastColumn = 0;
            }
        }
        if (breaks[i] == Break::Mandatory) {
            lastBreak = -1;
            lastColumn = 0;
            pieceWidth = 0;
            continue;
        }
        if (breaks[i] == Break::Possible) {
            lastBreak = std::ptrdiff_t(i);
            lastColumn += pieceWidth;
            pieceWidth = 0;
        }
        breaks[i] = Break::Prohibited;
        pieceWidth += cells[i].columns;
    }
    if (lastBreak >= 0 && lastColumn + pieceWidth > width)
        breaks[std::size_t(lastBreak)] = Break::Possible;
    return breaks;
}

// `name "value"`, split after each "\n" and wrapped.
void WriteString(std::string& out, std::string_view name, std::string_view value, bool wrap)
{
    // Most strings fit one line and need no escape: no character takes more
    // columns than it has bytes, so the byte count settles it.
    if (name.size() + 3 + value.size() <= std::size_t(PageWidth) &&
        value.find_first_of("\a\b\f\n\r\t\v\\\"") == std::string_view::npos) {
        out.append(name).append(" \"").append(value).append("\"\n");
        return;
    }
    bool firstLine = true;
    std::size_t start = 0;
    do {
        std::size_t end = value.find('\n', start);
        end = end == std::string_view::npos ? value.size() : end + 1;
        std::vector<Cell> cells = Cells(value.substr(start, end - start));
        if (end > start && value[end - 1] == '\n')
            cells[cells.size() - 2].override = Break::Prohibited; // the "\n" stays with the text before it

        // Every line keeps room for its quotes; the first holds `name "`.
        const int width = wrap ? PageWidth - 2 : 1 << 30;
        std::vector<Break> breaks;
        while (true) {
            const int startColumn = firstLine ? int(name.size()) + 1 : 0;
            breaks = LineBreaks(cells, width, startColumn);
            const bool breaksSomewhere = std::find(breaks.begin(), breaks.end(), Break::Possible) != breaks.end();
            if (firstLine && !cells.empty() && (end < value.size() || startColumn > width || breaksSomewhere)) {
                // A string that takes more than one line starts on the next.
                out.append(name).append(" \"\"\n");
                firstLine = false;
                continue;
            }
            break;
        }
        if (firstLine)
            out.append(name).append(" ");
        out.push_back('"');
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (breaks[i] == Break::Possible)
                out.append("\"\n\"");
            out.append(cells[i].bytes);
        }
        out.append("\"\n");
        firstLine = false;
        start = end;
    } while (start < value.size());
}

// One comment line per line of the text; "#" alone for an empty one.
void WriteComment(std::string& out, std::string_view mark, std::string_view text)
{
    while (true) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        out.append(mark);
        if (end > 0)
            out.append(" ").append(text.substr(0, end));
        out.push_back('\n');
        if (end == text.size())
            return;
        text.remove_prefix(end + 1);
    }
}

// White space between references; a CR too, which would otherwise end up
// before a line end and be read as part of it.
constexpr std::string_view ReferenceSeparators = " \t\r\f\v";

// References as gettext writes them: the file:line words of all "#:"
// lines, on as few lines as fit the page.
void WriteReferences(std::string& out, const std::vector<std::string>& references)
{
    std::vector<std::string_view> words;
    for (const std::string& line : references) {
        std::string_view rest = line;
        while (true) {
            const std::size_t start = rest.find_first_not_of(ReferenceSeparators);
            if (start == std::string_view::npos)
                break;
            rest.remove_prefix(start);
            const std::size_t end = std::min(rest.find_first_of(ReferenceSeparators), rest.size());
            words.push_back(rest.substr(0, end));
            rest.remove_prefix(end);
        }
    }
    if (words.empty())
        return;
    out.append("#:");
    std::size_t column = 2;
    for (const std::string_view word : words) {
        if (column > 2 && column + word.size() + 1 > std::size_t(PageWidth)) {
            out.append("\n#:");
            column = 2;
        }
        out.append(" ").append(word);
        column += word.size() + 1;
    }
    out.push_back('\n');
}

void WriteEntry(std::string& out, const PoEntry& entry)
{
    for (const std::string& comment : entry.translatorComments)
        WriteComment(out, "#", comment);
    for (const std::string& comment : entry.extractedComments)
        WriteComment(out, "#.", comment);
    WriteReferences(out, entry.references);
    // As in gettext, an entry without a translation is not fuzzy.
    const bool dropFuzzy = entry.translation.text.empty() && !entry.IsHeader();
    bool first = true;
    for (const std::string& flag : entry.flags) {
        if (dropFuzzy && flag == "fuzzy")
            continue;
        out.append(first ? "#, " : ", ").append(flag);
        first = false;
    }
    if (!first)
        out.push_back('\n');
    const bool wrap = !entry.HasFlag("no-wrap");
    if (entry.context)
        WriteString(out, "msgctxt", entry.context->text, wrap);
    WriteString(out, "msgid", entry.id.text, wrap);
    WriteString(out, "msgstr", entry.translation.text, wrap);
}

} // namespace

std::string WritePo(const PoFile& file)
{
    std::string out;
    std::size_t text = 0;
    for (const PoEntry& entry : file.entries)
        text += entry.id.text.size() + entry.translation.text.size() + (entry.context ? entry.context->text.size() : 0);
    out.reserve(text + text / 8 + 64 * file.entries.size());
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
        if (i > 0)
            out.push_back('\n');
        WriteEntry(out, file.entries[i]);
    }
    return out;
}

} // namespace krlc::po
