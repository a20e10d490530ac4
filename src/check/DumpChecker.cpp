#include "DumpChecker.h"

#include "text/CharacterNames.h"

#include "game/strings/Markup.h"
#include "game/strings/StringDump.h"
#include "game/strings/StringFileTrip.h"
#include "recoding/Windows1251.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace krlc::check {
namespace {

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

// The dump in Windows-1251, one byte for each character, so that the dump
// reader's columns count characters.
struct DumpBytes {
    std::string bytes;
    std::vector<LackingCharacter> lacking; // in text order
    std::optional<text::TextError> error;
};

DumpBytes InWindows1251(std::string_view text, text::TextEncoding encoding)
{
    DumpBytes dump;
    if (encoding == text::TextEncoding::Cp1251) {
        dump.bytes = text;
        return dump;
    }
    dump.bytes.reserve(text.size());
    text::TextPosition at{1, 1};
    text::CharacterReader reader(encoding);
    const bool valid = reader.Read(text, [&](const text::TextCharacter& character) {
        if (!character.byte)
            dump.lacking.push_back({at, character.code});
        dump.bytes += character.byte ? char(*character.byte) : LackingCharacterByte;
        if (character.code == U'\n')
            at = {at.line + 1, 1};
        else
            ++at.column;
        return true;
    });
    if (!valid || !reader.Finish())
        dump.error = text::TextError{at, reader.Error().message};
    return dump;
}

// Checks one string of the dump, `source` telling where its bytes stand.
void CheckString(const std::string& text, const game::DumpStringSource& source,
                 const std::vector<LackingCharacter>& lackingInDump, const StringCheck& how,
                 std::vector<Finding>& findings)
{
    // The characters Windows-1251 lacks, by their places in the string.
    std::vector<std::size_t> lacking;
    std::vector<char32_t> lackingCodes;
    if (!lackingInDump.empty()) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != LackingCharacterByte)
                continue;
            const text::TextPosition where = source.PositionOf(i);
            const auto found = std::lower_bound(
                lackingInDump.begin(), lackingInDump.end(), where,
                [](const LackingCharacter& c, const text::TextPosition& p) { return c.where < p; });
            if (found != lackingInDump.end() && found->where == where) {
                lacking.push_back(i);
                lackingCodes.push_back(found->code);
            }
        }
    }

    std::vector<StringFinding> found = CheckStringWhole(text, how, lacking, false, source.keptBytes);
    const std::vector<std::uint32_t>& kept = source.keptBytes;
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
                finding = CharacterFinding{FindingKind::Undrawable,
                                           text::NameCharacter(U'\r', byte) + " is not drawn by the game"};
            else
                finding = CheckCharacter(windows1251::ToUnicode(byte), byte);
            if (!finding || markup[i] || (inCode[i] && finding->kind == FindingKind::Ambiguous))
                continue;
            found.push_back({i, finding->kind, std::move(finding->message)});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const StringFinding& a, const StringFinding& b) { return a.index < b.index; });
    for (StringFinding& finding : found)
        findings.push_back({source.PositionOf(finding.index), finding.kind, std::move(finding.message)});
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

DumpCheckResult CheckDump(std::string_view text, text::TextEncoding encoding, const StringCheck& how)
{
    DumpCheckResult result;
    DumpBytes dump = InWindows1251(text, encoding);
    if (dump.error) {
        result.error = std::move(dump.error);
        return result;
    }
    const game::DumpReadResult read = game::ReadStringDump(dump.bytes);
    for (const game::DumpError& error : read.errors)
        result.findings.push_back({error.where, FindingKind::Layout, error.message});
    for (std::size_t b = 0; b < read.file.blocks.size(); ++b) {
        const std::vector<std::string>& strings = read.file.blocks[b].strings;
        for (std::size_t s = 0; s < strings.size(); ++s)
            CheckString(strings[s], read.sources[b][s], dump.lacking, how, result.findings);
    }
    std::stable_sort(result.findings.begin(), result.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.where < b.where; });
    return result;
}

} // namespace krlc::check
