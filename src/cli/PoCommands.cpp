// po-template, po-import, pack --po and check --po: the game's string file
// through gettext translation catalogues.
#include "Commands.h"

#include "GameInputs.h"
#include "translation/GameTranslation.h"
#include "InputOutput.h"
#include "files/ShownName.h"
#include "game/strings/Markup.h"
#include "game/strings/StringDump.h"
#include "game/strings/StringFileReader.h"
#include "po/Po.h"
#include "text/CharacterNames.h"
#include "check/TextChecker.h"
#include "text/Utf8.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace krlc::cli {
namespace {

// The shipped string file is 300 kB and its catalogue about 1 MB; this keeps
// a wrong file from filling memory.
constexpr std::size_t MaxInputSize = std::size_t(256) << 20;

// A game string file, checked whole when it is opened and then read a block
// at a time, so that memory holds one block whatever the file claims.
class PakInput {
public:
    // Starts without a reader. Open has to return true before File, Block or Whole is called, as
    // they use file_ without checking it.
    PakInput() = default;
    PakInput(const PakInput&) = delete; // the reader looks into bytes_
    PakInput& operator=(const PakInput&) = delete;

    // Reports why the file cannot be read.
    bool Open(const std::string& name)
    {
        InputStream input(name);
        source_ = input.SourceName();
        std::optional<std::string> bytes = ReadWholeInput(input, MaxInputSize);
        if (!bytes)
            return false;
        bytes_ = std::move(*bytes);
        // The reader is made after the bytes have reached their final place in bytes_, since it
        // goes on looking into them for as long as it is used.
        file_.emplace(bytes_);
        if (file_->Error()) {
            Report("cannot read " + input.Label() + " as the game's string file: " + file_->Error()->message);
            return false;
        }
        return true;
    }

    const game::StringFileReader& File() const { return *file_; }

    // Block `index`, with a warning for each string the game cuts at 0xFF;
    // what it cuts off is shown in Cyrillic when the file is `recoded`.
    game::StringBlock Block(std::size_t index, bool recoded)
    {
        // Reading a block also reports its cuts and sets cut_, which is why this is not const.
        // Reading the same block twice would print its warnings twice, so the commands go through
        // the blocks once.
        std::vector<game::StringCut> cuts;
        game::StringBlock block = file_->ReadBlock(index, cuts);
        for (const game::StringCut& cut : cuts) {
            std::string message = source_ + ": warning: " + game::DescribeCut(cut);
            // Recoding leaves markup alone and affects the message only; the block that is
            // returned is not touched by it.
            const std::string dropped =
                recoded ? game::RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, cut.dropped) : cut.dropped;
            if (!dropped.empty())
                message += ": " + text::QuoteWindows1251(game::EscapeDumpText(dropped));
            Report(message);
            cut_ = true;
        }
        return block;
    }

    // The whole file, for a command that needs it all at once.
    game::StringFile Whole(bool recoded)
    {
        // Goes through Block, so the warnings and cut_ work here as they do for a single block.
        game::StringFile file;
        file.blocks.reserve(file_->BlockCount());
        for (std::size_t i = 0; i < file_->BlockCount(); ++i)
            file.blocks.push_back(Block(i, recoded));
        return file;
    }

    // Whether a string was cut.
    bool Cut() const { return cut_; }

private:
    std::string source_;
    std::string bytes_;
    // Declared after bytes_ and so destroyed before it, which keeps the reader from outliving the
    // bytes it looks into.
    std::optional<game::StringFileReader> file_;
    bool cut_ = false;
};

// A catalogue written as it is made: the header, then entries a block at a time.
class CatalogueOutput {
public:
    explicit CatalogueOutput(PieceOutput& output) : output_(output) {}

    // To be called once, before Entries, so that the catalogue starts with its header.
    bool Header(const CatalogueHeader& header) { return output_.Write(po::WritePo({{HeaderEntry(header)}})); }

    // A block's entries as the functions that make whole catalogues make them,
    // given that one block: their header (the catalogue's own) is left out.
    bool Entries(po::PoFile part)
    {
        // `part` must not be empty: its first entry is taken to be the header and dropped without
        // a look. Otherwise the header would be repeated for each block.
        part.entries.erase(part.entries.begin());
        // A block that yields no entries writes nothing and counts as success. For the rest, the
        // newline in front puts a blank line between this piece and the one before it.
        return part.entries.empty() || output_.Write("\n" + po::WritePo(part));
    }

private:
    PieceOutput& output_;
};

