#include "Commands.h"

#include "GameInputs.h"
#include "InputOutput.h"
#include "text/TextChecker.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace krlc::cli {
namespace {

struct CheckTally {
    std::uint64_t findings = 0;
    std::uint64_t files = 0; // inputs opened and read
    bool failed = false;
    bool outputBroken = false; // standard output failed: no use going on
};

void CheckOne(const std::string& inputName, const CommandOptions& options, const game::GameFont* font,
              const CommandInputs& inputs, std::span<char> piece, CheckTally& tally)
{
    // The findings go to standard output, which may not be the file being read.
    files::OutputFile output;
    if (const files::OutputProblem problem = output.OpenStandardOutput(inputs.Identities())) {
        Report("cannot write standard output: " + inputs.Refusal(problem, ""));
        tally.failed = true;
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

    const std::string source = input.SourceName();
    TextChecker checker(options.encoding);
    if (font)
        checker.UseFont(*font, TextAreaOf(options.area), options.raw);
    std::vector<Finding> findings;
    std::string lines;
    bool counted = false;
    for (;;) {
        const std::optional<std::size_t> length = input.ReadPiece(piece, error);
        if (!length) {
            Report(error);
            tally.failed = true;
            return;
        }
        // Counted once something was read: a folder on standard input is no checked file.
        if (!counted) {
            ++tally.files;
            counted = true;
        }
        findings.clear();
        const bool valid = *length == 0 ? checker.Finish(findings) : checker.Check({piece.data(), *length}, findings);
        lines.clear();
        for (const Finding& finding : findings)
            lines += FormatFinding(source, finding);
        tally.findings += findings.size();
        if (const files::SystemError failure = output.Write(lines)) {
            Report("cannot write standard output: " + SystemErrorText(failure));
            tally.failed = tally.outputBroken = true;
            return;
        }
        if (!valid) {
            Report(input.Where(checker.Error().where) + ": " + checker.Error().message + "; the check of " +
                   input.Label() + " stops here");
            tally.failed = true;
            return;
        }
        if (*length == 0)
            return;
    }
}

} // namespace

int RunCheck(const CommandOptions& options)
{
    std::optional<game::GameFont> font;
    if (options.font && !(font = LoadGameFont(*options.font)))
        return Failure;
    const CommandInputs inputs(options.inputs);
    const auto piece = std::make_unique_for_overwrite<char[]>(ChunkSize);
    CheckTally tally;
    for (const std::string& input : options.inputs) {
        CheckOne(input, options, font ? &*font : nullptr, inputs, {piece.get(), ChunkSize}, tally);
        if (tally.outputBroken)
            break;
    }
    Note(Counted(tally.findings, "finding", "findings") + " in " + Counted(tally.files, "file", "files") + '\n');
    if (tally.failed)
        return Failure;
    return tally.findings > 0 ? FindingsReported : Success;
}

} // namespace krlc::cli
