// unpack and pack: the game's string file to an editable text and back.
#include "Commands.h"

#include "translation/GameTranslation.h"
#include "InputOutput.h"
#include "files/ShownName.h"
#include "game/strings/StringFileTrip.h"
#include "text/CharacterNames.h"
#include "text/CharacterReader.h"
#include "text/Fold.h"
#include "text/TextPosition.h"
#include "text/Windows1251Utf8.h"

#include <algorithm>

namespace krlc::cli {
namespace {

// The shipped string file is 300 kB; this keeps a wrong file from filling memory.
constexpr std::size_t MaxInputSize = std::size_t(256) << 20;

// Folding in place of each character that has a folded form; an ellipsis
// becomes three characters, so the places where a line grew are kept to
// name the columns of the text as the user wrote it.
class FoldedText {
public:
    explicit FoldedText(std::string_view text)
    {
        std::uint64_t line = 1, column = 1;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto byte = std::uint8_t(text[i]);
            const std::string_view folded = text::FoldedForm(byte);
            if (folded.empty()) {
                text_ += char(byte);
            } else {
                text_ += folded;
                if (folded.size() > 1)
                    growths_.push_back({line, column, folded.size() - 1});
            }
            column += folded.empty() ? 1 : folded.size();
            if (byte == '\n' || (byte == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
                ++line;
                column = 1;
            }
        }
    }

    const std::string& Text() const { return text_; }

    // The column of the unfolded text for a column of the folded one.
    std::uint64_t OriginalColumn(std::uint64_t line, std::uint64_t column) const
    {
        std::uint64_t shift = 0;
        for (const Growth& growth : growths_) {
            if (growth.line != line || growth.column >= column)
                continue;
            shift += std::min<std::uint64_t>(growth.extra, column - growth.column - 1);
        }
        return column - shift;
    }

private:
    struct Growth {
        std::uint64_t line, column; // where the folded form starts, in the folded text
        std::size_t extra;
    };
    std::string text_;
    std::vector<Growth> growths_;
};

// A fault of the text in the words `check` uses, the character named as the
// user wrote it; the string file's own faults as the game module words them.
std::string Described(const game::TripFinding& finding)
{
    if (!finding.byte)
        return finding.message;
    switch (finding.problem) {
    case game::TripProblem::CutAtStop:
        return finding.dropped.empty() ? finding.message
                                       : finding.message + ": " + text::QuoteWindows1251(finding.dropped);
    case game::TripProblem::BrokenMarkup:
        return DescribeCodingProblem(game::LatinCodingProblem::BrokenMarkup, *finding.byte, finding.code,
                                     finding.message);
    case game::TripProblem::NoCode:
        return DescribeCodingProblem(game::LatinCodingProblem::NoCode, *finding.byte, finding.code, finding.message);
    default:
        return finding.message;
    }
}

} // namespace

int RunUnpack(const CommandOptions& options)
{
    const std::string& inputName = options.inputs.front();
    InputStream input(inputName);
    const std::optional<std::string> pak = ReadWholeInput(input, MaxInputSize);
    if (!pak)
        return Failure;

    // Checked whole first, so that a damaged file writes nothing; then
    // written block by block, so that memory holds one block.
    const game::StringFileReader file(*pak);
    if (file.Error()) {
        Report("cannot read " + input.Label() + " as the game's string file: " + file.Error()->message);
        return Failure;
    }
    PieceOutput output;
    if (!output.Open(options.output, {inputName}, inputName))
        return Failure;
    const std::string outputSource = options.output && *options.output != StandardStreamName
                                         ? files::ShownName(*options.output)
                                         : std::string("<stdout>");
    bool cut = false;
    const auto write = [&](std::string_view text) {
        return options.encoding == text::TextEncoding::Utf8 ? output.Write(text::Windows1251ToUtf8(text))
                                                            : output.Write(text);
    };
    const auto warn = [&](const game::TripFinding& warning) {
        cut |= warning.problem == game::TripProblem::CutAtStop;
        Report(text::FormatPosition(outputSource, warning.where) + ": warning: " + Described(warning));
    };
    if (!game::UnpackStringFile(file, !options.raw, {write, warn}) || !output.Commit())
        return Failure;
    return cut ? FindingsReported : Success;
}

int RunPack(const CommandOptions& options)
{
    const std::string& inputName = options.inputs.front();
    InputStream input(inputName);
    const std::optional<std::string> text = ReadWholeInput(input, MaxInputSize);
    if (!text)
        return Failure;
    std::optional<std::string> dump = WholeTextInWindows1251(*text, options.encoding, input, "nothing was written");
    if (!dump)
        return Failure;

    const FoldedText folded(options.fold ? *dump : std::string_view());
    const std::string_view packed = options.fold ? std::string_view(folded.Text()) : std::string_view(*dump);
    const game::PackResult result = game::PackStringFile(packed, !options.raw);
    const auto where = [&](const game::TripFinding& finding) {
        const std::uint64_t column = options.fold ? folded.OriginalColumn(finding.where.line, finding.where.column)
                                                  : finding.where.column;
        return text::FormatPosition(input.SourceName(), {finding.where.line, column});
    };
    for (const game::TripFinding& warning : result.warnings)
        Report(where(warning) + ": warning: " + Described(warning));
    for (const game::TripFinding& fault : result.faults)
        Report(where(fault) + ": " + Described(fault));
    if (!result.faults.empty()) {
        Report("nothing was written to " + Quoted(*options.output) + " (" + std::to_string(result.faults.size()) +
               (result.faults.size() == 1 ? " fault)" : " faults)"));
        return Failure;
    }
    if (!WriteWholeOutput(options.output, {inputName}, inputName, result.pak))
        return Failure;
    // Text the game shows as '?' is a finding, as check reports it; the file's
    // shape (strings past 511, a large block) is as the shipped file has it.
    const bool shownWrong = std::any_of(result.warnings.begin(), result.warnings.end(), [](const auto& warning) {
        return warning.problem == game::TripProblem::NoCode || warning.problem == game::TripProblem::KeptByte;
    });
    return shownWrong ? FindingsReported : Success;
}

} // namespace krlc::cli
