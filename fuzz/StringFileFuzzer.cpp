// The game's string file and its dump on arbitrary bytes. Each input is
// taken both ways:
//   - as a string file: reading never crashes; block by block it reads what
//     it reads whole, each string the game cuts at 0xFF once; what it reads,
//     the writer writes and the reader gives back, and a second write equals
//     the first; a string of the game's ASCII goes to Cyrillic and back
//     unchanged, and the markup check finds nothing in its Cyrillic form;
//     unpack warns of each cut string, and unpack then pack, raw or recoded,
//     gives the written file back, whatever bytes it holds;
//   - as a dump: reading never crashes and every position it gives points at
//     its byte; a dump it takes writes out and reads back the same, packs and
//     unpacks to the same strings (and to the same dump, raw), and each string
//     the markup check passes comes back from the Latin coding unchanged.
#include "FuzzCheck.h"

#include "game/strings/Markup.h"
#include "game/strings/StringDump.h"
#include "game/strings/StringFileReader.h"
#include "game/strings/StringFileTrip.h"
#include "game/strings/StringFileWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace krlc::game;
using krlc::RecodeChar;
using krlc::RecodeDirection;

StringFile SortedById(StringFile file)
{
    std::stable_sort(file.blocks.begin(), file.blocks.end(),
                     [](const StringBlock& a, const StringBlock& b) { return a.id < b.id; });
    return file;
}

bool FitsTheGame(const StringFile& file)
{
    for (const StringBlock& block : file.blocks)
        for (const std::string& string : block.strings) {
            if (string.size() > MaxStringLength)
                return false;
            for (const char c : string)
                if (c == StringEnd || c == '\0' || std::uint8_t(c) == StopCharacter)
                    return false;
        }
    return true;
}

// The writer refuses a file whose strings fit the game only for its tree or
// its sizes, and one whose strings do not always for them.
void CheckRefusals(const StringFile& file, const StringFileWriteResult& written)
{
    KRLC_FUZZ_CHECK(written.bytes.empty(), "nothing is written when something is refused");
    const bool fits = FitsTheGame(file);
    bool aboutStrings = false;
    for (const StringFileRefusalFinding& refusal : written.refusals) {
        const bool stringRefusal = refusal.kind == StringFileRefusal::ForbiddenCharacter ||
                                   refusal.kind == StringFileRefusal::StringTooLong;
        KRLC_FUZZ_CHECK(!fits || !stringRefusal, "strings that fit the game are not refused");
        KRLC_FUZZ_CHECK(refusal.kind != StringFileRefusal::DuplicateBlockId,
                        "blocks read from a file or a dump are never duplicates");
        aboutStrings |= stringRefusal;
    }
    KRLC_FUZZ_CHECK(fits || aboutStrings, "strings that do not fit the game are refused");
}

// Packs and unpacks; true when the writer took the file.
bool PackAndUnpack(const StringFile& file, StringFile& back, std::string& bytes)
{
    const StringFileWriteResult written = WriteStringFile(file);
    if (!written.refusals.empty() || !FitsTheGame(file)) {
        CheckRefusals(file, written);
        return false;
    }
    const StringFileReadResult read = ReadStringFile(written.bytes);
    KRLC_FUZZ_CHECK(!read.error, "the reader takes what the writer writes");
    back = read.file;
    bytes = written.bytes;
    return true;
}

// Unpack then pack, recoded: exact for every string of bytes below 0x80.
void CheckCyrillicRoundTrip(const std::string& latin)
{
    if (std::any_of(latin.begin(), latin.end(), [](char c) { return std::uint8_t(c) >= 0x80; }))
        return;
    const std::string cyrillic = RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, latin);
    KRLC_FUZZ_CHECK(CheckLatinCoding(cyrillic).empty(), "an unpacked game string passes the check");
    KRLC_FUZZ_CHECK(RecodedOutsideMarkup(RecodeDirection::CyrillicToLatin, cyrillic) == latin,
                    "an unpacked game string packs back to itself");
}