// Wraps one block as a file, so that MakeTemplate and ImportTranslation, which take whole files,
// can be run block by block.
game::StringFile OneBlock(game::StringBlock block)
{
    game::StringFile file;
    file.blocks.push_back(std::move(block));
    return file;
}

std::optional<po::PoFile> ReadCatalogue(const std::string& name, std::string& source)
{
    InputStream input(name);
    // Set before reading, so the caller has the name for its own messages about positions in the
    // catalogue.
    source = input.SourceName();
    const std::optional<std::string> bytes = ReadWholeInput(input, MaxInputSize);
    if (!bytes)
        return std::nullopt;
    po::PoReadResult read = po::ReadPo(*bytes);
    if (read.error) {
        Report(text::FormatPosition(source, read.error->where) + ": " + read.error->message);
        return std::nullopt;
    }
    // A member of a local variable is not moved by a plain return, so without std::move the whole
    // catalogue would be copied.
    return std::move(read.file);
}

// "2026-12-16 07:55+0000": now, or SOURCE_DATE_EPOCH when it is set, so that
// builds that want the same bytes every time get them.
std::string CatalogueDate()
{
    using namespace std::chrono;
    sys_seconds when = floor<seconds>(system_clock::now());
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        const long long seconds = std::strtoll(epoch, &end, 10);
        // The variable counts only if all of it is a number; when it is empty or reads "12abc",
        // the current time stays. A value of 86461 is one day, one minute and one second after the
        // epoch and gives "1970-01-02 00:01+0000", the seconds being dropped.
        if (end != epoch && *end == '\0')
            when = sys_seconds(std::chrono::seconds(seconds));
    }
    const sys_days day = floor<days>(when);
    const year_month_day date(day);
    const hh_mm_ss time(when - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d+0000", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()));
    return text;
}

CatalogueHeader HeaderFor(const std::string& englishName)
{
    // Standard input has no file name to show, so the usual name stands in for it. Otherwise the
    // folder is cut off at the last slash of either kind: data/STRINGS.PAK becomes STRINGS.PAK.
    std::string project = englishName == StandardStreamName ? std::string("STRINGS.PAK") : englishName;
    if (const std::size_t slash = project.find_last_of("/\\"); slash != std::string::npos)
        project.erase(0, slash + 1);
    return {files::ShownName(project), CatalogueDate(), "krlc-cli " KRLC_CLI_VERSION};
}

// The byte of `text` (UTF-8) at each finding's position, in one pass.
std::vector<std::size_t> OffsetsOf(std::string_view text, const std::vector<check::Finding>& findings)
{
    // Sorts indices and not the findings, so that the text can be walked once while each result
    // still lands at the index of its own finding.
    std::vector<std::size_t> order(findings.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto key = [&](std::size_t i) { return std::pair(findings[i].where.line, findings[i].where.column); };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });

    // The end of the text is the starting value, so a finding placed after the last character
    // keeps it.
    std::vector<std::size_t> offsets(findings.size(), text.size());
    std::size_t next = 0;
    text::PositionTracker tracker;
    std::size_t offset = 0;
    text::Utf8Decoder decoder;
    decoder.Decode(text, [&](char32_t character) {
        const text::TextPosition here = tracker.Next();
        // Several findings can share a position, hence a loop. Offsets count bytes while columns
        // count characters: in "éb" a finding at the b gets 2, because é takes two bytes.
        while (next < order.size() && key(order[next]) <= std::pair(here.line, here.column)) {
            offsets[order[next]] = offset;
            ++next;
        }
        tracker.Advance(character);
        offset += text::Utf8Length(character);
        // Stops the decoding as soon as all findings have their offset.
        return next < order.size();
    });
    return offsets;
}

} // namespace

// Reads, converts and writes one block at a time, so memory does not have to hold the whole
// catalogue. The input is opened and checked before the output, and Commit comes last, after all
// the blocks have been written.
int RunPoTemplate(const CommandOptions& options)
{
    const std::string& englishName = options.inputs.front();
    PakInput english;
    if (!english.Open(englishName))
        return Failure;
    PieceOutput output;
    if (!output.Open(options.output, options.inputs, englishName))
        return Failure;
    const CatalogueHeader header = HeaderFor(englishName);
    CatalogueOutput catalogue(output);
    if (!catalogue.Header(header))
        return Failure;
    for (std::size_t i = 0; i < english.File().BlockCount(); ++i)
        if (!catalogue.Entries(MakeTemplate(OneBlock(english.Block(i, false)), header)))
            return Failure;
    if (!output.Commit())
        return Failure;
    // Asked after the loop, because cuts are found only as the blocks are read.
    return english.Cut() ? FindingsReported : Success;
}

