// `check` of a string dump on arbitrary bytes: never a crash, and
//   - invalid UTF-8 is the only error, and stops the check;
//   - findings come in dump order, each one printable line, inside the text;
//     only a layout finding stands outside a string's text;
//   - what pack refuses in the text (layout faults, markup, bytes without a
//     code) check finds at the same place, in the same words for the layout;
//   - a string without escapes or markup gets one finding for each character
//     the plain check faults, where it stands, and, with a font, one too-wide
//     finding for each word a reference written here finds too wide, at its
//     first character;
//   - UTF-8 gives what Windows-1251 gives for the same characters.
//
// Input: byte 0 settings (bit 0 Windows-1251 instead of UTF-8, bit 1 a font,
// bit 2 raw (with a font), bits 3-4 the area, bit 5 a font without the small
// Latin letters), then the dump. Area 3 also checks the dump where the game
// shows each block (every font of the game's folder the same): findings in
// dump order, each a printable line.
#include "FontBytes.h"
#include "FuzzCheck.h"
#include "PrintableLine.h"

#include "check/DumpChecker.h"
#include "check/TextChecker.h"

#include "game/font/GameFont.h"
#include "game/strings/StringDump.h"
#include "game/strings/StringFileTrip.h"
#include "recoding/RecodeRules.h"
#include "recoding/Windows1251.h"

#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace krlc::check;
using namespace krlc::text;
using krlc::RecodeDirection;

// A font of 6-pixel glyphs whose widths differ from code to code (1 to 7),
// '`' empty and 0 wide; `records` codes have a record.
std::string FontBytes(unsigned records)
{
    return krlc::game::test::LetterAFont(records, [](unsigned code) { return 1 + code % 7; });
}

const krlc::game::GameFont& TheFont(bool withSmallLetters)
{
    static const auto load = [](unsigned records) {
        krlc::game::FontReadResult read = krlc::game::ReadGameFont(FontBytes(records));
        KRLC_FUZZ_CHECK(!read.error, "the fuzzer's font reads");
        return std::move(*read.font);
    };
    static const krlc::game::GameFont full = load(127), capitals = load(0x60);
    return withSmallLetters ? full : capitals;
}

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (true) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return lines;
        text.remove_prefix(end + 1);
    }
}

bool Before(const TextPosition& a, const TextPosition& b)
{
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

using Key = std::tuple<std::uint64_t, std::uint64_t, FindingKind>;

Key KeyOf(const Finding& finding)
{
    return {finding.where.line, finding.where.column, finding.kind};
}

// The dump in Windows-1251 (the characters of valid UTF-8 with a byte each,
// a leading byte-order mark dropped), or nothing.
std::optional<std::string> AsWindows1251(std::string_view utf8)
{
    if (!QByteArrayView(utf8.data(), qsizetype(utf8.size())).isValidUtf8())
        return std::nullopt;
    std::string bytes;
    bool first = true;
    // QString::fromUtf8 drops a leading byte-order mark itself, so a second one
    // would vanish too; the decoder is told to keep it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString characters = decoder(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    for (const char32_t c : characters.toUcs4()) {
        if (std::exchange(first, false) && c == U'\uFEFF')
            continue;
        const std::optional<std::uint8_t> byte = krlc::windows1251::FromUnicode(c);
        if (!byte)
            return std::nullopt;
        bytes += char(*byte);
    }
    return bytes;
}

