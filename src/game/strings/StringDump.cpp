/*
 * Writes string blocks as a text dump, one string a line, and reads such a dump back with a line
 * and column for each error. DumpReader takes a line at a time and carries the state of the
 * current block between lines. ReadStringDump runs it over a whole text, while DumpLineReader
 * feeds it single lines and hands each string on at once. Wrong counts show only when a block or
 * the dump ends, so Finish has to follow the last line. AppendEscaped and Unescape are each
 * other's reverse and must change together.
 */
#include "StringDump.h"

#include "i18n/Translate.h"

#include "text/Hex.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace krlc::game {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return text::HexDigitValue(c) >= 0; }

// Whether `text` holds "x" and two hex digits at `at`: after a backslash, a
// byte written \xHH.
bool IsHexEscapeAt(std::string_view text, std::size_t at)
{
    // `at` is the place of the 'x', and both digits must lie inside the text: "\x4" at the end of
    // a line is no escape.
    return at + 2 < text.size() && text[at] == 'x' && IsHexDigit(text[at + 1]) && IsHexDigit(text[at + 2]);
}

bool IsAlphanumeric(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsBlank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The character an escape stands for, or 0 when `c` after a backslash is no escape.
char Unescaped(char c)
{
    switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case '\\': return '\\';
    default: return 0;
    }
}

// Whether a backslash written before byte `next` of a string would join what
// `next` is written as into an escape.
bool StartsEscapeAfterBackslash(char next)
{
    // A backslash before a line break would be written as "\" and "\n", together "\\n", and read
    // back as a backslash and the letter n.
    return Unescaped(next) != 0 || next == '\n' || next == '\r' || next == '\t';
}

// Undoes AppendEscaped. The callbacks get the index the byte is about to have in the result, so
// the indexes come in ascending order, which the binary search in PositionOf relies on. A
// backslash that starts no known escape stays as it is, so the game's "\m" needs no doubling.
template <class OnEscape, class OnKept>
std::string Unescape(std::string_view text, OnEscape&& onEscape, OnKept&& onKept)
{
    std::string string;
    string.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            if (const char c = Unescaped(text[i + 1])) {
                onEscape(string.size());
                string.push_back(c);
                ++i;
                continue;
            }
            if (IsHexEscapeAt(text, i + 1)) {
                onKept(string.size());
                // For "\x41" the digits stand at i + 2 and i + 3: 4 shifted left by 4, or 1, gives
                // 0x41. Adding 3 here and 1 in the loop passes the four characters.
                string.push_back(char(text::HexDigitValue(text[i + 2]) << 4 | text::HexDigitValue(text[i + 3])));
                i += 3;
                continue;
            }
        }
        string.push_back(text[i]);
    }
    return string;
}

// A line of the dump, cut into what it says, with the columns of its parts.
class LineScanner {
public:
    explicit LineScanner(std::string_view line) : line_(line) {}

    // Columns count bytes from 1.
    std::size_t Column() const { return at_ + 1; }
    bool AtEnd() const { return at_ == line_.size(); }
    std::string_view Rest() const { return line_.substr(at_); }

