#include "Commands.h"

#include "InputOutput.h"
#include "files/OutputFile.h"
#include "files/TextFile.h"
#include "text/StreamRecoder.h"

#include <memory>

namespace krlc::cli {
namespace {

text::RecodeSettings SettingsFor(const CommandOptions& options)
{
    return {options.command == Command::ToLatin ? RecodeDirection::CyrillicToLatin
                                                : RecodeDirection::LatinToCyrillic,
            options.encoding, options.fold};
}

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
            Report("cannot write " + outputLabel + ": " + SystemErrorText(failure));
            return false;
        }
        if (!recodable) {
            Report(input.Where(recoder.Error().where) + ": " + recoder.Error().message + "; " +
                   (toStandardOutput ? "standard output stops before it" : "nothing was written to " + outputLabel));
            return false;
        }
        if (*length == 0)
            break;
    }
    if (const files::SystemError failure = output.Commit()) {
        Report("cannot write " + outputLabel + ": " + SystemErrorText(failure));
        return false;
    }
    return true;
}

} // namespace

int RunRecode(const CommandOptions& options)
{
    const text::RecodeSettings settings = SettingsFor(options);
    const CommandInputs inputs(options.inputs);
    // Not zeroed: a small input touches only the pages it fills.
    const auto piece = std::make_unique_for_overwrite<char[]>(ChunkSize);
    bool allDone = true;
    for (const std::string& input : options.inputs)
        allDone = RecodeOne(input, OutputNameFor(input, options), settings, inputs, {piece.get(), ChunkSize}) &&
                  allDone;
    return allDone ? Success : Failure;
}

} // namespace krlc::cli