// The reader a block at a time gives what it gives whole.
void CheckBlockByBlock(std::string_view bytes, const StringFileReadResult& read)
{
    const StringFileReader reader(bytes);
    KRLC_FUZZ_CHECK(reader.Error().has_value() == read.error.has_value(), "both ways refuse the same files");
    KRLC_FUZZ_CHECK(reader.BlockCount() == read.file.blocks.size(), "both ways give the same blocks");
    std::vector<StringCut> cuts;
    for (std::size_t i = 0; i < reader.BlockCount(); ++i) {
        KRLC_FUZZ_CHECK(reader.FindBlock(reader.BlockId(i)) == i, "a block is found by its id");
        KRLC_FUZZ_CHECK(reader.ReadBlock(i, cuts) == read.file.blocks[i], "both ways give the same strings");
    }
    KRLC_FUZZ_CHECK(cuts.size() == read.cuts.size(), "both ways cut the same strings");
    for (const StringCut& cut : read.cuts) {
        const auto block = reader.FindBlock(cut.blockId);
        KRLC_FUZZ_CHECK(block && cut.stringNumber < read.file.blocks[*block].strings.size() &&
                            read.file.blocks[*block].strings[cut.stringNumber].size() == cut.kept,
                        "a cut string keeps what comes before the 0xFF");
        KRLC_FUZZ_CHECK(cut.ended || cut.dropped.empty(), "nothing is shown of what no '|' ends");
    }
}

void AsStringFile(std::string_view bytes)
{
    const StringFileReadResult read = ReadStringFile(bytes);
    CheckBlockByBlock(bytes, read);
    if (read.error) {
        KRLC_FUZZ_CHECK(!read.error->message.empty(), "an error says what is wrong");
        KRLC_FUZZ_CHECK(read.file.blocks.empty(), "an error gives no strings");
        return;
    }
    KRLC_FUZZ_CHECK(FitsTheGame(read.file), "read strings hold no end mark and fit the game");
    for (const StringBlock& block : read.file.blocks)
        for (const std::string& string : block.strings)
            CheckCyrillicRoundTrip(string);
    StringFile back;
    std::string written;
    if (!PackAndUnpack(read.file, back, written))
        return; // e.g. strings shared in the file make a block too large written out
    KRLC_FUZZ_CHECK(back == SortedById(read.file), "unpack, pack, unpack gives the same strings");
    StringFile again;
    std::string rewritten;
    KRLC_FUZZ_CHECK(PackAndUnpack(back, again, rewritten), "a written file writes again");
    KRLC_FUZZ_CHECK(rewritten == written, "writing is the same every time");

    for (const bool recode : {false, true}) {
        const UnpackResult unpacked = UnpackStringFile(bytes, recode);
        KRLC_FUZZ_CHECK(!unpacked.error, "unpack reads what the reader reads");
        const auto warned = [&](TripProblem problem) {
            return std::size_t(std::count_if(unpacked.warnings.begin(), unpacked.warnings.end(),
                                             [&](const TripFinding& warning) { return warning.problem == problem; }));
        };
        KRLC_FUZZ_CHECK(warned(TripProblem::CutAtStop) == read.cuts.size(), "unpack warns of every cut string");
        const PackResult packed = PackStringFile(unpacked.dump, recode);
        KRLC_FUZZ_CHECK(packed.faults.empty() && packed.pak == written,
                        "unpack then pack gives the written file back");
    }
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

void CheckPositions(std::string_view text, const DumpReadResult& read)
{
    const std::vector<std::string_view> lines = Lines(text);
    for (const DumpError& error : read.errors)
        KRLC_FUZZ_CHECK(error.where.line >= 1 && error.where.line <= lines.size() && error.where.column >= 1 &&
                            error.where.column <= lines[error.where.line - 1].size() + 1,
                        "an error lies inside the text");
    KRLC_FUZZ_CHECK(read.sources.size() == read.file.blocks.size(), "every block has its sources");
    for (std::size_t b = 0; b < read.file.blocks.size(); ++b) {
        const auto& strings = read.file.blocks[b].strings;
        KRLC_FUZZ_CHECK(read.sources[b].size() == strings.size(), "every string has its source");
        for (std::size_t s = 0; s < strings.size(); ++s)
            for (std::size_t i = 0; i < strings[s].size(); ++i) {
                const DumpStringSource& source = read.sources[b][s];
                const krlc::text::TextPosition at = source.PositionOf(i);
                const std::string_view line = lines.at(at.line - 1);
                KRLC_FUZZ_CHECK(at.column >= 1 && at.column <= line.size(), "a string byte lies on its line");
                const bool escaped =
                    std::binary_search(source.escapedBytes.begin(), source.escapedBytes.end(), i) ||
                    std::binary_search(source.keptBytes.begin(), source.keptBytes.end(), i);
                const char shown = line[at.column - 1];
                KRLC_FUZZ_CHECK(escaped ? shown == '\\' : shown == strings[s][i],
                                "a string byte's position shows it, or the backslash of its escape");
            }
    }
}

// Once the check passes, and the plain text holds no character of the Latin
// coding, recoding there and back is the identity.
void CheckLatinCodingRoundTrip(const std::string& cyrillic)
{
    for (const LatinCodingFinding& finding : CheckLatinCoding(cyrillic))
        if (finding.problem == LatinCodingProblem::BrokenMarkup)
            return;
    std::vector<bool> plain(cyrillic.size(), true);
    for (const MarkupPiece& piece : FindMarkup(cyrillic))
        std::fill_n(plain.begin() + std::ptrdiff_t(piece.offset), piece.length, false);
    for (std::size_t i = 0; i < cyrillic.size(); ++i) {
        const auto byte = std::uint8_t(cyrillic[i]);
        if (plain[i] && RecodeChar(RecodeDirection::LatinToCyrillic, byte) != byte)
            return;
    }
    const std::string latin = RecodedOutsideMarkup(RecodeDirection::CyrillicToLatin, cyrillic);
    KRLC_FUZZ_CHECK(RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, latin) == cyrillic,
                    "a string the check passes comes back from the Latin coding");
}

