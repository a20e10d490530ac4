/*
 * Turns the game's string file into a text dump and back, recoding between Latin and Cyrillic on
 * request. Unpacking streams the dump through the caller's callbacks one block at a time, sending
 * a block's warnings before its text. Packing parses the whole dump, then recodes and writes it,
 * gathering faults from each step instead of stopping at the first. Both directions place a
 * finding in the dump by its byte index in a string, which holds only while recoding keeps every
 * length.
 */
#include "StringFileTrip.h"

#include "Markup.h"
#include "StringFileWriter.h"

#include <algorithm>
#include <cstdio>

namespace krlc::game {
namespace {

std::string HexByte(std::uint8_t byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", unsigned(byte));
    return text;
}

void SortByPlace(std::vector<TripFinding>& findings)
{
    // Stable, so findings at the same line and column stay in the order they were added: when
    // packing, layout errors, then coding faults, then the writer's refusals.
    std::stable_sort(findings.begin(), findings.end(), [](const TripFinding& a, const TripFinding& b) {
        return a.where.line != b.where.line ? a.where.line < b.where.line : a.where.column < b.where.column;
    });
}

// WouldNotComeBack leaves block and string at 0 for its caller to fill in; index counts bytes
// within the string.
struct StringPlace {
    std::size_t block;
    std::size_t string;
    std::size_t index;
    std::string message;
    std::uint8_t byte;
};

// Why a game string's Cyrillic form would not pack back into it, if it would not.
std::optional<StringPlace> WouldNotComeBack(const std::string& latin, const std::string& cyrillic)
{
    // Bytes below 0x80 always come back (RoundTripTest and the fuzzer hold us to it).
    if (std::none_of(latin.begin(), latin.end(), [](char c) { return std::uint8_t(c) >= 0x80; }))
        return std::nullopt;
    const std::vector<LatinCodingFinding> findings = CheckLatinCoding(cyrillic);
    if (!findings.empty())
        return StringPlace{0, 0, findings[0].index, "once packed: " + findings[0].message, findings[0].byte};
    const std::string back = RecodedOutsideMarkup(RecodeDirection::CyrillicToLatin, cyrillic);
    // This form of mismatch checks only the end of latin, so back must be at least as long.
    // Recoding keeps lengths, which also makes the index found here good for both strings.
    const auto differ = std::mismatch(latin.begin(), latin.end(), back.begin());
    if (differ.first == latin.end())
        return std::nullopt;
    const auto index = std::size_t(differ.first - latin.begin());
    const auto byte = std::uint8_t(latin[index]);
    return StringPlace{0, 0, index,
                       "byte " + HexByte(byte) + " of the game file would pack as byte " +
                           HexByte(std::uint8_t(back[index])),
                       byte};
}

// Where a finding of the writer lies in the dump it was read from.
DumpPosition Place(const DumpReadResult& read, const StringFileLocation& where)
{
    // The location narrows in steps: a block alone gives the block's line, a string without a byte
    // gives column 1 of the line it starts on, and a byte gives its exact position.
    if (!where.stringNumber)
        return read.blockLines.at(where.blockIndex);
    const DumpStringSource& source = read.sources.at(where.blockIndex).at(*where.stringNumber);
    if (!where.byteIndex)
        return {source.start.line, 1};
    return source.PositionOf(*where.byteIndex);
}

} // namespace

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
    for (std::size_t b = 0; b < file.BlockCount(); ++b) {
        cuts.clear();
        StringBlock block = file.ReadBlock(b, cuts);
        std::vector<StringPlace> notBack;
        if (recode) {
            auto& strings = block.strings;
            for (std::size_t s = 0; s < strings.size(); ++s) {
                // The check needs the game's string and its recoded form together, so the string
                // is replaced only after it.
                std::string cyrillic = RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, strings[s]);
                if (auto place = WouldNotComeBack(strings[s], cyrillic)) {
                    place->block = b;
                    place->string = s;
                    notBack.push_back(std::move(*place));
                }
                strings[s] = std::move(cyrillic);
            }
        }
        text.clear();
        AppendDumpBlock(text, block);
        if (!notBack.empty() || !cuts.empty()) {
            // Rare: the block's text read back, as pack would read it, to place them.
            const DumpReadResult placed = ReadStringDump(text);
            const auto at = [&](std::size_t string, std::size_t index) {
                DumpPosition where = placed.sources.at(0).at(string).PositionOf(index);
                where.line += lines;
                return where;
            };
            std::vector<TripFinding> warnings;
            for (StringPlace& place : notBack)
                warnings.push_back({at(place.string, place.index), TripProblem::WouldNotComeBack,
                                    std::move(place.message), place.byte});
            for (const StringCut& cut : cuts) {
                // Recoded like the rest of the dump, so the dropped text reads in the same letters
                // as the string it was cut from.
                const std::string dropped =
                    recode ? RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, cut.dropped) : cut.dropped;
                warnings.push_back({at(cut.stringNumber, cut.kept), TripProblem::CutAtStop, DescribeCut(cut),
                                    StopCharacter, {}, EscapeDumpText(dropped)});
            }
            SortByPlace(warnings);
            for (TripFinding& warning : warnings)
                output.warn(std::move(warning));
        }
        if (!output.write(text))
            return false;
        lines += 2 + block.strings.size();
    }
    return true;
}

PackResult PackStringFile(std::string_view dump, bool recode)
{
    DumpReadResult read = ReadStringDump(dump);
    // Layout errors do not end the run: whatever was read is still checked, so one call can report
    // faults of several kinds.
    PackResult result;
    for (DumpError& error : read.errors)
        result.faults.push_back({error.where, TripProblem::Layout, std::move(error.message), std::nullopt});

    if (recode) {
        for (std::size_t b = 0; b < read.file.blocks.size(); ++b) {
            auto& strings = read.file.blocks[b].strings;
            for (std::size_t s = 0; s < strings.size(); ++s) {
                // The check must see the string as the dump has it, before the recoding below
                // replaces it in place.
                for (LatinCodingFinding& finding : CheckLatinCoding(strings[s]))
                    result.faults.push_back({read.sources[b][s].PositionOf(finding.index),
                                             finding.problem == LatinCodingProblem::BrokenMarkup
                                                 ? TripProblem::BrokenMarkup
                                                 : TripProblem::NoCode,
                                             std::move(finding.message), finding.byte, std::move(finding.markup)});
                RecodeOutsideMarkup(RecodeDirection::CyrillicToLatin, strings[s]);
            }
        }
    }

    // Recoding keeps every length, so the writer's places are the dump's.
    StringFileWriteResult written = WriteStringFile(read.file);
    for (StringFileRefusalFinding& refusal : written.refusals) {
        // Set only for a forbidden character. With recode on, the strings are already recoded by
        // now, so this is the byte in the Latin coding, not the one in the dump.
        std::optional<std::uint8_t> byte;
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
    // A fault from any step keeps the written bytes out of the result; warnings alone do not.
    if (result.faults.empty())
        result.pak = std::move(written.bytes);
    return result;
}

} // namespace krlc::game