    // Moves on only when the word is there, so a caller can ignore the result for an optional
    // word.
    bool Skip(std::string_view word)
    {
        if (line_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    void SkipSpaces()
    {
        while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t'))
            ++at_;
    }

    // Up to `maxDigits` digits of `base`; nothing when there are none, more,
    // or a letter right after them.
    std::optional<std::uint32_t> Number(int base, std::size_t maxDigits)
    {
        std::size_t end = at_;
        while (end < line_.size() && (base == 16 ? IsHexDigit(line_[end]) : IsDigit(line_[end])))
            ++end;
        // The whole row of digits is measured before it is judged: with a limit of 5, "123456" is
        // refused, not cut to 12345. On refusal the position stays, so Column still points at the
        // number's start.
        if (end == at_ || end - at_ > maxDigits || (end < line_.size() && IsAlphanumeric(line_[end])))
            return std::nullopt;
        std::uint32_t value = 0;
        // Cannot fail here: the digits are already checked, and the callers' limits of five
        // decimal or four hex digits fit in 32 bits.
        std::from_chars(line_.data() + at_, line_.data() + end, value, base);
        at_ = end;
        return value;
    }

private:
    std::string_view line_;
    std::size_t at_ = 0;
};

// Walks the string and `kept` side by side in one pass, so the indexes must ascend without
// repeats; one that is out of order or doubled would hold up those after it.
void AppendEscaped(std::string& text, std::string_view string, std::span<const std::uint32_t> kept)
{
    auto nextKept = kept.begin();
    for (std::size_t i = 0; i < string.size(); ++i) {
        const char c = string[i];
        // Tested before the character itself, so that a kept line break is written \x0A and not
        // \n, and reads back as kept.
        if (nextKept != kept.end() && *nextKept == i) {
            ++nextKept;
            text += text::HexEscape(std::uint8_t(c));
            continue;
        }
        switch (c) {
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        // A kept byte next is written as \xHH, and a single backslash before it would read back as
        // an escaped backslash and plain "xHH".
        case '\\':
            // Doubled only where it would otherwise start an escape with what follows.
            text += i + 1 < string.size() &&
                            (StartsEscapeAfterBackslash(string[i + 1]) || IsHexEscapeAt(string, i + 1) ||
                             (nextKept != kept.end() && *nextKept == i + 1))
                        ? "\\\\"
                        : "\\";
            break;
        default: text.push_back(c);
        }
    }
}

} // namespace

// Holds the state of one dump and serves for one only. Lines go to ReadLine in order, then Finish
// is called; Read does both for a whole text. Faults in a line do not stop the reading, so one run
// can report many.
class DumpReader {
public:
    DumpReadResult Read(std::string_view text)
    {
        std::uint64_t lineNumber = 0;
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            // The last line may lack its line break, and a line break at the very end adds no
            // empty line.
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            ++lineNumber;
            ReadLine(lineNumber, line);
        }
        Finish();
        // A count error points back to a block line or the header but is found later, so it joins
        // the others here and the sort puts it in its place.
        result_.errors.insert(result_.errors.end(), std::make_move_iterator(countErrors_.begin()),
                              std::make_move_iterator(countErrors_.end()));
        std::stable_sort(result_.errors.begin(), result_.errors.end(),
                         [](const auto& a, const auto& b) { return a.where < b.where; });
        return std::move(result_);
    }

    void Finish()
    {
        // Comes first so that the last block's count is checked too; no further block line will do
        // it.
        EndBlock();
        // Compares with the blocks whose lines were accepted; a faulty block line adds none.
        if (header_ && header_->count != result_.file.blocks.size())
            countErrors_.push_back({header_->countAt,
                                    i18n::Fill(i18n::Tr("the header says %1 string blocks, the dump has %2"),
                                               {std::to_string(header_->count),
                                                std::to_string(result_.file.blocks.size())})});
    }

    // Judges a text by its first line: a header or a block line without fault. It changes the
    // reader's state, so it wants a fresh reader.
    bool IsStartLine(std::string_view line)
    {
        line_ = 1;
        if (!line.starts_with("block:"))
            return ReadHeader(line);
        ReadBlockLine(line);
        return result_.errors.empty();
    }

    // Line by line: each string goes to `string_` instead of the file, and
    // the count faults, found after the lines they are about, to countErrors_.
    bool keepStrings_ = true;
    // Filled by ReadString when keepStrings_ is false. The caller must empty it after each line,
    // or the next line would seem to hold this string again.
    std::optional<std::pair<std::string, DumpStringSource>> string_;
    std::vector<DumpError> countErrors_;
    void ReadLine(std::uint64_t lineNumber, std::string_view line)
    {
        if (IsBlank(line))
            return;
        // Set before the line is read, since At builds the error positions from it.
        line_ = lineNumber;
        // The first characters decide the kind of line. A header is accepted once, and only before
        // the first block line, whether or not that block line was good.
        if (IsDigit(line.front()))
            ReadString(line);
        else if (line.starts_with("block:"))
            ReadBlockLine(line);
        else if (!sawBlock_ && !header_ && ReadHeader(line))
            return;
        else
            Error(At(1), i18n::Tr("expected 'block: XXXX; N strings.' or 'N: text'"));
    }

