// check: what will not come out right in the game, in texts and dumps of the
// string file; check --po hands over to the catalogue's check.
#include "Commands.h"
#include "Translate.h"

#include "CommonOptions.h"
#include "GameInputs.h"
#include "InputOutput.h"
#include "check/DumpChecker.h"
#include "check/TextChecker.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace krlc::cli {
namespace {

// One tally is shared by all inputs of a run. The functions below add to it instead of returning a
// status, and RunCheck turns it into the summary and the exit status: `failed` outranks
// `findings`, and `outputBroken` ends the loop over the inputs.
struct CheckTally {
    std::uint64_t findings = 0;
    std::uint64_t files = 0; // inputs opened and read
    bool failed = false;
    bool outputBroken = false; // standard output failed: no use going on
};

// Writes findings to standard output; false when it cannot, after saying so.
bool WriteFindings(files::OutputFile& output, const std::string& source, const std::vector<check::Finding>& findings,
                   CheckTally& tally)
{
    // The lines are joined first, so that a batch of findings goes out in one write.
    std::string lines;
    for (const check::Finding& finding : findings)
        lines += check::FormatFinding(source, finding);
    // Counted before the write, so the summary includes findings whose write failed.
    tally.findings += findings.size();
    if (const files::SystemError failure = output.WriteText(lines)) {
        Report(Fill(Tr("cannot write %1: %2"), {Tr("standard output"), SystemErrorText(failure)}));
        // Both are set: `failed` decides the exit status, `outputBroken` keeps later findings and
        // inputs from being tried.
        tally.failed = tally.outputBroken = true;
        return false;
    }
    return true;
}

// A dump of the game's string file, `start` its beginning (all of it when
// `atEnd`). Its check reads it twice (the counts of its header and block
// lines first): a regular file is opened again, anything else is held whole,
// as pack holds it. Findings go out as they are found.
void CheckDumpInput(const std::string& inputName, InputStream& input, std::string start, bool atEnd,
                    const CommandOptions& options, const check::StringCheck& how, const check::GameFonts* game,
                    std::span<char> piece, files::OutputFile& output, CheckTally& tally, bool counted)
{
    std::string error;
    // Standard input is left out even when it is redirected from a regular file: it has no name by
    // which it could be opened a second time.
    const bool again = !input.IsStandardInput() && input.IsRegularFile();
    if (!atEnd && !again) {
        // What was read already counts against the limit. The inner min keeps the unsigned
        // subtraction from wrapping when `start` is longer than the limit: the room left is then
        // 0.
        const std::optional<std::string> rest =
            input.ReadAll(MaxWholeInputSize - std::min(MaxWholeInputSize, start.size()), error);
        if (!rest) {
            Report(error);
            tally.failed = true;
            return;
        }
        // `start` now holds the whole input, and `atEnd` makes both passes below take their text
        // from it without reading `input` again.
        start += *rest;
        atEnd = true;
    }
    // Gives `take` the text from `start` on, then the rest of `from`; false
    // after reporting a read error or when `take` says stop.
    const auto feed = [&](InputStream& from, std::string_view first, bool more, auto&& take) {
        // `first` is handed on in slices no longer than `piece`: with a piece of 4, ten characters
        // go as 4, 4 and 2. The min in the loop's step keeps the last, shorter slice from being
        // overrun.
        for (; !first.empty(); first.remove_prefix(std::min(first.size(), piece.size())))
            if (!take(first.substr(0, piece.size())))
                return false;
        while (more) {
            // An empty `std::optional` is a read error, a length of 0 the end of the input. The
            // end is not passed to `take`; the caller calls Finish for that.
            const std::optional<std::size_t> length = from.ReadPiece(piece, error);
            if (!length) {
                Report(error);
                tally.failed = true;
                return false;
            }
            more = *length > 0;
            if (more && !take(std::string_view(piece.data(), *length)))
                return false;
        }
        return true;
    };
    // For faults that end the check of this dump as a whole. The input is marked failed, but the
    // run goes on with the next one.
    const auto notChecked = [&](const text::TextError& fault) {
        Report(input.Where(fault.where) + ": " + fault.message + "; " + Fill(Tr("%1 is not checked"), {input.Label()}));
        tally.failed = true;
    };

    // First pass: it reads the dump through for its layout and collects the faults in its counts,
    // which the second pass needs from the beginning.
    check::DumpLayoutPass layout(options.encoding);
    bool valid = true;
    // `feed` stops for two reasons. After a read error `valid` is still true and the message is
    // out, so return; when the layout refused the text, `valid` is false and the fault is reported
    // below.
    if (!feed(input, start, !atEnd, [&](std::string_view text) { return valid = layout.Read(text); }) && valid)
        return;
    // CheckOne has counted the input if it read pieces to recognise a dump. When --dump was given
    // it read nothing, so the input is counted here, once the first pass got through.
    if (!counted)
        ++tally.files;
    // Finish is called only if no piece was refused; either way the fault is in Error().
    if (!valid || !layout.Finish()) {
        notChecked(layout.Error());
        return;
    }

    // Second pass: the strings themselves are checked, with the count faults of the first pass
    // handed over.
    check::DumpChecker checker(options.encoding, how, layout.TakeCountFaults());
    if (game)
        checker.JudgeWhereShown(*game);
    const std::string source = input.SourceName();
    const auto write = [&](std::vector<check::Finding>& findings) {
        // Once standard output has failed, nothing more is written and the failure is not reported
        // again. The findings are cleared either way, so that none is written or counted twice.
        const bool written = !tally.outputBroken && WriteFindings(output, source, findings, tally);
        findings.clear();
        return written;
    };
    // The checker gets the same writer that `check` calls after each piece, so findings leave the
    // vector in one way wherever they are flushed.
    checker.SetFlush(write);
    std::vector<check::Finding> findings;
    const auto check = [&](std::string_view text) {
        valid = checker.Check(text, findings);
        // The findings are written before `valid` is looked at, so those found ahead of a fault
        // still come out.
        return write(findings) && valid;
    };
    InputStream second(inputName);
    // A regular file is read from its beginning through a second stream, hence the empty first
    // text: `start` would otherwise be checked twice.
    if (again) {
        if (!second.Open(error)) {
            Report(error);
            tally.failed = true;
            return;
        }
        if (!feed(second, {}, true, check))
            return;
    } else if (!feed(input, start, false, check)) {
        return;
    }
    // Finish can add findings for what was pending at the end, so they are written before its
    // result is judged.
    valid = checker.Finish(findings);
    if (!write(findings))
        return;
    if (!valid)
        notChecked(checker.Error()); // the file changed between the readings
}

void CheckOne(const std::string& inputName, const CommandOptions& options, const game::GameFont* font,
              const check::GameFonts* game, const CommandInputs& inputs, std::span<char> piece, CheckTally& tally)
{
    // The findings go to standard output, which may not be the file being read.
    files::OutputFile output;
    // Opened anew for each input, but compared with the identities of all inputs of the command,
    // not just this one.
    if (const files::OutputProblem problem = output.OpenStandardOutput(inputs.Identities())) {
        Report(Fill(Tr("cannot write %1: %2"), {Tr("standard output"), inputs.Refusal(problem, "")}));
        tally.failed = true;
        // A closed standard output is closed for the other inputs too, so the run ends. Any other
        // refusal costs this input alone.
        tally.outputBroken = problem.kind == files::OutputProblem::Kind::ClosedStream;
        return;
    }

    InputStream input(inputName);
    std::string error;
    if (!input.Open(error)) {
        Report(error);
        tally.failed = true;
        return;
    }

    const check::StringCheck how{font, options.area, options.raw};
    // A dump, unless told, is known by its first line that is not blank: read
    // until it ends. What is read is checked either way.
    std::optional<bool> dump = options.dump;
    std::string start;
    bool atEnd = false;
    bool counted = false;
    // Used both while looking for a dump and while checking plain text, so that read errors and
    // the count of files are handled alike. A read of length 0 counts as well: an empty file is a
    // checked file.
    const auto readPiece = [&]() -> std::optional<std::size_t> {
        const std::optional<std::size_t> length = input.ReadPiece(piece, error);
        if (!length) {
            Report(error);
            tally.failed = true;
            return std::nullopt;
        }
        // Counted once something was read: a folder on standard input is no checked file.
        if (!counted) {
            ++tally.files;
            counted = true;
        }
        return length;
    };
    // Skipped when --dump or --dump=no has settled the question. The loop relies on LooksLikeDump
    // giving an answer once `atEnd` is true; without one it would read on past the end.
    while (!dump) {
        const std::optional<std::size_t> length = readPiece();
        if (!length)
            return;
        start.append(piece.data(), *length);
        atEnd = *length == 0;
        // The whole beginning is judged each time, not the latest piece, since the first line that
        // is not blank may be spread over several pieces.
        dump = check::LooksLikeDump(start, options.encoding, atEnd);
    }
    if (*dump) {
        CheckDumpInput(inputName, input, std::move(start), atEnd, options, how, game, piece, output, tally, counted);
        return;
    }
    if (game) // a text says nothing of where the game shows it
        Report(Tr("warning: ") + Fill(Tr("%1 is no dump of the game's string file: with --game only its "
                                         "characters are checked"),
                                      {input.Label()}));

    const std::string source = input.SourceName();
    check::TextChecker checker(options.encoding);
    if (font)
        checker.UseFont(*font, how.area, how.raw);
    std::vector<check::Finding> findings;
    // Checks one piece of plain text and writes its findings; with `last` set the text is ignored
    // and the checker is finished instead. False means that this input is done with, after a
    // failed write or a fault in the text.
    const auto checkPiece = [&](std::string_view text, bool last) {
        findings.clear();
        const bool valid = last ? checker.Finish(findings) : checker.Check(text, findings);
        // Written first, so that findings ahead of the fault reported below are not lost.
        if (!WriteFindings(output, source, findings, tally))
            return false;
        if (!valid) {
            Report(input.Where(checker.Error().where) + ": " + checker.Error().message + "; " +
                   Fill(Tr("the check of %1 stops here"), {input.Label()}));
            tally.failed = true;
        }
        return valid;
    };
    // The text read while looking for a dump cannot be read again, so it is checked before the
    // rest. With --dump=no it is empty.
    if (!start.empty() && !checkPiece(start, false))
        return;
    while (!atEnd) {
        const std::optional<std::size_t> length = readPiece();
        if (!length)
            return;
        // A length of 0 ends the loop without a check of an empty piece. If the search for a dump
        // had reached the end already, the loop is not entered at all.
        atEnd = *length == 0;
        if (!atEnd && !checkPiece({piece.data(), *length}, false))
            return;
    }
    // Reached only when every piece was accepted; it lets the checker deal with what it held back
    // for more text.
    checkPiece({}, true);
}

// Returns Success, FindingsReported or Failure.
int RunCheck(const CommandOptions& options)
{
    std::optional<game::GameFont> font;
    // The assignment inside the condition is meant: a font that was asked for and cannot be loaded
    // ends the command before any input is opened.
    if (options.font && !(font = LoadGameFont(*options.font)))
        return Failure;
    // --font forces one area for all, the game's folder left unread.
    std::optional<check::GameFonts> game;
    if (options.game && !options.font && !(game = LoadGameFonts(*options.game)))
        return Failure;
    // Made once from all the inputs, so that the output can be compared with each of them.
    const CommandInputs inputs(options.inputs);
    // One buffer serves all inputs in turn. It starts uninitialised, so just the length that a
    // read returns may be used.
    const auto piece = std::make_unique_for_overwrite<char[]>(ChunkSize);
    CheckTally tally;
    for (const std::string& input : options.inputs) {
        CheckOne(input, options, font ? &*font : nullptr, game ? &*game : nullptr, inputs, {piece.get(), ChunkSize}, tally);
        // Other failures let the loop go on: one unreadable file does not keep the rest from being
        // checked.
        if (tally.outputBroken)
            break;
    }
    Note(CheckSummary(tally.findings, tally.files));
    // Failure comes before findings: a run with three findings and one unreadable file returns
    // Failure, not FindingsReported.
    if (tally.failed)
        return Failure;
    return tally.findings > 0 ? FindingsReported : Success;
}

// Once the options that others take too are read.
std::string FinishCheckOptions(const CLI::App& app, CommandOptions& options)
{
    // ReadFlag needs a plain bool, but `options.dump` has three states: yes, no, and unset, which
    // means looking at the text. It is therefore set only when the option was given, and --dump=no
    // differs from no --dump.
    bool dump = false;
    if (std::string refused = ReadFlag(app, "--dump", dump); !refused.empty())
        return refused;
    if (app.get_option("--dump")->count() > 0) {
        options.dump = dump;
        if (options.po)
            return Tr("--dump and --po do not go together: a PO file is no dump");
    }
    if (std::string refused = RefusedWithPo(app, options); !refused.empty())
        return refused;
    // --raw is accepted with either --font or --game, --area with --font alone: "--raw --game
    // DATA" passes, "--area none --game DATA" is refused.
    if (((options.raw && !options.game) || app.get_option("--area")->count() > 0) && !options.font)
        return Tr("--raw and --area go with --font");
    return {};
}

} // namespace