int RunPoImport(const CommandOptions& options)
{
    const std::string& englishName = options.inputs[0];
    const std::string& russianName = options.inputs[1];
    PakInput english;
    if (!english.Open(englishName))
        return Failure;
    PakInput russian;
    if (!russian.Open(russianName))
        return Failure;
    PieceOutput output;
    if (!output.Open(options.output, options.inputs, englishName))
        return Failure;
    bool mismatched = false;
    // Words one mismatch and remembers that there was one, which decides the exit status. An empty
    // translation is handled first, as that string exists in both files. For a whole block just
    // the first four characters of the key are shown, the part that stands for the block.
    const auto report = [&](const ImportMismatch& mismatch) {
        mismatched = true;
        if (mismatch.emptyTranslation) {
            Report("string " + KeyText(mismatch.key) + " is empty in " + Quoted(russianName) +
                   ", and a catalogue has no empty translation; left untranslated");
            return;
        }
        const std::string& where = mismatch.onlyInEnglish ? englishName : russianName;
        const std::string what =
            mismatch.wholeBlock ? "block " + KeyText(mismatch.key).substr(0, 4) : "string " + KeyText(mismatch.key);
        Report(what + " is only in " + Quoted(where) + "; left out");
    };
    const CatalogueHeader header = HeaderFor(englishName);
    CatalogueOutput catalogue(output);
    if (!catalogue.Header(header))
        return Failure;
    // Block by block in the English file's order, its Russian block read by id.
    for (std::size_t i = 0; i < english.File().BlockCount(); ++i) {
        const game::StringFile englishBlock = OneBlock(english.Block(i, false));
        const std::optional<std::size_t> translated = russian.File().FindBlock(english.File().BlockId(i));
        // A block missing from the Russian file becomes an empty file, so ImportTranslation still
        // runs and the English strings still get their entries and mismatches.
        const game::StringFile russianBlock =
            translated ? OneBlock(russian.Block(*translated, true)) : game::StringFile();
        ImportResult part = ImportTranslation(englishBlock, russianBlock, header);
        for (const ImportMismatch& mismatch : part.mismatches)
            report(mismatch);
        if (!catalogue.Entries(std::move(part.catalogue)))
            return Failure;
    }
    // The loop above goes by English blocks and cannot notice one that only the Russian file has,
    // so those are looked for here. Their text is not read, just their ids.
    for (std::size_t i = 0; i < russian.File().BlockCount(); ++i)
        if (!english.File().FindBlock(russian.File().BlockId(i)))
            report({{russian.File().BlockId(i), 0}, true, false});
    if (!output.Commit())
        return Failure;
    return mismatched || english.Cut() || russian.Cut() ? FindingsReported : Success;
}

// Builds the new string file in memory from the English one and the catalogue. Warnings let it go
// on; a single fault stops it before the output is written, after all of them have been reported.
int RunPackPo(const CommandOptions& options)
{
    std::string source;
    const std::optional<po::PoFile> catalogue = ReadCatalogue(*options.po, source);
    if (!catalogue)
        return Failure;
    PakInput english;
    if (!english.Open(*options.source))
        return Failure;
    const PackedTranslation packed = PackTranslation(english.Whole(false), *catalogue, options.fold);
    for (const CatalogueFinding& warning : packed.warnings)
        Report(text::FormatPosition(source, warning.where) + ": warning: " + warning.message);
    for (const CatalogueFinding& fault : packed.faults)
        Report(text::FormatPosition(source, fault.where) + ": " + fault.message);
    if (!packed.faults.empty()) {
        Report("nothing was written to " + Quoted(*options.output) + " (" +
               Counted(packed.faults.size(), "fault)", "faults)"));
        return Failure;
    }
    // Both files that were read are passed as inputs along with the output's name.
    if (!WriteWholeOutput(options.output, {*options.po, *options.source}, *options.po, packed.pak))
        return Failure;
    Note(source + ": " + std::to_string(packed.translated) + " translated, " + std::to_string(packed.fuzzy) +
         " fuzzy, " + Counted(packed.untranslated, "untranslated string", "untranslated strings") + '\n');
    return english.Cut() ? FindingsReported : Success;
}