    DumpReadResult result_;
    // The number of the string read last.
    std::size_t LastNumber() const noexcept { return expected_ - 1; }

private:
    // A count and where it stands, so that a mismatch found lines later can point at the number.
    struct Counted {
        std::size_t count;
        text::TextPosition countAt;
    };

    void Error(text::TextPosition where, std::string message)
    {
        result_.errors.push_back({where, std::move(message)});
    }

    text::TextPosition At(std::size_t column) const { return {line_, column}; }

    // "strings.pak: 122 string blocks." (any file name before the colon)
    bool ReadHeader(std::string_view line)
    {
        const std::size_t colon = line.find(": ");
        if (colon == std::string_view::npos || colon == 0)
            return false;
        LineScanner scan(line.substr(colon + 2));
        // In "strings.pak: 122 string blocks." the colon has index 11 and the number index 13,
        // which is column 14.
        const std::size_t countColumn = colon + 3;
        const auto count = scan.Number(10, 5);
        if (!count || !(scan.Skip(" string block")))
            return false;
        // The plural and the full stop may be missing, so "1 string block" passes as well.
        scan.Skip("s");
        scan.Skip(".");
        scan.SkipSpaces();
        if (!scan.AtEnd())
            return false;
        header_ = Counted{*count, At(countColumn)};
        return true;
    }

    // "block: 0001; 512 strings."
    void ReadBlockLine(std::string_view line)
    {
        // Closes the previous block even when this line proves faulty, and leaves inBlock_ false
        // until the last check below has passed.
        EndBlock();
        // Until the line proves good, the strings after it are checked for
        // order but kept nowhere, so that one fault gives one message.
        sawBlock_ = true;
        expected_ = 0;
        LineScanner scan(line);
        scan.Skip("block:");
        scan.SkipSpaces();
        const text::TextPosition idAt = At(scan.Column());
        // At most four hex digits, so the id fits 16 bits and the 65536 entries of seenIds_.
        const auto id = scan.Number(16, 4);
        if (!id) {
            Error(idAt, i18n::Tr("expected a block id of up to four hex digits"));
            return;
        }
        scan.SkipSpaces();
        if (!scan.Skip(";")) {
            Error(At(scan.Column()), i18n::Tr("expected ';' after the block id"));
            return;
        }
        scan.SkipSpaces();
        const text::TextPosition countAt = At(scan.Column());
        const auto count = scan.Number(10, 5);
        if (!count) {
            Error(countAt, i18n::Tr("expected the block's string count"));
            return;
        }
        scan.SkipSpaces();
        if (!scan.Skip("string")) {
            Error(At(scan.Column()), i18n::Tr("expected 'strings.' after the count"));
            return;
        }
        scan.Skip("s");
        scan.Skip(".");
        scan.SkipSpaces();
        if (!scan.AtEnd()) {
            Error(At(scan.Column()), i18n::Tr("unexpected text after the block line"));
            return;
        }
        if (seenIds_[*id]) {
            Error(idAt, i18n::Fill(i18n::Tr("block %1 comes a second time"), {BlockIdText(std::uint16_t(*id))}));
            return;
        }
        seenIds_[*id] = true;
        // Blocks, block lines and sources grow together, so one index fits the three of them, and
        // ReadString can add to the last block and the last sources.
        result_.file.blocks.push_back({std::uint16_t(*id), {}});
        result_.blockLines.push_back(At(1));
        result_.sources.emplace_back();
        declared_ = Counted{*count, countAt};
        blockStrings_ = 0;
        inBlock_ = true;
        numberingFault_ = false;
    }

