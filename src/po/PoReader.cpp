// Reads a PO file the way gettext's own reader does: a stream of tokens
// (comments to the end of their line, keywords, quoted strings) that makes
// entries of comments, msgctxt, msgid and msgstr. Where gettext would take
// something this program could not write back faithfully (plural forms, NUL
// bytes, text that is not UTF-8, another charset), the reader refuses it.
#include "po/Po.h"

#include "i18n/Translate.h"

#include "text/Hex.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace krlc::po {

bool PoEntry::HasFlag(std::string_view flag) const
{
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

namespace {

using i18n::Fill;
using i18n::Tr;

// Plain range tests give the same answer in every locale and for bytes above 0x7F, which
// std::isalpha does not take as a negative char.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsOctal(char c) { return c >= '0' && c <= '7'; }
bool IsHex(char c) { return text::HexDigitValue(c) >= 0; }

// Changes A to Z only and keeps the length, so an offset found in the lowered copy is also good in
// the original; CheckCharset relies on that.
std::string ToLowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

// Thrown by Reader::Fail and caught in ReadPo, so the reading methods return no error codes and
// the first fault ends the read.
struct Failure {
    PoError error;
};

// Makes one pass over the bytes. pending_ collects the entry being read, state_ tells which
// keyword it has reached, and FinishEntry moves it to file_ once something after its msgstr shows
// that it is complete.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes)
    {
        // Room for every entry at once (one msgstr each): moving thousands of
        // entries as the list grows costs more than counting them.
        std::size_t entries = 1;
        // An entry is stored only after a msgstr keyword, so this count is never too small; the
        // word inside a comment or a string merely reserves a little more.
        for (std::size_t at = bytes.find("msgstr"); at != std::string_view::npos; at = bytes.find("msgstr", at + 6))
            ++entries;
        file_.entries.reserve(entries);
    }

    // To be called once for a Reader, since it moves file_ out. The two checks at the end need the
    // complete list of entries.
    PoFile Read()
    {
        if (bytes_.substr(0, 3) == "\xEF\xBB\xBF")
            Fail(Here(), Tr("the file starts with a byte order mark, which gettext's tools refuse"));
        while (true) {
            SkipSpace();
            if (AtEnd())
                break;
            const char c = Peek();
            if (c == '#')
                ReadComment();
            else if (c == '"')
                ReadStringPiece();
            else if (IsAsciiLetter(c) || c == '_')
                ReadKeyword();
            else
                Fail(Here(), Tr("unexpected character: a keyword, a string or a comment was expected"));
        }
        if (state_ == State::AfterContext || state_ == State::AfterId)
            Fail(MissingPlace(), Tr("msgstr is missing after msgid"));
        // Nothing follows the last entry to close it, so it is stored here. Comments after the
        // last entry leave the state Idle and are dropped.
        FinishEntry();
        CheckDuplicates();
        CheckCharset();
        return std::move(file_);
    }

private:
    // Idle means that no keyword of the pending entry was read yet, though comments may be waiting
    // in pending_. AfterTranslation lasts until the next comment, keyword or the end of the file,
    // because more pieces of the msgstr may follow.
    enum class State { Idle, AfterContext, AfterId, AfterTranslation };

    // --- Characters -------------------------------------------------------

    bool AtEnd() const { return at_ >= bytes_.size(); }
    // Gives NUL past the end, so that looking ahead needs no bounds check. A real NUL byte looks
    // the same; AtEnd tells them apart.
    char Peek(std::size_t ahead = 0) const
    {
        return at_ + ahead < bytes_.size() ? bytes_[at_ + ahead] : '\0';
    }
    text::TextPosition Here() const { return {line_, column_}; }

    [[noreturn]] static void Fail(text::TextPosition where, std::string message)
    {
        throw Failure{PoError{where, std::move(message)}};
    }

    // Steps over one character (validated as UTF-8); returns its bytes.
    std::string_view Advance()
    {
        const char c = bytes_[at_];
        // LF alone starts a new line; a CR takes a column like any other character.
        if (c == '\n') {
            ++at_;
            ++line_;
            column_ = 1;
            return bytes_.substr(at_ - 1, 1);
        }
        const std::size_t length = text::Utf8SequenceLength(bytes_, at_);
        if (length == 0) {
            FailForDeclaredCharset(); // a catalogue msgconv made in another charset says so
            Fail(Here(), Tr("the text is not UTF-8"));
        }
        // NUL is well-formed UTF-8, so it needs a test of its own.
        if (c == '\0')
            Fail(Here(), Tr("a NUL byte in the file"));
        at_ += length;
        ++column_;
        return bytes_.substr(at_ - length, length);
    }

    // gettext joins a line ending in a backslash with the next one.
    bool AtContinuation() const { return Peek() == '\\' && Peek(1) == '\n'; }
    // Call it only after AtContinuation: it steps over two bytes, the backslash and the LF,
    // without looking at them.
    void SkipContinuation()
    {
        at_ += 2;
        ++line_;
        column_ = 1;
    }

    // Between tokens, a backslash at the end of a line counts as white space. Any other backslash
    // stops the loop and is left to the caller to refuse.
    void SkipSpace()
    {
        while (!AtEnd()) {
            const char c = Peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\n')
                Advance();
            else if (AtContinuation())
                SkipContinuation();
            else
                break;
        }
    }

    // The rest of the line, without its line end; the line end is consumed.
    std::string_view RestOfLine()
    {
        // Goes through Advance instead of searching for the LF, so that comments too are checked
        // for UTF-8 and NUL.
        const std::size_t start = at_;
        while (!AtEnd() && Peek() != '\n')
            Advance();
        std::string_view text = bytes_.substr(start, at_ - start);
        if (!AtEnd())
            Advance();
        // Takes the CR of a CRLF line end off the text, and any further ones before it.
        while (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        return text;
    }

    // --- Tokens -------------------------------------------------------------

    void ReadComment()
    {
        const text::TextPosition place = Here();
        // For a bare "#" this is the line end, or NUL at the end of the file; both go to the
        // default case and give an empty translator comment.
        const char kind = Peek(1);
        if (kind == '~') {
            // An obsolete entry: none of the game's strings. The comments
            // above it are its own.
            RestOfLine();
            if (state_ == State::AfterContext || state_ == State::AfterId)
                Fail(place, Tr("a comment inside an entry: msgstr was expected"));
            // After a msgstr this stores the entry above. In Idle it does nothing, and the reset
            // on the next line is what drops the comments collected so far.
            FinishEntry();
            pending_ = PoEntry{};
            return;
        }
        if (state_ == State::AfterContext || state_ == State::AfterId)
            Fail(place, Tr("a comment inside an entry: msgstr was expected"));
        // A comment after a msgstr belongs to the next entry, so the one before is closed first.
        // In Idle this returns at once and the comments add up in pending_.
        FinishEntry();
        // A line of 0 means not set yet: the first comment of the entry gives its line, and
        // StartEntry sets it only for an entry without comments.
        if (pending_.line == 0)
            pending_.line = place.line;
        Advance(); // '#'
        const bool marked = kind == '.' || kind == ':' || kind == ',' || kind == '|';
        if (marked)
            Advance();
        std::string_view text = RestOfLine();
        // References and flags lose all their leading blanks. Translator and extracted comments
        // lose one space at most, which keeps their indentation: "#.   x" is stored as "  x".
        if (kind == ':' || kind == ',' || kind == '|') {
            while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
                text.remove_prefix(1);
        } else if (!text.empty() && text.front() == ' ') {
            text.remove_prefix(1);
        }
        switch (kind) {
        case '.':
            pending_.extractedComments.emplace_back(text);
            break;
        case ':':
            pending_.references.emplace_back(text);
            break;
        case ',': {
            // As in gettext, each flags line replaces the ones before it.
            pending_.flags.clear();
            // Flags are words between commas and white space, CR included, as
            // gettext splits them: a lone CR inside the line is no part of a flag.
            constexpr std::string_view separators = ", \t\r\f\v";
            while (!text.empty()) {
                const std::size_t start = text.find_first_not_of(separators);
                if (start == std::string_view::npos)
                    break;
                text.remove_prefix(start);
                // The last flag has no separator after it; find_first_of then gives npos and the
                // minimum takes the rest. "fuzzy,, c-format" gives "fuzzy" and "c-format", as the
                // search for the next start passes over runs of separators.
                const std::size_t end = std::min(text.find_first_of(separators), text.size());
                pending_.flags.emplace_back(text.substr(0, end));
                text.remove_prefix(end);
            }
            break;
        }
        case '|':
            break; // the previous msgid: of no use here
        default:
            pending_.translatorComments.emplace_back(text);
            break;
        }
    }

    // Moves the state on and points current_ at the string to fill, then checks that an opening
    // quote follows but does not consume it. Read's loop hands that quote to ReadStringPiece, so
    // the first piece of a string and the later ones take the same path.
    void ReadKeyword()
    {
        const text::TextPosition place = Here();
        const std::size_t start = at_;
        while (!AtEnd() && (IsAsciiLetter(Peek()) || IsDigit(Peek()) || Peek() == '_'))
            Advance();
        const std::string_view word = bytes_.substr(start, at_ - start);
        // The word ends before a bracket, so msgstr[0] arrives here as "msgstr" with the bracket
        // next.
        if (word == "msgid_plural" || (word == "msgstr" && Peek() == '['))
            Fail(place, Tr("plural forms are not supported: the game's strings have none"));
        if (word == "msgctxt") {
            if (state_ == State::AfterContext)
                Fail(place, Tr("a second msgctxt in one entry"));
            if (state_ == State::AfterId)
                Fail(MissingPlace(), Tr("msgstr is missing after msgid"));
            FinishEntry();
            StartEntry(place);
            pending_.context.emplace();
            Begin(*pending_.context, place);
            state_ = State::AfterContext;
        } else if (word == "msgid") {
            if (state_ == State::AfterId)
                Fail(MissingPlace(), Tr("msgstr is missing after msgid"));
            // After msgctxt the entry is already open and this msgid joins it. Otherwise the msgid
            // itself opens a new entry, and the one before must be stored first.
            if (state_ != State::AfterContext) {
                FinishEntry();
                StartEntry(place);
            }
            Begin(pending_.id, place);
            state_ = State::AfterId;
        } else if (word == "msgstr") {
            // Refuses a second msgstr in one entry as well, since the state is then
            // AfterTranslation.
            if (state_ != State::AfterId)
                Fail(place, Tr("msgstr without msgid"));
            Begin(pending_.translation, place);
            state_ = State::AfterTranslation;
        } else {
            Fail(place, Fill(Tr("unknown keyword \"%1\""), {word}));
        }
        SkipSpace();
        if (AtEnd() || Peek() != '"')
            Fail(Here(), Fill(Tr("a string in quotes was expected after %1"), {word}));
    }

    void StartEntry(text::TextPosition place)
    {
        if (pending_.line == 0)
            pending_.line = place.line;
    }

    // The string must be a part of pending_. current_ is not cleared when the entry is stored, but
    // the state is Idle then, and ReadStringPiece refuses to go on before it uses the pointer.
    void Begin(PoString& string, text::TextPosition keyword)
    {
        string.keyword = keyword;
        current_ = &string;
        runGoesOn_ = false;
    }

    void ReadStringPiece()
    {
        if (state_ == State::Idle)
            Fail(Here(), Tr("a string without a keyword (msgid, msgstr, msgctxt) before it"));
        PoString& string = *current_;
        Advance(); // the opening quote
        while (true) {
            // Comes before the tests for a line end and an escape, because a backslash before an
            // LF is neither: the string simply goes on in the next line.
            if (AtContinuation()) {
                SkipContinuation();
                continue;
            }
            if (AtEnd())
                Fail(Here(), Tr("the file ends inside a string"));
            const char c = Peek();
            if (c == '\n')
                Fail(Here(), Tr("the line ends inside a string"));
            const text::TextPosition place = Here();
            if (c == '"') {
                Advance();
                return;
            }
            if (c != '\\') {
                // A run goes on while the characters follow each other on a line.
                if (string.runs.empty() || !runGoesOn_ || place.line != runNext_.line ||
                    place.column != runNext_.column)
                    string.runs.push_back({string.text.size(), place});
                // The plain characters up to the next quote, escape or line end at
                // once; a byte that is not UTF-8 or a NUL is left to Advance to refuse.
                const std::size_t from = at_;
                std::uint32_t characters = 0;
                while (at_ < bytes_.size()) {
                    const char next = bytes_[at_];
                    if (next == '"' || next == '\\' || next == '\n' || next == '\0')
                        break;
                    const std::size_t length = text::Utf8SequenceLength(bytes_, at_);
                    if (length == 0)
                        break;
                    at_ += length;
                    ++characters;
                }
                // at_ has moved by bytes, the column moves by characters: a two-byte letter takes
                // one column.
                column_ += characters;
                // Quote, backslash and LF were handled above, so no progress means a NUL or a byte
                // that is not UTF-8, and Advance throws for both.
                if (characters == 0)
                    Advance(); // refuses
                string.text.append(bytes_.substr(from, at_ - from));
                runGoesOn_ = true;
                runNext_ = {place.line, place.column + characters};
                continue;
            }
            Advance(); // the backslash
            // The joined line end may even stand between a backslash and its letter; the two still
            // make one escape, placed at the backslash.
            while (AtContinuation())
                SkipContinuation();
            Append(string, ReadEscape(place), place);
        }
    }

    // Also catches values that become zero when cut to a byte, such as \400, which is 256. The
    // next byte starts a new run, since an escape takes more columns than the one a run counts for
    // a character.
    void Append(PoString& string, char byte, text::TextPosition place)
    {
        if (byte == '\0')
            Fail(place, Tr("an escape that makes a NUL byte, which would cut the string short"));
        string.runs.push_back({string.text.size(), place});
        string.text.push_back(byte);
        runGoesOn_ = false;
    }

    // The escape after a backslash, as gettext knows them.
    char ReadEscape(text::TextPosition place)
    {
        if (AtEnd() || Peek() == '\n')
            Fail(place, Tr("a backslash at the end of a line inside a string"));
        const char c = Peek();
        // The two strings run in parallel: the letter at index i stands for the byte at index i.
        // An escape added to one needs its byte at the same place in the other.
        static constexpr std::string_view named = "ntbrfva\\\"";
        static constexpr std::string_view values = "\n\t\b\r\f\v\a\\\"";
        if (const std::size_t i = named.find(c); i != std::string_view::npos) {
            Advance();
            return values[i];
        }
        if (IsOctal(c)) {
            unsigned value = 0;
            // Takes three digits at most, so \1012 is "A" (octal 101) followed by a plain "2".
            for (int digits = 0; digits < 3 && IsOctal(Peek()); ++digits) {
                value = value * 8 + unsigned(Peek() - '0');
                Advance();
            }
            return char(value & 0xFF);
        }
        if (c == 'x') {
            Advance();
            if (!IsHex(Peek()))
                Fail(place, Tr("\\x without hexadecimal digits after it"));
            // gettext takes every hexadecimal digit that follows and keeps
            // the low byte.
            unsigned value = 0;
            while (IsHex(Peek())) {
                // Cutting to a byte at each step keeps any number of digits from overflowing:
                // \x1234 goes through 0x12 and 0x23 to 0x34.
                value = (value * 16 + unsigned(text::HexDigitValue(Peek()))) & 0xFF;
                Advance();
            }
            return char(value);
        }
        // PoError's message is to be ASCII, so a byte of 0x80 or more, or one below the space, is
        // left out of it.
        Fail(place, Fill(Tr("unknown escape: \\%1 (a backslash itself is written \\\\)"),
                         {std::uint8_t(c) < 0x80 && c >= ' ' ? std::string(1, c) : std::string()}));
    }

    // --- Entries ------------------------------------------------------------

    text::TextPosition MissingPlace() const
    {
        // Valid only in AfterContext or AfterId. Without a msgid the keyword's line is 0, and the
        // state is then AfterContext, where context is set.
        return pending_.id.keyword.line ? pending_.id.keyword : pending_.context->keyword;
    }

    // Plain characters were checked as they were read, so a fault here comes from escapes. The
    // whole string is checked at once because several escapes may make one character: \303\251 is
    // a single two-byte letter.
    void CheckText(const PoString& string)
    {
        for (std::size_t i = 0; i < string.text.size();) {
            const std::size_t length = text::Utf8SequenceLength(string.text, i);
            if (length == 0)
                Fail(string.PlaceOf(i), Tr("the escapes here make bytes that are not UTF-8"));
            i += length;
        }
    }

    void FinishEntry()
    {
        // In Idle, pending_ holds at most comments for the entry to come, and they must stay
        // there.
        if (state_ != State::AfterTranslation) {
            if (state_ == State::Idle)
                return;
            Fail(MissingPlace(), Tr("msgstr is missing after msgid"));
        }
        if (pending_.context)
            CheckText(*pending_.context);
        CheckText(pending_.id);
        CheckText(pending_.translation);
        // Only the first header counts; another one has the same key and is refused by
        // CheckDuplicates. The index is taken before the entry is added, and the position is one
        // past the header's msgstr, for CheckAsciiAfterHeader.
        if (pending_.IsHeader() && !header_) {
            header_ = file_.entries.size();
            headerEnd_ = {at_, line_, column_};
        }
        file_.entries.push_back(std::move(pending_));
        // A moved-from entry has no dependable content, so the next one starts from a fresh
        // object.
        pending_ = PoEntry{};
        state_ = State::Idle;
    }

    // Two entries with the same msgctxt and msgid, which msgfmt refuses: the
    // second of the first such pair. Checked once the file is read, on the
    // entries themselves, so that no copy of every text is kept for it.
    void CheckDuplicates() const
    {
        const std::vector<PoEntry>& entries = file_.entries;
        // The flag in front keeps an entry without msgctxt apart from one with an empty msgctxt,
        // which are different entries. The views point into file_, which must not change while
        // they are compared.
        const auto key = [&](std::size_t i) {
            const PoEntry& entry = entries[i];
            return std::tuple(entry.context.has_value(),
                              entry.context ? std::string_view(entry.context->text) : std::string_view(),
                              std::string_view(entry.id.text));
        };
        std::vector<std::size_t> order(entries.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const auto keyA = key(a), keyB = key(b);
            // Equal keys are put in file order, so of two neighbours with the same key the right
            // one is the later in the file.
            return keyA != keyB ? keyA < keyB : a < b;
        });
        // For the keys A B B A the order is 0, 3, 1, 2. The pairs report 3 and then 2, and the
        // smaller is kept: the first repetition that a reader of the file meets.
        std::optional<std::size_t> second;
        for (std::size_t i = 1; i < order.size(); ++i)
            if (key(order[i]) == key(order[i - 1]) && (!second || order[i] < *second))
                second = order[i];
        if (second)
            Fail(entries[*second].id.keyword, Tr("this msgctxt and msgid are already in the file"));
    }

    // The header's charset: the text is taken as UTF-8 throughout.
    void CheckCharset()
    {
        if (!header_)
            return;
        const PoString& header = file_.entries[*header_].translation;
        const std::string lower = ToLowerAscii(header.text);
        // The field name must start a line of the header: at offset 0, or straight after an LF. In
        // the second case `field` is the LF itself, which is why the search for the line's end
        // starts one further on.
        std::size_t field = lower.find("content-type:");
        if (field != 0)
            field = lower.find("\ncontent-type:");
        if (field == std::string::npos)
            return;
        const std::size_t lineEnd = std::min(lower.find('\n', field + 1), lower.size());
        const std::size_t at = lower.find("charset=", field);
        // A charset= beyond this line belongs to another field and does not count.
        if (at == std::string::npos || at > lineEnd)
            return;
        const std::size_t start = at + 8;
        std::size_t end = start;
        while (end < lineEnd && lower[end] != ' ' && lower[end] != '\t' && lower[end] != ';' && lower[end] != '\r')
            ++end;
        const std::string charset = lower.substr(start, end - start);
        // The template's placeholder is compared in its original spelling, so it passes in
        // capitals only.
        if (charset == "utf-8" || charset == "utf8" || header.text.compare(start, end - start, "CHARSET") == 0)
            return;
        if (charset == "ascii" || charset == "us-ascii" || charset == "ansi_x3.4-1968") {
            CheckAsciiAfterHeader();
            return;
        }
        // The offset is one into the decoded text; PlaceOf turns it into a place in the file, even
        // where the header is spread over many pieces.
        Fail(header.PlaceOf(start), CharsetMessage(header.text.substr(start, end - start)));
    }

    static std::string CharsetMessage(std::string_view charset)
    {
        return Fill(Tr("the header's charset is \"%1\"; this program reads and writes UTF-8 only: convert the "
                       "catalogue with 'msgconv -t UTF-8'"),
                    {charset});
    }

    // Before the header is read, where the text is not UTF-8: the charset
    // that the file's first Content-Type names, found in its bytes as they
    // stand, and refused at its place. Nothing when it names UTF-8 or none.
    void FailForDeclaredCharset() const
    {
        constexpr std::string_view field = "content-type:";
        const auto lowerAt = [&](std::size_t i) {
            const char c = bytes_[i];
            return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        };
        // `i` must not lie past the end, or the unsigned subtraction would wrap; both callers test
        // that first.
        const auto startsAt = [&](std::size_t i, std::string_view word) {
            if (bytes_.size() - i < word.size())
                return false;
            for (std::size_t k = 0; k < word.size(); ++k)
                if (lowerAt(i + k) != word[k])
                    return false;
            return true;
        };
        std::size_t at = 0;
        while (at < bytes_.size() && !startsAt(at, field))
            ++at;
        // The field's value, up to the end of its line or of its string.
        std::size_t start = std::string_view::npos;
        // When the field was not found, `at` is already the size and the step takes it beyond, so
        // the loop does not run and `start` stays npos. A backslash ends the value because the
        // line end is still the written escape here.
        for (at += field.size(); at < bytes_.size() && bytes_[at] != '\\' && bytes_[at] != '"' && bytes_[at] != '\n';
             ++at)
            if (startsAt(at, "charset=")) {
                start = at + 8;
                break;
            }
        if (start == std::string_view::npos)
            return;
        std::size_t end = start;
        while (end < bytes_.size() && (IsAsciiLetter(bytes_[end]) || IsDigit(bytes_[end]) ||
                                       std::string_view("-_.:").find(bytes_[end]) != std::string_view::npos))
            ++end;
        const std::string_view charset = bytes_.substr(start, end - start);
        const std::string lower = ToLowerAscii(charset);
        if (charset.empty() || lower == "utf-8" || lower == "utf8" || charset == "CHARSET" || lower == "ascii" ||
            lower == "us-ascii" || lower == "ansi_x3.4-1968")
            return;
        // Counted from the start of the file, as line_ and column_ stand at the faulty byte and
        // not at the charset. Bytes of the form 10xxxxxx continue a character and add no column.
        text::TextPosition where{1, 1};
        for (std::size_t i = 0; i < start; ++i) {
            if (bytes_[i] == '\n')
                where = {where.line + 1, 1};
            else if ((std::uint8_t(bytes_[i]) & 0xC0) != 0x80)
                ++where.column;
        }
        Fail(where, CharsetMessage(charset));
    }

    // After a header that says ASCII, gettext refuses any other character.
    void CheckAsciiAfterHeader()
    {
        // Goes back and walks the same bytes a second time. Moving the reading position is
        // harmless here, since all the entries have been made and Read does nothing after this but
        // return them.
        at_ = headerEnd_.at;
        line_ = headerEnd_.line;
        column_ = headerEnd_.column;
        while (!AtEnd()) {
            if (std::uint8_t(Peek()) >= 0x80)
                Fail(Here(), Tr("a character that is not ASCII, in a file whose header says charset=ASCII"));
            Advance();
        }
    }

    struct Mark {
        std::size_t at = 0;
        std::uint32_t line = 1;
        std::uint32_t column = 1;
    };

    // A view, so the caller's bytes must outlive the Reader. The entries hold copies and do not
    // depend on it.
    std::string_view bytes_;
    std::size_t at_ = 0;
    std::uint32_t line_ = 1;
    std::uint32_t column_ = 1;

    PoFile file_;
    PoEntry pending_;
    PoString* current_ = nullptr;
    bool runGoesOn_ = false;  // the last byte of the current string was a plain character ...
    text::TextPosition runNext_;     // ... and the next one at this place would go on with its run
    State state_ = State::Idle;
    // The header's index in file_.entries, empty when the file has none.
    std::optional<std::size_t> header_;
    Mark headerEnd_;
};

} // namespace