void CheckAgainstPack(std::string_view dump, const DumpCheckResult& checked)
{
    const krlc::game::PackResult packed = krlc::game::PackStringFile(dump, true);
    std::vector<const Finding*> layout;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<FindingKind>> at;
    for (const Finding& finding : checked.findings) {
        if (finding.kind == FindingKind::Layout)
            layout.push_back(&finding);
        at[{finding.where.line, finding.where.column}].push_back(finding.kind);
    }
    std::size_t nextLayout = 0;
    for (const krlc::game::TripFinding& fault : packed.faults) {
        const auto kinds = at.find({fault.where.line, fault.where.column});
        const auto has = [&](FindingKind kind) {
            return kinds != at.end() && std::find(kinds->second.begin(), kinds->second.end(), kind) !=
                                            kinds->second.end();
        };
        switch (fault.problem) {
        case krlc::game::TripProblem::Layout:
            KRLC_FUZZ_CHECK(nextLayout < layout.size() && layout[nextLayout]->where.line == fault.where.line &&
                                layout[nextLayout]->where.column == fault.where.column &&
                                layout[nextLayout]->message == fault.message,
                            "pack's layout faults are check's layout findings, in pack's words");
            ++nextLayout;
            break;
        case krlc::game::TripProblem::BrokenMarkup:
            KRLC_FUZZ_CHECK(has(FindingKind::Markup), "check finds the markup pack refuses, where it stands");
            break;
        case krlc::game::TripProblem::NoCode:
            KRLC_FUZZ_CHECK(has(FindingKind::NoCode) || has(FindingKind::Undrawable),
                            "check finds a byte without a code that pack refuses, where it stands");
            break;
        default:
            break; // what the string file cannot hold: pack's own business
        }
    }
    KRLC_FUZZ_CHECK(nextLayout == layout.size(), "check has no layout finding that pack lacks");
    const std::size_t markup = std::count_if(checked.findings.begin(), checked.findings.end(),
                                             [](const Finding& f) { return f.kind == FindingKind::Markup; });
    const std::size_t broken = std::count_if(packed.faults.begin(), packed.faults.end(), [](const auto& f) {
        return f.problem == krlc::game::TripProblem::BrokenMarkup;
    });
    KRLC_FUZZ_CHECK(markup == broken, "check finds markup exactly where pack does");
}

// Strings without a backslash or '@' (bytes written \xHH aside): no other
// escape, no markup. Their findings, each kind against a reference.
void CheckPlainStrings(std::string_view dump, const DumpCheckResult& checked, const StringCheck& how)
{
    const krlc::game::DumpReadResult read = krlc::game::ReadStringDump(dump);
    std::map<Key, std::string> findings;
    for (const Finding& finding : checked.findings)
        findings.emplace(KeyOf(finding), finding.message);
    const krlc::game::AreaShape shape = krlc::game::ShapeOf(how.area);
    for (std::size_t b = 0; b < read.file.blocks.size(); ++b)
        for (std::size_t s = 0; s < read.file.blocks[b].strings.size(); ++s) {
            const std::string& text = read.file.blocks[b].strings[s];
            if (text.find_first_of("\\@") != std::string::npos)
                continue;
            const krlc::game::DumpStringSource& source = read.sources[b][s];
            const auto where = [&](std::size_t i) {
                const TextPosition p = source.PositionOf(i);
                return std::pair(p.line, p.column);
            };
            // Bytes written \xHH go to the game as they are: no recoding, and
            // past 0x7F one finding that says so.
            const auto isKept = [&](std::size_t i) {
                return std::binary_search(source.keptBytes.begin(), source.keptBytes.end(), std::uint32_t(i));
            };
            std::size_t expected = 0; // findings of the string's places
            for (std::size_t i = 0; i < text.size(); ++i) {
                const auto byte = std::uint8_t(text[i]);
                if (how.raw)
                    break;
                const bool kept = isKept(i);
                if (kept && byte < 0x80)
                    continue;
                std::optional<CharacterFinding> character =
                    kept ? std::optional(CharacterFinding{FindingKind::Undrawable,
                                                          krlc::game::DescribeKeptByte(byte, false)})
                    : byte == '\r' ? std::optional(CharacterFinding{FindingKind::Undrawable, {}})
                                   : CheckCharacter(krlc::windows1251::ToUnicode(byte), byte);
                if (!character)
                    continue;
                const auto [line, column] = where(i);
                const auto found = findings.find({line, column, character->kind});
                KRLC_FUZZ_CHECK(found != findings.end(), "each faulty character of a plain string is found");
                KRLC_FUZZ_CHECK(byte == '\r' || found->second == character->message,
                                "in the words of the plain check");
                ++expected;
            }
            // Words too wide, by a reference: runs of bytes between spaces and line breaks.
            for (std::size_t i = 0; how.font && shape.limit > 0 && i < text.size();) {
                if (text[i] == ' ' || text[i] == '\n') {
                    ++i;
                    continue;
                }
                const std::size_t begin = i;
                std::int64_t width = 0;
                for (; i < text.size() && text[i] != ' ' && text[i] != '\n'; ++i) {
                    const auto byte = std::uint8_t(text[i]);
                    width += how.font->Advance(how.raw || isKept(i)
                                                   ? byte
                                                   : krlc::RecodeChar(RecodeDirection::CyrillicToLatin, byte));
                }
                const bool tooWide = width >= shape.limit || i - begin > krlc::game::MaxPieceCharacters;
                const auto [line, column] = where(begin);
                KRLC_FUZZ_CHECK(findings.count({line, column, FindingKind::TooWide}) == (tooWide ? 1u : 0u),
                                "one too-wide finding for each word too wide, at its first character");
                expected += tooWide;
            }
            // No-glyph findings are the layout's; count them as found.
            std::size_t found = 0;
            if (!text.empty()) {
                const auto [firstLine, firstColumn] = where(0);
                const auto [lastLine, lastColumn] = where(text.size() - 1);
                for (const Finding& finding : checked.findings) {
                    if (finding.where.line != firstLine || finding.where.column < firstColumn ||
                        finding.where.column > lastColumn || finding.kind == FindingKind::Layout)
                        continue;
                    KRLC_FUZZ_CHECK(lastLine == firstLine, "a plain string stands on one line");
                    if (finding.kind != FindingKind::NoGlyph && finding.kind != FindingKind::Markup)
                        ++found;
                }
            }
            KRLC_FUZZ_CHECK(found == expected, "a plain string has no finding beyond the references'");
        }
}

