/*
 * Turns the game's packed string file into a text dump and such a dump back into a packed file,
 * recoding the strings between the Latin coding and Cyrillic when asked. Unpacking goes block by
 * block: the bytes that Cyrillic could not carry are noted first, then the strings are recoded and
 * written out as text. Packing parses the whole dump, checks each string before recoding it, and
 * hands the result to the writer. Problems met on the way are collected as findings placed in the
 * dump.
 */
#include "StringFileTrip.h"

#include "i18n/Translate.h"

#include "Markup.h"
#include "StringFileWriter.h"

#include "text/Hex.h"

#include <algorithm>

namespace krlc::game {
namespace {

// Findings at one position keep the order they were added in, so in PackStringFile a layout fault
// stays ahead of a markup fault, and that ahead of a refusal by the writer.
void SortByPlace(std::vector<TripFinding>& findings)
{
    std::stable_sort(findings.begin(), findings.end(),
                     [](const TripFinding& a, const TripFinding& b) { return a.where < b.where; });
}

// Where a finding of the writer lies in the dump it was read from.
text::TextPosition Place(const DumpReadResult& read, const StringFileLocation& where)
{
    if (!where.stringNumber)
        return read.blockLines.at(where.blockIndex);
    const DumpStringSource& source = read.sources.at(where.blockIndex).at(*where.stringNumber);
    if (!where.byteIndex)
        return {source.start.line, 1};
    return source.PositionOf(*where.byteIndex);
}

} // namespace

std::string DescribeKeptByte(std::uint8_t byte, bool inCode)
{
    static const std::string inCodePattern =
        i18n::Tr("%1 packs byte %2 as it is: after the backslash, no code the game knows");
    static const std::string pattern = i18n::Tr("%1 packs byte %2 as it is: the game would show '?'");
    return i18n::Fill(inCode ? inCodePattern : pattern, {text::HexEscape(byte), text::HexByte(byte)});
}

// Every other byte comes back from the Cyrillic text: the codings are each
// other's inverse, and the Cyrillic text has the markup of the game's string,
// since recoding to Cyrillic gives no capital or digit that could join a code.
std::vector<std::uint32_t> BytesToKeep(std::string_view latin, MarkupSyntax syntax)
{
    std::vector<std::uint32_t> kept;
    // Only bytes from 0x80 up can need keeping, so a pure ASCII string skips the markup search.
    if (std::none_of(latin.begin(), latin.end(), [](char c) { return std::uint8_t(c) >= 0x80; }))
        return kept;
    std::vector<bool> inCode(latin.size(), false);
    for (const MarkupPiece& piece : FindMarkup(latin, syntax))
        std::fill_n(inCode.begin() + std::ptrdiff_t(piece.offset), piece.length, true);
    for (std::size_t i = 0; i < latin.size(); ++i) {
        const auto byte = std::uint8_t(latin[i]);
        // Inside a code each high byte is kept; outside, only one that packing would turn into
        // another, since a byte that recodes to itself survives the trip anyway.
        if (byte >= 0x80 && (inCode[i] || RecodeChar(RecodeDirection::CyrillicToLatin, byte) != byte))
            kept.push_back(std::uint32_t(i));
    }
    return kept;
}

std::vector<StringPackFinding> CheckStringToPack(std::string_view cyrillic, std::span<const std::uint32_t> kept,
                                                MarkupSyntax syntax)
{
    std::vector<StringPackFinding> found;
    for (LatinCodingFinding& finding : CheckLatinCoding(cyrillic, kept, syntax)) {
        const bool broken = finding.problem == LatinCodingProblem::BrokenMarkup;
        found.push_back({finding.index, broken ? TripProblem::BrokenMarkup : TripProblem::NoCode,
                         std::move(finding.message), finding.byte, std::move(finding.markup)});
    }
    // `kept` may also name ASCII bytes, which need no warning. Its indexes must lie inside
    // `cyrillic`, as they are used unchecked here and below.
    if (std::none_of(kept.begin(), kept.end(), [&](std::uint32_t i) { return std::uint8_t(cyrillic[i]) >= 0x80; }))
        return found;
    // A byte written \xHH from 0x80 up goes into the file as it is, where the
    // game's font has no glyph for it, or, after a backslash, no code.
    std::vector<bool> inCode(cyrillic.size(), false);
    for (const MarkupPiece& piece : FindMarkup(cyrillic, syntax))
        std::fill_n(inCode.begin() + std::ptrdiff_t(piece.offset), piece.length, true);
    for (const std::uint32_t index : kept) {
        const auto byte = std::uint8_t(cyrillic[index]);
        if (byte >= 0x80)
            found.push_back({index, TripProblem::KeptByte, DescribeKeptByte(byte, inCode[index]), byte});
    }
    // The kept bytes were appended after the coding findings; this merges the two by index, and at
    // an equal index the coding finding stays first.
    std::stable_sort(found.begin(), found.end(),
                     [](const StringPackFinding& a, const StringPackFinding& b) { return a.index < b.index; });
    return found;
}

UnpackResult UnpackStringFile(std::string_view pak, bool recode)
{
    const StringFileReader reader(pak);
    if (reader.Error())
        return {{}, reader.Error(), {}};
    UnpackResult result;
    UnpackStringFile(reader, recode,
                     {[&](std::string_view text) {
                          result.dump += text;
                          return true;
                      },
                      [&](TripFinding warning) { result.warnings.push_back(std::move(warning)); }});
    return result;
}

bool UnpackStringFile(const StringFileReader& file, bool recode, const UnpackOutput& output)
{
    if (!output.write(StringDumpHeader(file.BlockCount())))
        return false;
    std::uint64_t lines = 1; // written so far
    std::string text;
    std::vector<StringCut> cuts;
    std::vector<std::vector<std::uint32_t>> kept; // stays empty unless some string has a byte to keep
    for (std::size_t b = 0; b < file.BlockCount(); ++b) {
        cuts.clear();
        kept.clear();
        StringBlock block = file.ReadBlock(b, cuts);
        if (recode) {
            auto& strings = block.strings;
            for (std::size_t s = 0; s < strings.size(); ++s) {
                // This has to come before the recoding below, since BytesToKeep judges the Latin
                // bytes. The indexes stay right afterwards because recoding keeps the length.
                if (std::vector<std::uint32_t> keep = BytesToKeep(strings[s]); !keep.empty()) {
                    kept.resize(strings.size());
                    kept[s] = std::move(keep);
                }
                RecodeOutsideMarkup(RecodeDirection::LatinToCyrillic, strings[s]);
            }
        }
        text.clear();
        AppendDumpBlock(text, block, kept);
        if (!cuts.empty()) {
            // Rare: the block's text read back, as pack would read it, to place them.
            const DumpReadResult placed = ReadStringDump(text);
            const auto at = [&](std::size_t string, std::size_t index) {
                text::TextPosition where = placed.sources.at(0).at(string).PositionOf(index);
                where.line += lines;
                return where;
            };
            std::vector<TripFinding> warnings;
            for (const StringCut& cut : cuts) {
                const std::string dropped =
                    recode ? RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, cut.dropped) : cut.dropped;
                warnings.push_back({at(cut.stringNumber, cut.kept), TripProblem::CutAtStop, DescribeCut(cut),
                                    StopCharacter, {}, EscapeDumpText(dropped)});
            }
            // A block's warnings go out in place order and before its text, so the caller has them
            // even when the write below fails.
            SortByPlace(warnings);
            for (TripFinding& warning : warnings)
                output.warn(std::move(warning));
        }
        if (!output.write(text))
            return false;
        // One line for each string and two more for the block: after the header and a first block
        // of 3 strings, lines is 1 + 2 + 3 = 6.
        lines += 2 + block.strings.size();
    }
    return true;
}