text::TextPosition PoString::PlaceOf(std::size_t offset) const
{
    return PlaceFinder(*this).PlaceOf(offset);
}

text::TextPosition PlaceFinder::PlaceOf(std::size_t offset)
{
    const std::vector<PlaceRun>& runs = string_.runs;
    const std::string& text = string_.text;
    // An offset at or past the end of the text belongs to no character and gets the keyword too.
    if (runs.empty() || offset < runs.front().offset || offset >= text.size())
        return string_.keyword;
    // Into the run of `offset`, from its start, unless it is the run of the last place, before it.
    if (!started_ || offset < offset_ || (run_ + 1 < runs.size() && runs[run_ + 1].offset <= offset)) {
        // Finds the first run that starts after the offset; the one before it holds the offset.
        // The test above makes sure there is one, so the subtraction cannot wrap. With runs at 0
        // and 2, offset 3 gives run 1.
        const auto after = std::upper_bound(runs.begin(), runs.end(), offset,
                                            [](std::size_t at, const PlaceRun& run) { return at < run.offset; });
        run_ = std::size_t(after - runs.begin()) - 1;
        offset_ = runs[run_].offset;
        place_ = runs[run_].place;
        started_ = true;
    }
    // Looks at the byte being stepped onto, and a run never leaves its line. For a run at column 5
    // of "a", a two-byte letter and "b", the offsets 0 to 3 give the columns 5, 6, 6 and 7.
    for (; offset_ < offset; ++offset_)
        place_.column += (std::uint8_t(text[offset_ + 1]) & 0xC0) != 0x80; // a character starts there
    return place_;
}

PoReadResult ReadPo(std::string_view bytes)
{
    PoReadResult result;
    try {
        // Read throws before the assignment, so the file stays empty when there is an error. Other
        // exceptions, such as std::bad_alloc, go through to the caller.
        result.file = Reader(bytes).Read();
    } catch (const Failure& failure) {
        result.error = failure.error;
    }
    return result;
}

// Looks in the first header entry only. The name is compared without regard to ASCII case, and a
// field that is there but empty gives an empty string, not nothing.
std::optional<std::string> HeaderField(const PoFile& file, std::string_view name)
{
    const auto header = std::find_if(file.entries.begin(), file.entries.end(),
                                     [](const PoEntry& entry) { return entry.IsHeader(); });
    if (header == file.entries.end())
        return std::nullopt;
    const std::string_view text = header->translation.text;
    const std::string wanted = ToLowerAscii(name);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        // Splits at the first colon, so a value may hold more of them: "X-A: b:c" gives "b:c".
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && ToLowerAscii(line.substr(0, colon)) == wanted) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
                value.remove_suffix(1);
            return std::string(value);
        }
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace krlc::po
