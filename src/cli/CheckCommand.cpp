#include "Commands.h"

#include "GameInputs.h"
#include "InputOutput.h"
#include "check/DumpChecker.h"
#include "check/TextChecker.h"

#include <algorithm>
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

// A dump is read whole, as pack reads it; this keeps a wrong file from filling memory.
constexpr std::size_t MaxDumpSize = std::size_t(256) << 20;

// Writes findings to standard output; false when it cannot, after saying so.
bool WriteFindings(files::OutputFile& output, const std::string& source, const std::vector<check::Finding>& findings,
                   CheckTally& tally)
{
    std::string lines;
    for (const check::Finding& finding : findings)
        lines += check::FormatFinding(source, finding);
    tally.findings += findings.size();
    if (const files::SystemError failure = output.Write(lines)) {
        Report("cannot write standard output: " + SystemErrorText(failure));
        tally.failed = tally.outputBroken = true;
        return false;
    }
    return true;
}

// A dump of the game's string file, `start` its beginning (all of it when `atEnd`).
void CheckDumpInput(InputStream& input, std::string start, bool atEnd, const CommandOptions& options,
                    const check::StringCheck& how, files::OutputFile& output, CheckTally& tally, bool counted)
{
    if (!atEnd) {
        std::string error;
        const std::optional<std::string> rest = input.ReadAll(MaxDumpSize - std::min(MaxDumpSize, start.size()), error);
        if (!rest) {
            Report(error);
            tally.failed = true;
            return;
        }
        start += *rest;
    }
    if (!counted)
        ++tally.files;
    const check::DumpCheckResult checked = check::CheckDump(start, options.encoding, how);
    if (!WriteFindings(output, input.SourceName(), checked.findings, tally))
        return;
    if (checked.error) {
        Report(input.Where(checked.error->where) + ": " + checked.error->message + "; " + input.Label() +
               " is not checked");
        tally.failed = true;
    }
}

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

    const check::StringCheck how{font, TextAreaOf(options.area), options.raw};
    // A dump, unless told, is known by its first line that is not blank: read
    // until it ends. What is read is checked either way.
    std::optional<bool> dump = options.dump;
    std::string start;
    bool atEnd = false;
    bool counted = false;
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
    while (!dump) {
        const std::optional<std::size_t> length = readPiece();
        if (!length)
            return;
        start.append(piece.data(), *length);
        atEnd = *length == 0;
        dump = check::LooksLikeDump(start, options.encoding, atEnd);
    }
    if (*dump) {
        CheckDumpInput(input, std::move(start), atEnd, options, how, output, tally, counted);
        return;
    }

    const std::string source = input.SourceName();
    check::TextChecker checker(options.encoding);
    if (font)
        checker.UseFont(*font, how.area, how.raw);
    std::vector<check::Finding> findings;
    const auto checkPiece = [&](std::string_view text, bool last) {
        findings.clear();
        const bool valid = last ? checker.Finish(findings) : checker.Check(text, findings);
        if (!WriteFindings(output, source, findings, tally))
            return false;
        if (!valid) {
            Report(input.Where(checker.Error().where) + ": " + checker.Error().message + "; the check of " +
                   input.Label() + " stops here");
            tally.failed = true;
        }
        return valid;
    };
    if (!start.empty() && !checkPiece(start, false))
        return;
    while (!atEnd) {
        const std::optional<std::size_t> length = readPiece();
        if (!length)
            return;
        atEnd = *length == 0;
        if (!atEnd && !checkPiece({piece.data(), *length}, false))
            return;
    }
    checkPiece({}, true);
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
