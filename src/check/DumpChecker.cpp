#include "DumpChecker.h"

#include "text/CharacterNames.h"

#include "game/strings/Markup.h"
#include "game/strings/StringDump.h"
#include "game/strings/StringFileTrip.h"
#include "game/strings/StringFileWriter.h"
#include "recoding/Windows1251.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace krlc::check {
namespace {

// How many findings DumpChecker holds before it hands them to its flush.
constexpr std::size_t FlushAt = 4096;

// A first line longer than this, or blank lines beyond it, make no dump.
constexpr std::size_t MaxDumpStart = 64 * 1024;

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Blank as the dump reader takes it: spaces and tabs before the line end.
bool IsBlank(std::string_view line)
{
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// A character of the dump that Windows-1251 lacks: where it stands, as the
// dump reader counts lines (at LF only) and columns.
struct LackingCharacter {
    text::TextPosition where;
    char32_t code;
};

// The dump's lines in Windows-1251, one byte for each character, so that the
// dump reader's columns count characters, as the pieces of the text arrive.
class DumpLines {
public:
    explicit DumpLines(text::TextEncoding encoding) : encoding_(encoding), reader_(encoding) {}

    // Calls onLine(bytes, lacking) for each line that the piece ends, its LF
    // left out; `lacking` the characters of that line Windows-1251 lacks.
    template <class OnLine>
    bool Read(std::string_view piece, OnLine&& onLine)
    {
        if (encoding_ == text::TextEncoding::Cp1251) {
            for (std::size_t end; (end = piece.find('\n')) != std::string_view::npos; piece.remove_prefix(end + 1)) {
                line_ += piece.substr(0, end);
                onLine(std::string_view(line_), lacking_);
                line_.clear();
            }
            line_ += piece;
            return true;
        }
        const bool valid = reader_.Read(piece, [&](const text::TextCharacter& character) {
            if (character.code == U'\n') {
                onLine(std::string_view(line_), lacking_);
                line_.clear();
                lacking_.clear();
                at_ = {at_.line + 1, 1};
                return true;
            }
            if (!character.byte)
                lacking_.push_back({at_, character.code});
            line_ += character.byte ? char(*character.byte) : LackingCharacterByte;
            ++at_.column;
            return true;
        });
        if (!valid)
            error_ = text::TextError{at_, reader_.Error().message};
        return valid;
    }

    // After the last piece: the last line, when the text does not end with LF.
    template <class OnLine>
    bool Finish(OnLine&& onLine)
    {
        if (encoding_ != text::TextEncoding::Cp1251 && !reader_.Finish()) {
            error_ = text::TextError{at_, reader_.Error().message};
            return false;
        }
        if (!line_.empty())
            onLine(std::string_view(line_), lacking_);
        line_.clear();
        lacking_.clear();
        return true;
    }

    const text::TextError& Error() const noexcept { return error_; }

private:
    text::TextEncoding encoding_;
    text::CharacterReader reader_;
    std::string line_;
    std::vector<LackingCharacter> lacking_; // in line_, in text order
    text::TextPosition at_{1, 1};           // of the next character, lines counted at LF only
    text::TextError error_;
};

// Checks bytes [first, first + text.size()) of a string of the dump, `source`
// telling where its bytes stand. `goesOn`: a word goes on past them;
// `inWord`: they go on with a word of the part before.
void CheckStringPart(std::string_view text, std::size_t first, const game::DumpStringSource& source,
                     const std::vector<LackingCharacter>& lackingInDump, const StringCheck& how, bool goesOn,
                     bool inWord, std::vector<Finding>& findings, std::size_t wholeSize)
{
    // The characters Windows-1251 lacks, by their places in the string.
    std::vector<std::size_t> lacking;
    std::vector<char32_t> lackingCodes;
    if (!lackingInDump.empty()) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != LackingCharacterByte)
                continue;
            const text::TextPosition where = source.PositionOf(first + i);
            const auto found = std::lower_bound(
                lackingInDump.begin(), lackingInDump.end(), where,
                [](const LackingCharacter& c, const text::TextPosition& p) { return c.where < p; });
            if (found != lackingInDump.end() && found->where == where) {
                lacking.push_back(i);
                lackingCodes.push_back(found->code);
            }
        }
    }

    // The bytes written \xHH, by their places in the part.
    std::vector<std::uint32_t> kept(
        std::lower_bound(source.keptBytes.begin(), source.keptBytes.end(), first),
        std::lower_bound(source.keptBytes.begin(), source.keptBytes.end(), first + text.size()));
    for (std::uint32_t& index : kept)
        index -= std::uint32_t(first);
    std::vector<StringFinding> found = CheckStringWhole(text, how, lacking, goesOn, kept);
    // A word of more than a part: one finding, where it starts.
    if (inWord)
        std::erase_if(found, [](const StringFinding& f) { return f.kind == FindingKind::TooWide && f.index == 0; });
    std::size_t nextKept = 0;
    if (!how.raw) {
        // The letters of a code (\m, @GS8) are the game's, not text it shows
        // as Cyrillic; a character that a markup finding names has that one.
        std::vector<bool> inCode(text.size(), false), markup(text.size(), false);
        for (const game::MarkupPiece& piece : game::FindMarkup(text))
            if (piece.kind != game::MarkupKind::LineBreak)
                std::fill_n(inCode.begin() + std::ptrdiff_t(piece.offset), piece.length, true);
        for (const StringFinding& finding : found)
            if (finding.kind == FindingKind::Markup)
                markup[finding.index] = true;
        std::size_t nextLacking = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto byte = std::uint8_t(text[i]);
            std::optional<CharacterFinding> finding;
            if (nextKept < kept.size() && kept[nextKept] == i) {
                // Written \xHH: the game gets the byte as it is, as pack says.
                ++nextKept;
                if (byte >= 0x80)
                    found.push_back({i, FindingKind::Undrawable, game::DescribeKeptByte(byte, inCode[i])});
                continue;
            }
            if (nextLacking < lacking.size() && lacking[nextLacking] == i)
                finding = CheckCharacter(lackingCodes[nextLacking++], std::nullopt);
            else if (byte == '\r') // in a string a CR is a byte like any other, not a line's end
                finding = CharacterFinding{FindingKind::Undrawable, NotDrawnText(U'\r', byte)};
            else
                finding = CheckCharacter(windows1251::ToUnicode(byte), byte);
            if (!finding || markup[i] || (inCode[i] && finding->kind == FindingKind::Ambiguous))
                continue;
            found.push_back({i, finding->kind, std::move(finding->message)});
        }
    }
    // Where the game shows it, a string is judged whole: it keeps 511 bytes,
    // in pack's words.
    if (how.place && wholeSize > game::MaxStringLength && first <= game::MaxStringLength &&
        game::MaxStringLength < first + text.size())
        found.push_back({game::MaxStringLength - first, FindingKind::TooLong, game::StringTooLongMessage(wholeSize)});
    std::stable_sort(found.begin(), found.end(),
                     [](const StringFinding& a, const StringFinding& b) { return a.index < b.index; });
    for (StringFinding& finding : found)
        findings.push_back({source.PositionOf(first + finding.index), finding.kind, std::move(finding.message)});
}