    // Clears inBlock_, so that a second call for the same block does nothing.
    void EndBlock()
    {
        if (!inBlock_)
            return;
        inBlock_ = false;
        // The counter, not the size of the block's list, which stays empty when strings are handed
        // on line by line.
        const std::size_t has = blockStrings_;
        // After a numbering fault the count would only repeat it.
        if (declared_.count != has && !numberingFault_)
            countErrors_.push_back({declared_.countAt,
                                    i18n::Fill(i18n::Tr("the block line says %1 strings, the block has %2"),
                                               {std::to_string(declared_.count), std::to_string(has)})});
    }

    // "17: text"
    void ReadString(std::string_view line)
    {
        LineScanner scan(line);
        const auto number = scan.Number(10, 5);
        if (!number || !scan.Skip(":")) {
            Error(At(1), i18n::Tr("expected 'N: text' with a string number of up to five digits"));
            // The string is lost to the block, so its count would be wrong for the same reason.
            numberingFault_ = true;
            return;
        }
        // One space belongs to the dump's form; further spaces are the string's own.
        scan.Skip(" ");
        if (!sawBlock_) {
            Error(At(1), i18n::Tr("a string before the first block line"));
            return;
        }
        // With 5 expected, a 7 is reported as skipping 5 but is still taken, and 8 is expected
        // next, so one gap gives one message. A 3 is reported and dropped, and 5 stays expected.
        if (*number != expected_) {
            numberingFault_ = true;
            Error(At(1), *number < expected_
                             ? i18n::Fill(i18n::Tr("string %1 comes after string %2 (out of order or twice)"),
                                          {std::to_string(*number), std::to_string(expected_ - 1)})
                             : i18n::Fill(i18n::Tr("string %1 skips string %2"),
                                          {std::to_string(*number), std::to_string(expected_)}));
            if (*number < expected_)
                return;
        }
        expected_ = *number + 1;
        // The block line was faulty: the numbers are still checked, the text is not kept.
        if (!inBlock_)
            return;

        // The scanner stands at the first character of the string, the point from which PositionOf
        // counts.
        DumpStringSource source{At(scan.Column()), {}, {}};
        std::string string = Unescape(
            scan.Rest(), [&](std::size_t index) { source.escapedBytes.push_back(std::uint32_t(index)); },
            [&](std::size_t index) { source.keptBytes.push_back(std::uint32_t(index)); });
        ++blockStrings_;
        if (!keepStrings_) {
            string_.emplace(std::move(string), std::move(source));
            return;
        }
        result_.file.blocks.back().strings.push_back(std::move(string));
        result_.sources.back().push_back(std::move(source));
    }

    std::size_t blockStrings_ = 0;
    std::uint64_t line_ = 0;
    std::optional<Counted> header_;
    bool sawBlock_ = false;
    // True from a good block line until EndBlock; while it is true, the last block of the result
    // is the current one.
    bool inBlock_ = false;
    // Set by an unreadable, skipped or repeated number; it silences the count check of the current
    // block.
    bool numberingFault_ = false;
    Counted declared_{0, {}};
    // The number the next string should have; each block line sets it back to 0.
    std::uint32_t expected_ = 0;
    std::vector<bool> seenIds_ = std::vector<bool>(65536, false);
};

DumpLineReader::DumpLineReader() : reader_(std::make_unique<DumpReader>())
{
    reader_->keepStrings_ = false;
}

// Defined here because unique_ptr needs the full DumpReader to delete it.
DumpLineReader::~DumpLineReader() = default;

// Passes one line to the reader and takes out what it produced, so that nothing is reported twice.
// Wrong counts are not among the errors; they wait for Finish.
DumpLineReader::Line DumpLineReader::ReadLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    reader_->ReadLine(++lineNumber_, line);
    Line read;
    read.errors = std::move(reader_->result_.errors);
    reader_->result_.errors.clear();
    // A string is handed over only inside an accepted block, so there is a last block to take the
    // id from, and LastNumber is this string's number.
    if (reader_->string_) {
        read.string = std::move(reader_->string_->first);
        read.source = std::move(reader_->string_->second);
        reader_->string_.reset();
        read.block = reader_->result_.file.blocks.back().id;
        read.number = reader_->LastNumber();
    }
    return read;
}