std::string CheckSummary(std::uint64_t findings, std::uint64_t files)
{
    const std::string count = std::to_string(findings);
    // The two numbers need plural forms of their own, so the phrase is built in two steps: with 1
    // and 3, "3 files" comes first and then "1 finding in 3 files".
    const std::string inFiles = Fill(
        // TRANSLATORS: %1 is a number: "M files" of "N findings in M files", in the form "in" asks for.
        TrN("%1 file", "%1 files", files), {std::to_string(files)});
    // TRANSLATORS: %1 is a number, %2 "M files" as translated above.
    return Fill(TrN("%1 finding in %2", "%1 findings in %2", findings), {count, inFiles}) + '\n';
}

CommandInfo CheckCommand()
{
    return {
        .name = "check",
        .summary = N_("Report what will not come out right in the game."),
        .description = N_(R"(Reports what in a Cyrillic text will not come out right in the game, one
line per finding on standard output: FILE:LINE:COLUMN: KIND: message.
  no-code     a letter the Latin coding lacks (Й Ъ Ы Ь Ё ё): shows as '?'
  undrawable  anything else the game does not draw (tab, « », №, ...)
  ambiguous   a Latin letter, 0 3 4 ' ( ) * or `: the game shows it as a
              Cyrillic letter, and to-cyrillic turns it into one
  markup      a letter that recoding would make part of the game's markup:
              \н becomes \m, @GS8О becomes @GS80
With --font, each line laid out as the game lays out a string:
  too-wide    a word longer than a line of the area: the game cuts it
  no-glyph    a code the font has no glyph for (or, with --raw, a byte the
              game draws as '?')
With --game DIR (the game's data folder), each string of a dump or a
catalogue is judged where the game shows its block, in that place's font
(found in DIR by its name, in any case) and width, and a finding names the
place; a font DIR lacks is said once, and its strings are not judged for
width. --font and --area force one place for all. Besides the above:
  too-many-lines       more lines than the place draws (the cutscene
                       subtitles draw 6)
  changed-by-capitals  a small letter that the game's capitals (the
                       statistics page) turn into another letter
A summary "N findings in M files" goes to standard error.
A dump of the game's string file (what unpack writes: its first line
"strings.pak: N string blocks." or a block line) is checked string by
string as pack takes it: the escapes \n \r \t \\ undone, the markup left to
the game, each string laid out whole; findings stand where the dump has
them, and a fault of the dump's own layout is one of kind layout.
With --po, each translation (msgstr) of a catalogue is checked, and also its
markup against its English: a code (\m, @GS8) missing, added or changed, or
a line break at the start or end that one has and the other lacks. What
pack --po refuses that the catalogue alone shows is found too, in its words:
  too-long    a translation longer than the game shows (511 characters)
  msgctxt     an entry whose msgctxt names no string, or a second entry
              for one
A catalogue of the game's program (exe template) is checked as exe patch
takes it: too-long is a translation longer than its room, and markup also
printf directives that take other arguments than the English's.)"),
        .fileHelp = N_("Cyrillic text to check; - is standard input."),
        .epilogue = {N_(R"(Without FILE, or with -, standard input is checked (named <stdin>).

Examples:
  krlc-cli check dialog.txt
  krlc-cli check -e utf-8 texts/*.txt
  krlc-cli check -e utf-8 --font FONT5X6P.SYS russian.txt   a dump
  krlc-cli check -e utf-8 --game DATA russian.txt           each where shown
  krlc-cli check --po ru.po --font FONT5X6P.SYS
  krlc-cli check --po ru.po --game DATA

Exit status: 0 nothing found, 1 findings, 2 usage or input/output error
or invalid UTF-8.
)")},
        .addOptions =
            [](CLI::App& app) {
                // ParseCommand calls this before it parses. FinishCheckOptions looks up --dump and
                // --area with get_option, which throws for an option that was not added, so they
                // have to be registered here.
                AddEncodingOption(app, ReadEncodingHelp);
                AddFontOptions(app);
                AddRawOption(app, N_("With --font: the text is in the Latin coding already, as the game gets it; "
                                  "only what the font shows is checked."));
                const std::string dumpHelp = N_("FILE is a dump of the game's string file even when its first line "
                                             "does not say so (--dump=no: it is plain text).");
                app.add_flag("--dump", dumpHelp);
                AddPoOption(app, N_("Check the translations of this catalogue (UTF-8) instead of FILE."));
            },
        .finishOptions = FinishCheckOptions,
        .run = [](const CommandOptions& options) { return options.po ? RunCheckPo(options) : RunCheck(options); },
    };
}

} // namespace krlc::cli