// Checks one string of the dump, part by part; `flush` takes the findings
// of each part.
template <class Flush>
void CheckString(std::string_view text, const game::DumpStringSource& source,
                 const std::vector<LackingCharacter>& lackingInDump, const StringCheck& how,
                 std::vector<Finding>& findings, Flush&& flush)
{
    std::size_t first = 0;
    bool inWord = false;
    while (text.size() - first > MaxCheckedPart) {
        const std::string_view window = text.substr(first, MaxCheckedPart);
        const std::size_t end = PartEnd(window);
        const bool goesOn = end == 0;
        CheckStringPart(window.substr(0, goesOn ? window.size() : end), first, source, lackingInDump, how, goesOn,
                        inWord, findings, text.size());
        flush(findings);
        first += goesOn ? window.size() : end;
        inWord = goesOn;
    }
    CheckStringPart(text.substr(first), first, source, lackingInDump, how, false, inWord, findings, text.size());
    flush(findings);
}

} // namespace

std::optional<bool> LooksLikeDump(std::string_view start, text::TextEncoding encoding, bool atEnd)
{
    if (encoding == text::TextEncoding::Utf8) {
        if (!atEnd && start.size() < ByteOrderMark.size() && ByteOrderMark.starts_with(start))
            return std::nullopt;
        if (start.starts_with(ByteOrderMark))
            start.remove_prefix(ByteOrderMark.size());
    }
    for (std::size_t at = 0; at < std::min(start.size(), MaxDumpStart);) {
        const std::size_t end = start.find('\n', at);
        if (end == std::string_view::npos && !atEnd)
            return start.size() - at > MaxDumpStart ? std::optional(false) : std::nullopt;
        const std::string_view line = start.substr(at, end == std::string_view::npos ? end : end - at);
        if (!IsBlank(line))
            return game::IsDumpStartLine(line);
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    if (!atEnd && start.size() <= MaxDumpStart)
        return std::nullopt;
    return false;
}

struct DumpLayoutPass::State {
    explicit State(text::TextEncoding encoding) : lines(encoding) {}
    DumpLines lines;
    game::DumpLineReader reader;
};

DumpLayoutPass::DumpLayoutPass(text::TextEncoding encoding) : state_(std::make_unique<State>(encoding)) {}

DumpLayoutPass::~DumpLayoutPass() = default;

bool DumpLayoutPass::Read(std::string_view piece)
{
    const auto onLine = [&](std::string_view line, const std::vector<LackingCharacter>&) {
        state_->reader.ReadLine(line);
    };
    if (state_->lines.Read(piece, onLine))
        return true;
    error_ = state_->lines.Error();
    return false;
}

bool DumpLayoutPass::Finish()
{
    const auto onLine = [&](std::string_view line, const std::vector<LackingCharacter>&) {
        state_->reader.ReadLine(line);
    };
    if (!state_->lines.Finish(onLine)) {
        error_ = state_->lines.Error();
        return false;
    }
    for (game::DumpError& error : state_->reader.Finish())
        countFaults_.push_back({error.where, FindingKind::Layout, std::move(error.message)});
    return true;
}

std::vector<Finding> DumpLayoutPass::TakeCountFaults()
{
    return std::move(countFaults_);
}

struct DumpChecker::State {
    explicit State(text::TextEncoding encoding) : lines(encoding) {}
    DumpLines lines;
    game::DumpLineReader reader;
    std::vector<Finding> found; // of one string
};

DumpChecker::DumpChecker(text::TextEncoding encoding, const StringCheck& how, std::vector<Finding> countFaults)
    : state_(std::make_unique<State>(encoding)), how_(how), countFaults_(std::move(countFaults))
{
}

DumpChecker::~DumpChecker() = default;

void DumpChecker::Add(Finding finding, std::vector<Finding>& findings)
{
    // A count fault stands on its header or block line, before what follows it.
    for (; nextCountFault_ < countFaults_.size() && countFaults_[nextCountFault_].where <= finding.where;
         ++nextCountFault_)
        findings.push_back(std::move(countFaults_[nextCountFault_]));
    findings.push_back(std::move(finding));
}

bool DumpChecker::Check(std::string_view piece, std::vector<Finding>& findings)
{
    return Take(piece, false, findings);
}

bool DumpChecker::Take(std::string_view piece, bool last, std::vector<Finding>& findings)
{
    const auto onLine = [&](std::string_view line, const std::vector<LackingCharacter>& lacking) {
        game::DumpLineReader::Line read = state_->reader.ReadLine(line);
        for (game::DumpError& error : read.errors)
            Add({error.where, FindingKind::Layout, std::move(error.message)}, findings);
        if (!read.string)
            return;
        state_->found.clear();
        const StringCheck how = game_ ? game_->For(read.block, read.number, how_.raw) : how_;
        CheckString(*read.string, read.source, lacking, how, state_->found, [&](std::vector<Finding>& found) {
            for (Finding& finding : found)
                Add(std::move(finding), findings);
            found.clear();
            if (flush_ && findings.size() >= FlushAt)
                flush_(findings);
        });
    };
    const bool valid = last ? state_->lines.Finish(onLine) : state_->lines.Read(piece, onLine);
    if (!valid)
        error_ = state_->lines.Error();
    return valid;
}

bool DumpChecker::Finish(std::vector<Finding>& findings)
{
    if (!Take({}, true, findings))
        return false;
    for (; nextCountFault_ < countFaults_.size(); ++nextCountFault_)
        findings.push_back(std::move(countFaults_[nextCountFault_]));
    return true;
}

DumpCheckResult CheckDump(std::string_view text, text::TextEncoding encoding, const StringCheck& how,
                          const GameFonts* game)
{
    DumpCheckResult result;
    DumpLayoutPass layout(encoding);
    if (!layout.Read(text) || !layout.Finish()) {
        result.error = layout.Error();
        return result;
    }
    DumpChecker checker(encoding, how, layout.TakeCountFaults());
    if (game)
        checker.JudgeWhereShown(*game);
    if (!checker.Check(text, result.findings) || !checker.Finish(result.findings))
        result.error = checker.Error();
    return result;
}

} // namespace krlc::check
