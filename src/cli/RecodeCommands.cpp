// to-latin and to-cyrillic: text recoded between Cyrillic and the game's Latin
// coding, a piece at a time.
#include "Commands.h"
#include "Translate.h"

#include "CommonOptions.h"
#include "InputOutput.h"
#include "files/OutputFile.h"
#include "files/TextFile.h"
#include "text/StreamRecoder.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace krlc::cli {
namespace {

constexpr const char* OutputHelp = N_("Write to OUT instead of FILE2 (one FILE only; - is standard output).");

// FILE goes to FILE2, as the window names its output; standard input to
// standard output.
std::string OutputNameFor(const std::string& input, const CommandOptions& options)
{
    if (options.output)
        return *options.output;
    return input == StandardStreamName ? input : files::OutputFileName(input);
}

// Recodes one input into one output by the output rule: a file is replaced
// only after its last byte, and a failure leaves an earlier one as it was.
bool RecodeOne(const std::string& inputName, const std::string& outputName, const text::RecodeSettings& settings,
               const CommandInputs& inputs, std::span<char> piece)
{
    InputStream input(inputName);
    const bool toStandardOutput = outputName == StandardStreamName;
    const std::string outputLabel = OutputLabel(outputName);

    std::string error;
    if (!input.Open(error)) {
        Report(error);
        return false;
    }

    files::OutputFile output;
    if (!OpenOutput(output, outputName, inputs, inputName))
        return false;

    text::StreamRecoder recoder(settings);
    std::string recoded;
    for (;;) {
        const std::optional<std::size_t> length = input.ReadPiece(piece, error);
        if (!length) {
            Report(error);
            return false;
        }
        std::string_view result;
        bool recodable = true;
        if (*length == 0) {
            recodable = recoder.Finish();
        } else if (recoder.RecodesInPlace()) {
            recoder.RecodeInPlace(piece.first(*length));
            result = {piece.data(), *length};
        } else {
            recoded.clear();
            recodable = recoder.Recode({piece.data(), *length}, recoded);
            result = recoded;
        }
        // What precedes a fault is written too: on standard output that is
        // all a filter can do; a replaced file is discarded below anyway.
        if (const files::SystemError failure = output.Write(result)) {
            Report(Fill(Tr("cannot write %1: %2"), {outputLabel, SystemErrorText(failure)}));
            return false;
        }
        if (!recodable) {
            Report(input.Where(recoder.Error().where) + ": " + recoder.Error().message + "; " +
                   (toStandardOutput ? Tr("standard output stops before it")
                                     : Fill(Tr("nothing was written to %1"), {outputLabel})));
            return false;
        }
        if (*length == 0)
            break;
    }
    if (const files::SystemError failure = output.Commit()) {
        Report(Fill(Tr("cannot write %1: %2"), {outputLabel, SystemErrorText(failure)}));
        return false;
    }
    return true;
}

// Each input recoded into its own output. Returns Success, or Failure when
// any input failed (the others are done).
int RunRecode(const CommandOptions& options, RecodeDirection direction)
{
    const text::RecodeSettings settings{direction, options.encoding, options.fold};
    const CommandInputs inputs(options.inputs);
    // Not zeroed: a small input touches only the pages it fills.
    const auto piece = std::make_unique_for_overwrite<char[]>(ChunkSize);
    bool allDone = true;
    for (const std::string& input : options.inputs)
        allDone = RecodeOne(input, OutputNameFor(input, options), settings, inputs, {piece.get(), ChunkSize}) &&
                  allDone;
    return allDone ? Success : Failure;
}

} // namespace

std::vector<CommandInfo> RecodeCommands()
{
    return {
        {
            .name = "to-latin",
            .summary = N_("Recode Cyrillic text into the game's Latin coding."),
            .description = N_(R"(Recodes Cyrillic text into the game's Latin coding: each letter that the
coding knows becomes its one ASCII character; every other byte passes
unchanged.)"),
            .fileHelp = N_("Text to recode; - is standard input."),
            .epilogue = {FileNote, N_(R"(
--fold replaces, before recoding: Ё→Е ё→е Й→И Ъ→ъ Ы→ы Ь→ь; « » „ “ ” → ";
– — → -; … → ...; no-break space → space. ‘ and ’ stay: an apostrophe
would read as ы in the game.

Examples:
  krlc-cli to-latin dialog.txt             writes dialog.txt2
  krlc-cli to-latin -e utf-8 -f *.txt      UTF-8 texts, folded, each to FILE2
  krlc-cli to-latin -o game/dialog.dat dialog.txt
  krlc-cli to-latin < dialog.txt > dialog.dat

A character that Windows-1251 lacks, or invalid UTF-8, is an error that
names FILE:LINE:COLUMN; nothing is written for that file. On standard
output the text before the error has been written already.
Exit status: 0 success, 2 usage, input/output or text error.
)")},
            .addOptions =
                [](CLI::App& app) {
                    AddOutputOption(app, OutputHelp);
                    AddEncodingOption(app, ReadEncodingHelp);
                    AddFoldOption(app);
                },
            .run = [](const CommandOptions& options) { return RunRecode(options, RecodeDirection::CyrillicToLatin); },
        },
        {
            .name = "to-cyrillic",
            .summary = N_("Recode the game's Latin coding back into Cyrillic text."),
            .description = N_(R"(Recodes text in the game's Latin coding back into Cyrillic: each character
that serves as a code becomes its letter; every other byte passes unchanged.)"),
            .fileHelp = N_("Text to recode; - is standard input."),
            .epilogue = {FileNote, N_(R"(
Examples:
  krlc-cli to-cyrillic dialog.dat             writes dialog.dat2
  krlc-cli to-cyrillic -e utf-8 -o dialog-ru.txt dialog.dat
  krlc-cli to-cyrillic < dialog.dat | less

Exit status: 0 success, 2 usage or input/output error.
)")},
            .addOptions =
                [](CLI::App& app) {
                    AddOutputOption(app, OutputHelp);
                    AddEncodingOption(app, N_("Encoding of the Cyrillic text written: cp1251 (default) or utf-8."));
                },
            .run = [](const CommandOptions& options) { return RunRecode(options, RecodeDirection::LatinToCyrillic); },
        },
    };
}

} // namespace krlc::cli
