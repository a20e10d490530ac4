// po-template, po-import, pack --po and check --po: the game's string file
// through gettext translation catalogues.
#include "Commands.h"
#include "Translate.h"

#include "CommonOptions.h"
#include "GameInputs.h"
#include "InputOutput.h"
#include "CatalogueFiles.h"
#include "text/TextPosition.h"
#include "check/TextChecker.h"
#include "po/Po.h"
#include "translation/CatalogueCheck.h"
#include "translation/Import.h"
#include "translation/PackFromCatalogue.h"
#include "translation/Template.h"

#include <CLI/CLI.hpp>


namespace krlc::cli {
namespace {

// A catalogue of every string of the English file.
int RunPoTemplate(const CommandOptions& options)
{
    // The inputs list must hold at least one name, even when the user gave none and standard input
    // is read, because front() on an empty vector is undefined.
    const std::string& englishName = options.inputs.front();
    PakInput english;
    CatalogueOutput catalogue;
    // The || opens the output only after the English file has opened, so a bad input ends the
    // command before the catalogue is touched.
    if (!english.Open(englishName) || !catalogue.Open(options, englishName, "STRINGS.PAK"))
        return Failure;
    // Each block's entries are written before the next block is read, so the template follows the
    // block order of the file.
    for (std::size_t i = 0; i < english.File().BlockCount(); ++i)
        if (!catalogue.Write(translation::TemplateEntries(english.Block(i, false))))
            return Failure;
    // Commit comes after the last block; a failed Write returns above and skips it.
    if (!catalogue.Commit())
        return Failure;
    // A cut string does not hold back the template: it has been committed by now, and only the
    // exit status tells of the cut.
    return english.Cut() ? FindingsReported : Success;
}

// A catalogue from the English file and a Russian one; strings that only one
// file has are reported (FindingsReported) and left out.
int RunPoImport(const CommandOptions& options)
{
    // Both names are needed here, which the .count = 2 of this command's entry in
    // CatalogueCommands asks for.
    const std::string& englishName = options.inputs[0];
    const std::string& russianName = options.inputs[1];
    PakInput english;
    PakInput russian;
    CatalogueOutput catalogue;
    if (!english.Open(englishName) || !russian.Open(russianName) || !catalogue.Open(options, englishName, "STRINGS.PAK"))
        return Failure;
    bool mismatched = false;
    // Shared by both loops below: besides printing, it sets mismatched, which later decides the
    // exit status.
    const auto report = [&](const translation::ImportMismatch& mismatch) {
        mismatched = true;
        // The key's text is BBBB:N, so its first four characters are the block alone: a
        // whole-block mismatch with key 0012:0 is reported as 0012, and the string number is
        // dropped.
        const std::string key = translation::KeyText(mismatch.key);
        const std::string& where = mismatch.onlyInEnglish ? englishName : russianName;
        Report(Fill(mismatch.wholeBlock ? Tr("block %1 is only in %2; left out") : Tr("string %1 is only in %2; left out"),
                    {mismatch.wholeBlock ? key.substr(0, 4) : key, Quoted(where)}));
    };
    // Block by block in the English file's order, its Russian block read by id.
    for (std::size_t i = 0; i < english.File().BlockCount(); ++i) {
        const game::StringBlock englishBlock = english.Block(i, false);
        // Looked up by id, not by index, since the two files need not hold the same blocks at the
        // same places.
        const std::optional<std::size_t> translated = russian.File().FindBlock(english.File().BlockId(i));
        const std::optional<game::StringBlock> russianBlock =
            translated ? std::optional(russian.Block(*translated, true)) : std::nullopt;
        // Null stands for an English block whose id the Russian file lacks. Otherwise the pointer
        // refers to the local russianBlock, which lives until the end of this round of the loop.
        translation::ImportedBlock imported =
            translation::ImportBlock(englishBlock, russianBlock ? &*russianBlock : nullptr);
        for (const translation::ImportMismatch& mismatch : imported.mismatches)
            report(mismatch);
        if (!catalogue.Write(std::move(imported.entries)))
            return Failure;
    }
    // The loop above walks English ids only, so blocks that just the Russian file has need this
    // second pass. With English blocks 1 and 2 and Russian blocks 2 and 3, the first loop handles
    // 1 and 2, and this one reports 3. The string number 0 is a filler, and onlyInEnglish, left
    // unset, has to be false for the message to name the Russian file.
    for (std::size_t i = 0; i < russian.File().BlockCount(); ++i)
        if (!english.File().FindBlock(russian.File().BlockId(i)))
            report({.key = {russian.File().BlockId(i), 0}, .wholeBlock = true});
    if (!catalogue.Commit())
        return Failure;
    // The conditional binds more loosely than ||, so any one of the three conditions gives
    // FindingsReported, with the catalogue already committed.
    return mismatched || english.Cut() || russian.Cut() ? FindingsReported : Success;
}

} // namespace

// Builds the whole file in memory, reports on it, and only then writes, so a fault leaves the
// output unwritten. The po and source options must be set before the call, as both are
// dereferenced without a test.
int RunPackPo(const CommandOptions& options)
{
    std::string source;
    const std::optional<po::PoFile> catalogue = ReadCatalogue(*options.po, source);
    if (!catalogue)
        return Failure;
    PakInput english;
    if (!english.Open(*options.source))
        return Failure;
    const translation::PackedTranslation packed =
        translation::PackTranslation(english.Whole(false), *catalogue, options.fold);
    // Warnings are printed but do not stop the packing; only the faults below do.
    for (const translation::CatalogueFinding& warning : packed.warnings)
        Report(text::FormatPosition(source, warning.where) + ": " + Tr("warning: ") + warning.message);
    for (const translation::CatalogueFinding& fault : packed.faults)
        Report(text::FormatPosition(source, fault.where) + ": " + fault.message);
    // Tested after the loop rather than inside it, so one run shows the translator every fault and
    // not just the first.
    if (!packed.faults.empty()) {
        Report(NothingWritten(Quoted(*options.output), packed.faults.size()));
        return Failure;
    }
    if (!WriteWholeOutput(options.output, {*options.po, *options.source}, *options.po, packed.pak))
        return Failure;
    Note(TranslationSummary(source, packed.translated, packed.fuzzy, packed.untranslated));
    // As pack: written with what the game shows as '?' is a finding.
    return english.Cut() || packed.shownWrong ? FindingsReported : Success;
}

// Findings go to standard output as the command's result, while the summary goes through Note.
// Finding something is not a Failure: that status is kept for inputs that cannot be loaded and
// output that cannot be written.
int RunCheckPo(const CommandOptions& options)
{
    std::optional<game::GameFont> font;
    // Assigns and tests in one step: an empty optional from LoadGameFont ends the command, while
    // without the option the font stays empty and the check runs without it.
    if (options.font && !(font = LoadGameFont(*options.font)))
        return Failure;
    std::optional<check::GameFonts> game;
    // A single font given by the user takes precedence: the game's own fonts are then not even
    // loaded, so at most one of font and game is set.
    if (options.game && !options.font && !(game = LoadGameFonts(*options.game)))
        return Failure;
    std::string source;
    const std::optional<po::PoFile> catalogue = ReadCatalogue(*options.po, source);
    if (!catalogue)
        return Failure;
    // The pointers borrow the locals above and are null for what was not loaded; with neither
    // option both are null.
    const std::vector<translation::CatalogueFinding> findings =
        translation::CheckCatalogue(*catalogue, font ? &*font : nullptr, options.area, game ? &*game : nullptr);
    std::string lines;
    // Each catalogue finding is rebuilt as a check::Finding, so that its line has the same
    // FILE:LINE:COLUMN: KIND: message form as those of a plain text check.
    for (const translation::CatalogueFinding& finding : findings)
        lines += check::FormatFinding(source, {finding.where, finding.kind, finding.message});
    if (!WriteStandardOutput(lines, CommandInputs({*options.po})))
        return Failure;
    Note(CheckSummary(findings.size(), 1));
    return findings.empty() ? Success : FindingsReported;
}

// The untranslated count is worded first, by itself, because TrN picks a plural form for one
// number only; the result then goes in as %4. For ru.po with 1200, 3 and 1 this gives "ru.po: 1200
// translated, 3 fuzzy, 1 untranslated string" and a line break, which is added outside the
// translated text.
std::string TranslationSummary(const std::string& source, std::uint64_t translated, std::uint64_t fuzzy,
                               std::uint64_t untranslated)
{
    // TRANSLATORS: the end of "ru.po: N translated, N fuzzy, M untranslated strings".
    const std::string rest = Fill(TrN("%1 untranslated string", "%1 untranslated strings", untranslated),
                                  {std::to_string(untranslated)});
    // TRANSLATORS: %1 the catalogue, %2 and %3 numbers, %4 "M untranslated strings" as translated above.
    return Fill(Tr("%1: %2 translated, %3 fuzzy, %4"),
                {source, std::to_string(translated), std::to_string(fuzzy), rest}) +
           '\n';
}

// The label is inserted as it comes, so the caller quotes it. Two faults end the message with "(2
// faults)", one with "(1 fault)". Unlike TranslationSummary, it adds no line break.
std::string NothingWritten(const std::string& label, std::uint64_t faults)
{
    // TRANSLATORS: %1 the output's name, %2 "N faults" as translated below.
    return Fill(Tr("nothing was written to %1 (%2)"),
                {label, Fill(TrN("%1 fault", "%1 faults", faults), {std::to_string(faults)})});
}

// Only the two commands with names of their own are listed; RunPackPo and RunCheckPo stand outside
// the unnamed namespace so that other sources can call them.
std::vector<CommandInfo> CatalogueCommands()
{
    // The designated initialisers must keep the order in which CommandInfo declares its members.
    // N_ only marks a text for extraction, so the table holds the untranslated English. The exit
    // statuses named in each epilogue have to be kept in step with what the run function returns.
    return {
        {
            .name = "po-template",
            .summary = N_("Write a translation template (POT) of the game's string file."),
            .description = N_(R"(Writes a gettext translation template of the English string file: one
entry per string that is not empty, named by msgctxt BBBB:N (block, string
number), the English as msgid, where the game shows it as a comment.
Translate it in any PO editor (Poedit, Lokalize, Weblate), then build the
game's file with 'pack --po'.)"),
            .fileHelp = N_("The English string file; without it, or with -, standard input."),
            .epilogue = {N_(R"(Without -o the template goes to standard output.

Examples:
  krlc-cli po-template -o strings.pot english/STRINGS.PAK
  msgmerge --update ru.po strings.pot      when the English changes

Exit status: 0 success, 1 a string cut at byte 0xFF, 2 usage, input/output
error or a damaged file.
)")},
            .addOptions =
                [](CLI::App& app) { AddOutputOption(app, N_("Write the template to OUT instead of standard output.")); },
            .run = RunPoTemplate,
            .fileName = "PAK",
        },
        {
            .name = "po-import",
            .summary = N_("Make a translation catalogue (PO) of an existing Russian string file."),
            .description = N_(R"(Makes a gettext translation catalogue from the English string file and a
Russian one, string by string: the Russian recoded from the Latin coding
into Cyrillic (the markup untouched) as msgstr. A Russian string equal to
its English is left untranslated; one whose English is empty keeps its
entry. One that begins or ends with a line break where its English does
not, or the other way round, is kept fuzzy, with a comment that says so:
gettext refuses it finished. An empty Russian string is an empty msgstr
with the comment "# translated as empty", which pack --po packs as empty. A
byte that the Cyrillic text cannot carry is written \xHH, as unpack writes
it. Blocks and strings that only one of the files has are reported and left
out.)"),
            .fileHelp = N_("The English and the Russian string file."),
            .epilogue = {N_(R"(Without -o the catalogue goes to standard output.

Examples:
  krlc-cli po-import -o ru.po english/STRINGS.PAK russian/STRINGS.PAK

Exit status: 0 success, 1 strings that only one file has or cut at byte
0xFF, 2 usage, input/output error or a damaged file.
)")},
            .addOptions =
                [](CLI::App& app) { AddOutputOption(app, N_("Write the catalogue to OUT instead of standard output.")); },
            .run = RunPoImport,
            .fileName = "PAK",
            .count = 2,
        },
    };
}

} // namespace krlc::cli
