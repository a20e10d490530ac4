// exe template, exe import and exe patch: the English words inside the
// game's program through a catalogue, and a copy of the program with their
// translations written in place.
#include "Commands.h"
#include "Translate.h"

#include "CatalogueFiles.h"
#include "CommonOptions.h"
#include "InputOutput.h"
#include "files/ShownName.h"
#include "game/program/ProgramStrings.h"
#include "translation/ProgramCatalogue.h"

#include <CLI/CLI.hpp>

#include <charconv>

namespace krlc::cli {
namespace {

// The template's entries go out this many at a time: memory holds a batch,
// not a catalogue of every string.
constexpr std::size_t EntriesAtOnce = 512;

// The whole program, or nothing after reporting why: it is read whole, and
// never written.
std::optional<std::string> ReadProgram(const std::string& name)
{
    InputStream input(name);
    std::optional<std::string> bytes = ReadWholeInput(input, game::MaxProgramSize);
    // An empty input reads without an error, so it gets its own message. Callers just return
    // Failure on nothing, relying on the reason having been reported by then.
    if (bytes && bytes->empty()) {
        Report(Fill(Tr("cannot use %1 as the game's program: it is empty"), {input.Label()}));
        return std::nullopt;
    }
    return bytes;
}

// The name as messages show it, for callers that hold only the name because the stream ReadProgram
// used is gone.
std::string Label(const std::string& name)
{
    return InputStream(name).Label();
}

// Whether the program holds a string at all; reports when it does not.
bool HasStrings(std::string_view program, const std::string& name, std::size_t minimum)
{
    bool any = false;
    // The assignment sets `any` and its negation returns false, which ends the walk, so one string
    // found is enough and the rest of the program is not visited.
    game::ForEachProgramString(program, minimum, [&](game::ProgramString) { return !(any = true); });
    if (!any)
        Report(Fill(Tr("cannot use %1 as the game's program: it holds no string of %2 or more printable characters "
                       "ending in a 0 byte"),
                    {Label(name), std::to_string(minimum)}));
    return any;
}

// Every string of the program as an entry made by `entry`, in file order, a
// batch at a time.
template <class MakeEntry>
int WriteEntries(const CommandOptions& options, std::string_view program, MakeEntry&& entry)
{
    // The inputs must not be empty. For exe import the first one is the English program, and it
    // names the source of the catalogue for both commands.
    const std::string& name = options.inputs.front();
    CatalogueOutput catalogue;
    if (!catalogue.Open(options, name, "PROGRAM"))
        return Failure;
    // Collects up to EntriesAtOnce entries before each write. With 1200 strings the walk writes
    // 512 and 512, and the remaining 176 go out after it.
    std::vector<po::PoEntry> batch;
    bool written = true;
    game::ForEachProgramString(program, options.minimum, [&](game::ProgramString string) {
        batch.push_back(entry(string));
        if (batch.size() == EntriesAtOnce) {
            written = catalogue.Write(std::move(batch));
            // A moved-from vector has an unspecified content, so it is cleared before the next
            // entry is added; without this an old entry could be written again or the batch size
            // be off.
            batch.clear();
        }
        // A failed write turns this false and stops the walk, so no more entries are made for an
        // output that is already lost.
        return written;
    });
    // The order matters: after a failed batch nothing more is written, the last partial batch goes
    // out before the commit, and the commit happens only when every write succeeded. When the
    // count is a multiple of 512, or there are no strings, the last batch is empty.
    if (!written || !catalogue.Write(std::move(batch)) || !catalogue.Commit())
        return Failure;
    return Success;
}

int RunExeTemplate(const CommandOptions& options)
{
    const std::optional<std::string> program = ReadProgram(options.inputs.front());
    // Checked before WriteEntries opens the output, so a program without strings ends with a
    // message and no catalogue begun. The minimum is the same one the walk uses later, so both see
    // the same strings.
    if (!program || !HasStrings(*program, options.inputs.front(), options.minimum))
        return Failure;
    return WriteEntries(options, *program, [&](game::ProgramString string) {
        return translation::ProgramTemplateEntry(*program, string);
    });
}

// Reads both programs whole, makes sure they differ only as a translation may, then walks the
// English strings and pairs each with the translated program's bytes. Both byte strings must live
// until WriteEntries returns, because the entry maker refers to them.
int RunExeImport(const CommandOptions& options)
{
    // Both positions exist because the command is declared with a count of 2; the order is English
    // first, then translated.
    const std::string& englishName = options.inputs[0];
    const std::string& translatedName = options.inputs[1];
    const std::optional<std::string> english = ReadProgram(englishName);
    if (!english)
        return Failure;
    const std::optional<std::string> translated = ReadProgram(translatedName);
    // Only the English program is searched for strings: its strings decide which entries the
    // catalogue gets, and the translated one only supplies their msgstr.
    if (!translated || !HasStrings(*english, englishName, options.minimum))
        return Failure;
    // Must come before any entry is made: entries are found by their place in the English program,
    // so the same place in the other one has to hold the same string's translation. A value here
    // is the difference in words, and it ends the command before the output is opened.
    if (const std::optional<std::string> difference = translation::ProgramDifference(
            *english, *translated, options.minimum, Label(englishName), Label(translatedName))) {
        Report(Fill(Tr("%1; nothing was written"), {*difference}));
        return Failure;
    }
    return WriteEntries(options, *english, [&](game::ProgramString string) {
        return translation::ImportedProgramEntry(*english, *translated, string);
    });
}

// Goes from catalogue to program to patched bytes in memory, and writes only at the end. Every
// refusal therefore comes before the output is touched.
int RunExePatch(const CommandOptions& options)
{
    const std::string& programName = options.inputs.front();
    std::string source;
    // options.po is dereferenced unchecked because the command's finishOptions refuses a line
    // without --po. The call also fills `source`, the catalogue's name that the messages below put
    // before each position.
    const std::optional<po::PoFile> catalogue = ReadCatalogue(*options.po, source);
    if (!catalogue)
        return Failure;
    // A context is what names an entry of a program by its offset. A catalogue in which no entry
    // has one is not refused here but goes on to PatchProgram.
    const bool named = std::any_of(catalogue->entries.begin(), catalogue->entries.end(),
                                   [](const po::PoEntry& entry) { return entry.context.has_value(); });
    if (named && !translation::IsProgramCatalogue(*catalogue)) {
        Report(Fill(Tr("%1: a catalogue of the game's string file, not of its program: %2 takes one that %3 or %4 "
                       "made"),
                    {source, "exe patch", "exe template", "exe import"}));
        return Failure;
    }
    // Read only once the catalogue is accepted, so a wrong catalogue is reported without reading
    // the program.
    const std::optional<std::string> program = ReadProgram(programName);
    if (!program)
        return Failure;
    const translation::PatchedProgram patched =
        translation::PatchProgram(*program, *catalogue, Label(programName));
    // Warnings are reported first and even when faults follow, so one run shows everything there
    // is to correct in the catalogue. Alone they do not stop the writing.
    for (const translation::CatalogueFinding& warning : patched.warnings)
        Report(text::FormatPosition(source, warning.where) + ": " + Tr("warning: ") + warning.message);
    for (const translation::CatalogueFinding& fault : patched.faults)
        Report(text::FormatPosition(source, fault.where) + ": " + fault.message);
    // One fault is enough to leave the whole copy unwritten, even if all other entries were fine;
    // the message gives the number of faults.
    if (!patched.faults.empty()) {
        Report(NothingWritten(OutputLabel(*options.output), patched.faults.size()));
        return Failure;
    }
    // Both the catalogue and the program are named as inputs of this output, since the run read
    // both.
    if (!WriteWholeOutput(options.output, {*options.po, programName}, programName, patched.bytes))
        return Failure;
    // The summary comes after the write has succeeded, so it is not shown for a copy that was not
    // written.
    Note(TranslationSummary(source, patched.translated, patched.fuzzy, patched.untranslated));
    // The copy exists in both cases; FindingsReported only tells a script that some text in it
    // will show as '?'.
    return patched.shownWrong ? FindingsReported : Success;
}

// Declares no default to CLI11: the 3 named in the help is the initial value of
// CommandOptions::minimum, and the two must be changed together.
void AddMinimumOption(CLI::App& app)
{
    app.add_option("-m,--min")->description(N_("The shortest run of printable characters that counts as a string (default 3)."))
        ->type_name("N");
}

// --min N: read here, in our words.
std::string ReadMinimum(const CLI::App& app, CommandOptions& options)
{
    const CLI::Option* minimum = app.get_option("--min");
    // Without --min the field keeps its initial value.
    if (minimum->count() == 0)
        return {};
    // Taken as text, not as a number, so that a bad value gets the translated message below
    // instead of CLI11's conversion error.
    const std::string text = minimum->as<std::string>();
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no sign or leading space and stops at the first character that is no digit.
    // So "-1" and an empty text fail outright, "12x" leaves `end` before the x, a number too large
    // for size_t gives a range error, and 0 is refused by value.
    if (error != std::errc() || end != text.data() + text.size() || value == 0)
        return Fill(Tr("%1 takes a number from 1 up, not %2"), {"--min", "'" + files::ShownName(text) + "'"});
    options.minimum = value;
    return {};
}

// The first piece of the help's epilogue for exe template and exe import, the two commands that
// take --min.
constexpr const char* StringsNote =
    N_(R"(A string is a run of at least N (default 3) printable ASCII characters
ending in a 0 byte. Each entry is named by its offset in the program
(msgctxt 0x00001A2F), a comment gives its room in bytes, and one with a
printf directive (%s, %d) is flagged c-format, so that msgfmt --check makes
sure a translation keeps them.
)");

} // namespace

// Each entry ties a run function to the checks it relies on: the number of files sets how many
// inputs it may index, and finishOptions refuses what it would otherwise have to test itself.
std::vector<CommandInfo> ExeCommands()
{
    return {
        {
            .name = "exe template",
            .summary = N_("Write a template (POT) of the words inside the game's program."),
            .description = N_(R"(Writes a gettext translation template of the English words that the game's
program holds itself, such as [MORE], Yes and No: one entry per string, in
the program's order. Translate it in any PO editor (Poedit, Lokalize), then
write the translations into a copy of the program with 'exe patch'.)"),
            .fileHelp = N_("The English program; with -, standard input."),
            .epilogue = {StringsNote, N_(R"(
Without -o the template goes to standard output.

Examples:
  krlc-cli exe template -o program.pot GAME.EXE
  msgmerge --update ru.po program.pot      when the program changes

Exit status: 0 success, 2 usage, input/output error or a file that is not
a program with strings.
)")},
            .addOptions =
                [](CLI::App& app) {
                    AddOutputOption(app, N_("Write the template to OUT instead of standard output."));
                    // Has to stay together with finishOptions below: ReadMinimum looks --min up by
                    // name, and get_option throws if it was not declared.
                    AddMinimumOption(app);
                },
            .finishOptions = [](const CLI::App& app, CommandOptions& options) { return ReadMinimum(app, options); },
            .run = RunExeTemplate,
            .fileName = "PROGRAM",
        },
        {
            .name = "exe import",
            .summary = N_("Make a catalogue (PO) of a program translated before."),
            .description = N_(R"(Makes a gettext translation catalogue from the English program and one
translated before from the same version: at the offset of each string of
the template, the translated program's bytes, recoded from the Latin coding
into Cyrillic (printf directives and the game's markup untouched), are the
msgstr. A string that did not change stays untranslated; one emptied is an
empty msgstr with the comment "# translated as empty". One whose printf
directives are not the English's is kept fuzzy, with a comment that says
so. Programs of another size, or that differ outside the strings, are
refused with their first difference.)"),
            .fileHelp = N_("The English program and the translated one."),
            .epilogue = {StringsNote, N_(R"(
Without -o the catalogue goes to standard output.

Examples:
  krlc-cli exe import -o ru.po english/GAME.EXE russian/GAME.EXE

Exit status: 0 success, 2 usage, input/output error or programs that are
not one program and its translation.
)")},
            .addOptions =
                [](CLI::App& app) {
                    AddOutputOption(app, N_("Write the catalogue to OUT instead of standard output."));
                    AddMinimumOption(app);
                },
            .finishOptions = [](const CLI::App& app, CommandOptions& options) { return ReadMinimum(app, options); },
            .run = RunExeImport,
            .fileName = "PROGRAM",
            .count = 2,
            .firstFile = "PROGRAM",
            .secondFile = "TRANSLATED",
        },
        {
            .name = "exe patch",
            .summary = N_("Write a copy of the program with the translations in place."),
            .description = N_(R"(Writes a copy of the English program with each translated entry of the
catalogue (not fuzzy) in place: recoded into the Latin coding as pack --po
recodes it, printf directives untouched, then filled with 0 bytes to the
length of the English. Every other byte stays as it is; an untranslated
entry leaves its English. The program itself is never written, and nothing
is written when anything is wrong: every fault is reported as
PO:LINE:COLUMN.)"),
            .fileHelp = N_("The English program the catalogue was made of; with -, standard input."),
            .epilogue = {N_(R"(Refused: a translation longer than the English (its room), one whose printf
directives take other arguments than the English's (the game would read
the wrong one), an entry whose English is not the program's string at its
offset (another version of the program), and what pack --po refuses: a
letter Windows-1251 lacks, one that would change the markup once recoded,
a NUL, '|' or byte 0xFF. Written as it is, with a warning: what the game
shows as '?', such as a letter the Latin coding lacks. check --po reports
the same of a catalogue.

Examples:
  krlc-cli exe patch GAME.EXE --po ru.po -o russian/GAME.EXE

Exit status: 0 success, 1 written with what the game shows as '?', 2 usage,
input/output error or a fault in the catalogue.
)")},
            .addOptions =
                [](CLI::App& app) {
                    // The help calls this option required, but CLI11 is not told so; finishOptions
                    // makes the check and words the message.
                    AddOutputOption(app, N_("The patched copy of the program to write (required; - is standard "
                                         "output)."),
                                    "NEW");
                    // poBesideFiles below lets --po stand next to PROGRAM, so the run finds the
                    // program in `inputs` and the catalogue in options.po.
                    AddPoOption(app, N_("The translation catalogue (UTF-8) to write into the copy (required)."));
                },
            .finishOptions = [](const CLI::App&, CommandOptions& options) -> std::string {
                // RunExePatch dereferences options.po and options.output without a test, so both
                // refusals here must stay. With neither option given, the missing --po is the one
                // reported.
                if (!options.po)
                    // TRANSLATORS: %1 is a command (exe patch), %2 an option with its value (--po PO).
                    return Fill(Tr("%1 needs %2, the translation catalogue"), {"exe patch", "--po PO"});
                if (!options.output)
                    return Fill(Tr("%1 needs %2, the patched copy of the program"), {"exe patch", "-o NEW"});
                return {};
            },
            .run = RunExePatch,
            .fileName = "PROGRAM",
            .poBesideFiles = true,
        },
    };
}

} // namespace krlc::cli