int RunCheckPo(const CommandOptions& options)
{
    std::optional<game::GameFont> font;
    // The font is loaded inside the condition, so a failure ends the command at once; without the
    // option `font` stays empty and the checker runs without it.
    if (options.font && !(font = LoadGameFont(*options.font)))
        return Failure;
    std::string source;
    const std::optional<po::PoFile> catalogue = ReadCatalogue(*options.po, source);
    if (!catalogue)
        return Failure;

    // What pack --po refuses is found by the same functions, in the same words.
    std::vector<std::pair<text::TextPosition, check::Finding>> placed;
    // Positions are kept beside the findings until the end, because the checker's own positions
    // count within one translation and not within the catalogue.
    for (CatalogueFinding& fault : NameEntries(*catalogue).faults)
        placed.emplace_back(fault.where, check::Finding{{}, fault.kind, std::move(fault.message)});
    std::vector<check::Finding> findings;
    for (const po::PoEntry& entry : catalogue->entries) {
        const po::PoString& translation = entry.translation;
        if (entry.IsHeader() || translation.text.empty())
            continue;
        findings.clear();
        // A new checker for each translation, so that nothing it remembers from one string affects
        // the next.
        check::TextChecker checker(text::TextEncoding::Utf8);
        if (font)
            checker.UseFont(*font, TextAreaOf(options.area), false);
        checker.Check(translation.text, findings);
        checker.Finish(findings);
        std::vector<CatalogueFinding> refusals = CodeTranslation(translation, false).faults;
        // The letters of a code (\m, @GS8) are the game's, not text the game shows as Cyrillic.
        const auto ranges = MarkupRanges(translation.text);
        const std::vector<std::size_t> offsets = OffsetsOf(translation.text, findings);
        for (std::size_t i = 0; i < findings.size(); ++i) {
            check::Finding& finding = findings[i];
            const std::size_t offset = offsets[i];
            // The ranges are half-open: a finding at the first byte of a code is inside it, one at
            // the byte just after is not. Findings about markup itself are kept wherever they are.
            const bool inCode = std::any_of(ranges.begin(), ranges.end(), [&](const auto& range) {
                return offset >= range.first && offset < range.second;
            });
            if (inCode && finding.kind != check::FindingKind::Markup)
                continue;
            // pack's words for the same thing at the same place stand instead.
            const text::TextPosition place = translation.PlaceOf(offset);
            if (std::any_of(refusals.begin(), refusals.end(), [&](const CatalogueFinding& refusal) {
                    return refusal.where == place && refusal.kind == finding.kind;
                }))
                continue;
            placed.emplace_back(place, std::move(finding));
        }
        // Moved out after the loop over the findings, which compares against them and needs them
        // intact.
        for (CatalogueFinding& refusal : refusals)
            placed.emplace_back(refusal.where, check::Finding{{}, refusal.kind, std::move(refusal.message)});
        // A difference without an offset belongs to no spot in the text, such as something the
        // translation lacks, and is placed at the entry's keyword.
        for (MarkupDifference& difference : CompareMarkup(entry.id.text, translation.text))
            placed.emplace_back(difference.offset ? translation.PlaceOf(*difference.offset) : translation.keyword,
                                check::Finding{{}, check::FindingKind::Markup, std::move(difference.message)});
    }
    // Brings the findings of all sources into catalogue order. The sort is stable, so those at the
    // same place keep the order in which they were added above.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string lines;
    for (auto& [place, finding] : placed) {
        finding.where = place;
        lines += check::FormatFinding(source, finding);
    }
    const std::uint64_t count = placed.size();
    files::OutputFile output;
    const CommandInputs inputs({*options.po});
    if (const files::OutputProblem problem = output.OpenStandardOutput(inputs.Identities())) {
        Report("cannot write standard output: " + inputs.Refusal(problem, ""));
        return Failure;
    }
    if (const files::SystemError failure = output.Write(lines)) {
        Report("cannot write standard output: " + SystemErrorText(failure));
        return Failure;
    }
    Note(Counted(count, "finding", "findings") + " in 1 file\n");
    // The status depends on the count alone, so with no findings the report is empty and the
    // command succeeds.
    return count > 0 ? FindingsReported : Success;
}

} // namespace krlc::cli