// Gives the count errors alone, since ReadLine has already returned the others. To be called once,
// after the last line.
std::vector<DumpError> DumpLineReader::Finish()
{
    reader_->Finish();
    std::vector<DumpError> errors = std::move(reader_->countErrors_);
    std::stable_sort(errors.begin(), errors.end(), [](const auto& a, const auto& b) { return a.where < b.where; });
    return errors;
}

// Adds to the index what the escapes before it take up: one more column for \n and its like, three
// for \xHH. Take text from column 4 reading a\n\x41b: the b has index 3, with one escape and one
// kept byte before it, so its column is 4 + 3 + 1 + 3 = 11. An escaped byte itself gets the column
// of its backslash.
text::TextPosition DumpStringSource::PositionOf(std::size_t index) const
{
    const auto escapesBefore = std::size_t(
        std::lower_bound(escapedBytes.begin(), escapedBytes.end(), index) - escapedBytes.begin());
    const auto keptBefore =
        std::size_t(std::lower_bound(keptBytes.begin(), keptBytes.end(), index) - keptBytes.begin());
    return {start.line, start.column + index + escapesBefore + 3 * keptBefore}; // \xHH takes four
}

std::string EscapeDumpText(std::string_view string, std::span<const std::uint32_t> kept)
{
    std::string text;
    // A guess at the escapes plus the exact 3 extra characters of each kept byte; the string grows
    // if it falls short.
    text.reserve(string.size() + string.size() / 16 + 3 * kept.size());
    AppendEscaped(text, string, kept);
    return text;
}

std::string UnescapeDumpText(std::string_view text)
{
    // Bytes written \xHH come back as plain bytes; which ones they were is not passed on.
    return Unescape(text, [](std::size_t) {}, [](std::size_t) {});
}

DumpReadResult ReadStringDump(std::string_view text)
{
    return DumpReader().Read(text);
}

bool IsDumpStartLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return DumpReader().IsStartLine(line);
}

std::string WriteStringDump(const StringFile& file, const DumpKeptBytes& kept)
{
    std::string text = StringDumpHeader(file.blocks.size());
    std::size_t size = text.size();
    // An estimate to spare reallocations: 10 a string for its number, colon, space and line break,
    // with room for escapes and block lines added below.
    for (const StringBlock& block : file.blocks)
        for (const std::string& string : block.strings)
            size += string.size() + 10;
    text.reserve(size + size / 32 + 40 * file.blocks.size());
    // `kept` may be shorter than the list of blocks; those beyond it have no kept bytes.
    // AppendDumpBlock treats its strings the same way.
    for (std::size_t b = 0; b < file.blocks.size(); ++b)
        AppendDumpBlock(text, file.blocks[b], b < kept.size() ? std::span(kept[b]) : DumpKeptInBlock());
    return text;
}

std::string StringDumpHeader(std::size_t blockCount)
{
    return "strings.pak: " + std::to_string(blockCount) + " string blocks.\n";
}

void AppendDumpBlock(std::string& text, const StringBlock& block, DumpKeptInBlock kept)
{
    // The empty line before each block is for the eye; the reader skips it.
    text += "\nblock: " + BlockIdText(block.id) + "; " + std::to_string(block.strings.size()) + " strings.\n";
    char line[64];
    for (std::size_t number = 0; number < block.strings.size(); ++number) {
        // Numbers run from 0 without gaps, as ReadString expects. Even a 20-digit number with ": "
        // and the closing 0 fits the 64 bytes, so nothing is cut.
        const int length = std::snprintf(line, sizeof line, "%zu: ", number);
        text.append(line, std::size_t(length));
        AppendEscaped(text, block.strings[number],
                      number < kept.size() ? std::span(kept[number]) : std::span<const std::uint32_t>());
        text += '\n';
    }
}

} // namespace krlc::game