void AsDump(std::string_view text)
{
    const DumpReadResult read = ReadStringDump(text);
    CheckPositions(text, read);
    for (const bool recode : {false, true}) {
        const PackResult packed = PackStringFile(text, recode);
        KRLC_FUZZ_CHECK(packed.faults.empty() != packed.pak.empty(), "pack writes exactly when nothing is at fault");
        KRLC_FUZZ_CHECK(read.errors.empty() || !packed.faults.empty(), "pack refuses a dump with layout errors");
        if (!recode && !packed.pak.empty()) {
            const UnpackResult unpacked = UnpackStringFile(packed.pak, false);
            KRLC_FUZZ_CHECK(!unpacked.error && unpacked.dump == WriteStringDump(SortedById(read.file)),
                            "pack then unpack, raw, gives the dump back");
        }
    }
    if (!read.errors.empty())
        return;
    const DumpReadResult again = ReadStringDump(WriteStringDump(read.file));
    KRLC_FUZZ_CHECK(again.errors.empty() && again.file == read.file, "a dump written out reads back the same");

    for (const StringBlock& block : read.file.blocks)
        for (const std::string& string : block.strings)
            CheckLatinCodingRoundTrip(string);

    StringFile unpacked;
    std::string bytes;
    if (!PackAndUnpack(read.file, unpacked, bytes))
        return;
    KRLC_FUZZ_CHECK(unpacked == SortedById(read.file), "pack then unpack gives back the dump's strings");
    KRLC_FUZZ_CHECK(WriteStringDump(unpacked) == WriteStringDump(SortedById(read.file)),
                    "pack then unpack gives back the dump's text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AsStringFile(bytes);
    AsDump(bytes);
    return 0;
}