void CheckFindings(std::string_view dump, const DumpCheckResult& checked)
{
    KRLC_FUZZ_CHECK(std::is_sorted(checked.findings.begin(), checked.findings.end(),
                                   [](const Finding& a, const Finding& b) { return Before(a.where, b.where); }),
                    "findings in dump order");
    const std::vector<std::string_view> lines = Lines(dump);
    for (const Finding& finding : checked.findings) {
        KRLC_FUZZ_CHECK(finding.where.line >= 1 && finding.where.line <= lines.size(),
                        "a finding's line is in the dump");
        const std::string_view line = lines[finding.where.line - 1];
        KRLC_FUZZ_CHECK(finding.where.column >= 1 && finding.where.column <= line.size() + 1,
                        "a finding's column is on its line");
        KRLC_FUZZ_CHECK(IsPrintableLine(finding.message), "the message is one printable line");
        if (finding.kind == FindingKind::Layout)
            continue;
        // Inside a string's text: after "N:" (and its space).
        const std::size_t colon = line.find(':');
        KRLC_FUZZ_CHECK(!line.empty() && line[0] >= '0' && line[0] <= '9' && colon != std::string_view::npos &&
                            finding.where.column > colon + 1 && finding.where.column <= line.size(),
                        "a finding about a string stands in its text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t settings = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const TextEncoding encoding = settings & 1 ? TextEncoding::Cp1251 : TextEncoding::Utf8;
    StringCheck how;
    if (settings & 2) {
        how.font = &TheFont((settings & 32) == 0);
        how.raw = (settings & 4) != 0;
        const unsigned area = (settings >> 3) & 3;
        how.area = area == 1 ? krlc::game::TextArea::Conversation
                   : area == 2 ? krlc::game::TextArea::None
                               : krlc::game::TextArea::Scroll;
    }

    // Whatever the text, recognition decides once it has all of it.
    (void)LooksLikeDump(text, encoding, true);

    const DumpCheckResult checked = CheckDump(text, encoding, how);
    if (encoding == TextEncoding::Cp1251) {
        KRLC_FUZZ_CHECK(!checked.error, "Windows-1251 has no invalid text");
    } else {
        const bool valid = QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8();
        KRLC_FUZZ_CHECK(valid == !checked.error, "an error exactly at invalid UTF-8");
        if (checked.error) {
            KRLC_FUZZ_CHECK(checked.findings.empty() && !checked.error->message.empty(),
                            "invalid UTF-8 is said, and nothing else");
            return 0;
        }
    }

    if ((settings & 2) && ((settings >> 3) & 3) == 3) {
        GameFonts fonts;
        for (const char* name : {"FONT5X6P.SYS", "FONTCHAR.SYS", "FONT5X6I.SYS", "FONTBIG.SYS"})
            fonts.fonts.emplace_back(name, TheFont((settings & 32) == 0));
        const DumpCheckResult placed = CheckDump(text, encoding, how, &fonts);
        KRLC_FUZZ_CHECK(!placed.error, "where shown: valid as without");
        for (std::size_t i = 0; i < placed.findings.size(); ++i) {
            KRLC_FUZZ_CHECK(IsPrintableLine(placed.findings[i].message), "where shown: one printable line");
            KRLC_FUZZ_CHECK(i == 0 || !(placed.findings[i].where < placed.findings[i - 1].where),
                            "where shown: in dump order");
        }
    }

    // In pieces, as check reads a file, cut anywhere (inside a line or a
    // UTF-8 sequence too): the same findings.
    {
        const std::size_t pieceSize = 1 + (settings >> 6) * 3 + text.size() % 5;
        const auto feed = [&](auto&& take) {
            for (std::string_view rest = text; !rest.empty(); rest.remove_prefix(std::min(rest.size(), pieceSize)))
                KRLC_FUZZ_CHECK(take(rest.substr(0, pieceSize)), "valid in pieces as it is whole");
        };
        DumpLayoutPass layout(encoding);
        feed([&](std::string_view piece) { return layout.Read(piece); });
        KRLC_FUZZ_CHECK(layout.Finish(), "valid in pieces as it is whole");
        DumpChecker checker(encoding, how, layout.TakeCountFaults());
        std::vector<Finding> pieces;
        checker.SetFlush([&](std::vector<Finding>& found) {
            pieces.insert(pieces.end(), found.begin(), found.end());
            found.clear();
        });
        std::vector<Finding> found;
        feed([&](std::string_view piece) { return checker.Check(piece, found); });
        KRLC_FUZZ_CHECK(checker.Finish(found), "valid in pieces as it is whole");
        pieces.insert(pieces.end(), found.begin(), found.end());
        KRLC_FUZZ_CHECK(pieces.size() == checked.findings.size(), "in pieces: as many findings");
        for (std::size_t i = 0; i < pieces.size(); ++i)
            KRLC_FUZZ_CHECK(pieces[i].where == checked.findings[i].where && pieces[i].kind == checked.findings[i].kind &&
                                pieces[i].message == checked.findings[i].message,
                            "in pieces: the same findings");
    }

    if (encoding == TextEncoding::Cp1251) {
        CheckFindings(text, checked);
        if (!how.raw)
            CheckAgainstPack(text, checked);
        CheckPlainStrings(text, checked, how);
        return 0;
    }
    if (const std::optional<std::string> bytes = AsWindows1251(text)) {
        const DumpCheckResult same = CheckDump(*bytes, TextEncoding::Cp1251, how);
        KRLC_FUZZ_CHECK(same.findings.size() == checked.findings.size(), "UTF-8 as Windows-1251: as many findings");
        for (std::size_t i = 0; i < same.findings.size(); ++i)
            KRLC_FUZZ_CHECK(same.findings[i].where == checked.findings[i].where &&
                                same.findings[i].kind == checked.findings[i].kind &&
                                same.findings[i].message == checked.findings[i].message,
                            "UTF-8 as Windows-1251: the same findings");
    }
    for (const Finding& finding : checked.findings)
        KRLC_FUZZ_CHECK(IsPrintableLine(finding.message), "the message is one printable line");
    return 0;
}