PackResult PackStringFile(std::string_view dump, bool recode)
{
    // Layout errors do not end the packing: what could be read is still checked, so that one run
    // reports the other faults too.
    DumpReadResult read = ReadStringDump(dump);
    PackResult result;
    for (DumpError& error : read.errors)
        result.faults.push_back({error.where, TripProblem::Layout, std::move(error.message), std::nullopt});

    if (recode) {
        for (std::size_t b = 0; b < read.file.blocks.size(); ++b) {
            auto& strings = read.file.blocks[b].strings;
            for (std::size_t s = 0; s < strings.size(); ++s) {
                const DumpStringSource& source = read.sources[b][s];
                // The game shows '?' for a byte without a code; it can still be written.
                for (StringPackFinding& finding : CheckStringToPack(strings[s], source.keptBytes))
                    (finding.problem == TripProblem::BrokenMarkup ? result.faults : result.warnings)
                        .push_back({source.PositionOf(finding.index), finding.problem, std::move(finding.message),
                                    finding.byte, std::move(finding.code)});
                // The check above must come first, as it reads the Cyrillic text that this line
                // overwrites. Both get the same keptBytes, so the bytes reported as kept are the
                // ones left alone.
                RecodeOutsideMarkup(RecodeDirection::CyrillicToLatin, strings[s], source.keptBytes);
            }
        }
    }

    // Recoding keeps every length, so the writer's places are the dump's.
    StringFileWriteResult written = WriteStringFile(read.file);
    for (StringFileRefusalFinding& refusal : written.refusals) {
        std::optional<std::uint8_t> byte;
        // Other refusals can carry a byte index too, such as the first byte past the length limit,
        // but there no single byte value is at fault.
        if (refusal.where.byteIndex && refusal.kind == StringFileRefusal::ForbiddenCharacter)
            byte = std::uint8_t(read.file.blocks[refusal.where.blockIndex]
                                    .strings[*refusal.where.stringNumber][*refusal.where.byteIndex]);
        result.faults.push_back({Place(read, refusal.where), TripProblem::Refused, std::move(refusal.message), byte});
    }
    for (StringFileWarningFinding& warning : written.warnings)
        result.warnings.push_back({Place(read, warning.where),
                                   warning.kind == StringFileWarning::UnreachableStrings ? TripProblem::Unreachable
                                                                                        : TripProblem::LargeBlock,
                                   std::move(warning.message), std::nullopt});
    SortByPlace(result.faults);
    SortByPlace(result.warnings);
    // The writer may have succeeded all the same, as it knows nothing of layout or markup faults;
    // its bytes are then dropped.
    if (result.faults.empty())
        result.pak = std::move(written.bytes);
    return result;
}

} // namespace krlc::game
