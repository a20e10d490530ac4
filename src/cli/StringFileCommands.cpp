// unpack and pack: the game's string file to an editable text and back.
#include "Commands.h"
#include "Translate.h"

#include "CommonOptions.h"
#include "GameInputs.h"
#include "InputOutput.h"
#include "text/TextPosition.h"
#include "text/Windows1251Utf8.h"
#include "files/ShownName.h"
#include "game/strings/StringFileTrip.h"
#include "text/CharacterNames.h"
#include "text/CharacterReader.h"
#include "text/Fold.h"
#include "translation/CatalogueText.h"
#include "translation/TranslationCoding.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace krlc::cli {
namespace {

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
            // An empty form means that the character has none; its own byte is then kept.
            const std::string_view folded = text::FoldedForm(byte);
            if (folded.empty()) {
                text_ += char(byte);
            } else {
                text_ += folded;
                // A form of one character moves nothing that follows it, so only longer ones are
                // kept.
                if (folded.size() > 1)
                    growths_.push_back({line, column, folded.size() - 1});
            }
            // Counted in the folded text, because the positions that OriginalColumn is asked about
            // come from packing that text.
            column += folded.empty() ? 1 : folded.size();
            // A CR LF pair is one line break, ended at its LF; a CR alone ends a line too, also as
            // the last byte. Lines must be counted here as the findings count them, or
            // OriginalColumn would look at the growths of another line. The size is tested first,
            // so that nothing is read past the end.
            if (byte == '\n' || (byte == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
                ++line;
                column = 1;
            }
        }
    }

    // A reference into this object: RunPack packs through a view of it, so the object must live as
    // long as that view.
    const std::string& Text() const { return text_; }

    // The column of the unfolded text for a column of the folded one.
    std::uint64_t OriginalColumn(std::uint64_t line, std::uint64_t column) const
    {
        std::uint64_t shift = 0;
        for (const Growth& growth : growths_) {
            // Only a growth further left on the same line can have moved the column; one that
            // starts at the column itself leaves it where it is.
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
    // In the order of the text; stays empty when nothing grew, and columns then come back
    // unchanged.
    std::vector<Growth> growths_;
};

// A fault of the text in the words `check` uses, the character named as the
// user wrote it; the string file's own faults as the game module words them.
std::string Described(const game::TripFinding& finding)
{
    // Must come first, since the cases below read the byte. Without one, even a string cut at the
    // stop byte is told by its message alone, whatever text was dropped.
    if (!finding.byte)
        return finding.message;
    switch (finding.problem) {
    case game::TripProblem::CutAtStop:
        // With nothing dropped the quotes would stand empty, so the message goes without them.
        return finding.dropped.empty() ? finding.message
                                       : finding.message + ": " + text::QuoteWindows1251(finding.dropped);
    case game::TripProblem::BrokenMarkup:
        return translation::DescribeCodingProblem(game::LatinCodingProblem::BrokenMarkup, *finding.byte,
                                                  finding.code, finding.message);
    case game::TripProblem::NoCode:
        return translation::DescribeCodingProblem(game::LatinCodingProblem::NoCode, *finding.byte, finding.code,
                                                  finding.message);
    // Other problems that carry a byte, such as KeptByte, already have their full wording in the
    // message.
    default:
        return finding.message;
    }
}

// The game's string file as a text, to standard output or -o.
int RunUnpack(const CommandOptions& options)
{
    const std::string& inputName = options.inputs.front();
    // Checked whole first, so that a damaged file writes nothing; then
    // written block by block, so that memory holds one block.
    PakInput file;
    PieceOutput output;
    if (!file.Open(inputName) || !output.Open(options.output, {inputName}, inputName))
        return Failure;
    // A warning's position lies in the text being written, so it names the output and not the PAK.
    // No -o and "-" both give <stdout>.
    const std::string outputSource = options.output && *options.output != StandardStreamName
                                         ? files::ShownName(*options.output)
                                         : std::string("<stdout>");
    bool cut = false;
    // Recoding piece by piece is sound because a Windows-1251 character is one byte: the end of a
    // piece cannot split one.
    const auto write = [&](std::string_view text) {
        return options.encoding == text::TextEncoding::Utf8 ? output.Write(text::Windows1251ToUtf8(text))
                                                      : output.Write(text);
    };
    const auto warn = [&](const game::TripFinding& warning) {
        // Gathered with |=, so that a later warning of another kind does not clear it.
        cut |= warning.problem == game::TripProblem::CutAtStop;
        Report(text::FormatPosition(outputSource, warning.where) + ": " + Tr("warning: ") + Described(warning));
    };
    // Commit is reached only when the whole file was unpacked; a failure on the way returns
    // without it. Warnings do not prevent it, so a text with a cut string is still written in
    // full.
    if (!game::UnpackStringFile(file.File(), !options.raw, {write, warn}) || !output.Commit())
        return Failure;
    return cut ? FindingsReported : Success;
}

// The game's string file from such a text, written only when the text has no
// fault. Returns FindingsReported when it is written with text that the game
// shows as '?'.
int RunPack(const CommandOptions& options)
{
    const std::string& inputName = options.inputs.front();
    InputStream input(inputName);
    // Whatever encoding the user chose, the text is Windows-1251 from here on, which lets folding,
    // packing and column counting work byte by byte.
    const std::optional<std::string> dump =
        ReadTextInWindows1251(input, MaxWholeInputSize, options.encoding, Tr("nothing was written"));
    if (!dump)
        return Failure;

    // Without -f this is built from an empty text and not used. Folding comes before packing and
    // does not depend on --raw.
    const FoldedText folded(options.fold ? *dump : std::string_view());
    // Only a view: it points into folded or dump, so both must stay alive and unchanged until
    // packing is done.
    const std::string_view packed = options.fold ? std::string_view(folded.Text()) : std::string_view(*dump);
    const game::PackResult result = game::PackStringFile(packed, !options.raw);
    // Packing saw the folded text, but the user has the unfolded one open, so columns are mapped
    // back. Lines need no mapping, as FoldedText keeps the line breaks of its input.
    const auto where = [&](const game::TripFinding& finding) {
        const std::uint64_t column = options.fold ? folded.OriginalColumn(finding.where.line, finding.where.column)
                                                  : finding.where.column;
        return text::FormatPosition(input.SourceName(), {finding.where.line, column});
    };
    // Told even when faults follow and nothing is written, so that one run shows everything there
    // is to mend.
    for (const game::TripFinding& warning : result.warnings)
        Report(where(warning) + ": " + Tr("warning: ") + Described(warning));
    for (const game::TripFinding& fault : result.faults)
        Report(where(fault) + ": " + Described(fault));
    // Returns before the output is touched, so an earlier PAK stays as it was.
    if (!result.faults.empty()) {
        // The number is passed twice: as a count, to choose the singular or plural form, and as
        // text, to fill %2. One fault gives "(1 fault)", three give "(3 faults)".
        Report(Fill(TrN("nothing was written to %1 (%2 fault)", "nothing was written to %1 (%2 faults)",
                        result.faults.size()),
                    {Quoted(*options.output), std::to_string(result.faults.size())}));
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

// Shared by the epilogues of both commands. It is a raw string, so \n, \t and \xHH reach the
// reader as typed instead of becoming the characters they stand for. Being constexpr, it cannot
// hold a translation: N_ yields the English text, and the language is known only at run time.
constexpr const char* StringFileNote =
    N_(R"(The dump has a line "block: 0001; 512 strings." for each block and one line
"N: text" for each string; inside a string \n is a line break, \r a CR, \t
a tab, \xHH the byte HH as it is (for a byte of a Russian file that the
Cyrillic text cannot carry) and \\ a backslash before one of them; the
game's own \m, \0 and @GS8 stay as they are and are never recoded.
)");

} // namespace

// The texts are literals and the lambdas capture nothing, so the list refers to nothing that ends
// with this call.
std::vector<CommandInfo> StringFileCommands()
{
    return {
        {
            .name = "unpack",
            .summary = N_("Write the game's string file (STRINGS.PAK) as an editable text."),
            .description = N_(R"(Writes every string of the game's string file (STRINGS.PAK) as one line of
a text, recoded from the Latin coding into Cyrillic: the markup stays as it
is. --raw keeps the bytes: the English original, where a translation starts.)"),
            .fileHelp = N_("The string file; without it, or with -, standard input."),
            .epilogue = {StringFileNote, N_(R"(
Without -o the text goes to standard output.

Examples:
  krlc-cli unpack --raw -e utf-8 -o english.txt STRINGS.PAK
  krlc-cli unpack -e utf-8 STRINGS.PAK | less

Exit status: 0 success, 1 a string cut at byte 0xFF (written as the game
shows it, up to the 0xFF), 2 usage, input/output error or a damaged file.
)")},
            .addOptions =
                [](CLI::App& app) {
                    AddOutputOption(app, N_("Write the text to OUT instead of standard output (- is standard output)."));
                    AddEncodingOption(app, N_("Encoding of the text written: cp1251 (default) or utf-8."));
                    AddRawOption(app, N_("Keep the game's bytes: recode nothing."));
                },
            .run = RunUnpack,
            .fileName = "PAK",
        },
        {
            .name = "pack",
            .summary = N_("Build the game's string file from such a text."),
            .description = N_(R"(Builds the game's string file from a text that unpack wrote (or another
dump tool's), recoding Cyrillic into the Latin coding with the markup left
as it is. Nothing is written when anything is wrong: every fault is
reported as TEXT:LINE:COLUMN, and an earlier PAK stays as it was.
With --po, from a translation catalogue instead: each string of the
English file takes its translation when there is one and it is not fuzzy,
recoded; the others stay English. Faults are reported as PO:LINE:COLUMN.)"),
            .fileHelp = N_("The text; without it, or with -, standard input."),
            .epilogue = {StringFileNote, N_(R"(
Refused: '|', a NUL or byte 0xFF in a string, a string over 511
characters, more than 128 distinct characters, a block of more than
65,535 bytes, string numbers out of order or twice, and letters that would
change the markup once recoded (\н would read as \m). Packed as it is,
with a warning: what the game shows as '?', such as a letter the Latin
coding lacks (-f folds what it can). Warned too: string numbers above 511,
which the game cannot reach, and blocks of 32 KiB or more.

Examples:
  krlc-cli pack -e utf-8 -f -o DATA/STRINGS.PAK russian.txt
  krlc-cli pack --raw -o STRINGS.PAK english.txt
  krlc-cli pack --po ru.po --source english/STRINGS.PAK -o DATA/STRINGS.PAK

Exit status: 0 success (also with warnings of string numbers or block sizes),
1 written with what the game shows as '?' or, with --po, a string of the
English file cut at byte 0xFF, 2 usage, input/output error or a fault in
the text.
)")},
            .addOptions =
                [](CLI::App& app) {
                    AddOutputOption(app, N_("The string file to write (required)."), "PAK");
                    AddEncodingOption(app, ReadEncodingHelp);
                    AddRawOption(app, N_("Pack the text's bytes as they are: recode nothing."));
                    // Offered for pack alone, as RunUnpack has no use for it.
                    AddFoldOption(app);
                    AddPoOption(app, N_("Take the translations from this catalogue (UTF-8) instead of TEXT."));
                    // No variable is bound to this option: its value stays in the CLI11 app and
                    // has to be asked for there by name.
                    app.add_option("--source")->description(N_("With --po: the English string file whose strings are translated."))
                        ->type_name("PAK");
                },
            .finishOptions = [](const CLI::App& app, CommandOptions& options) -> std::string {
                // RunPack reads options.output without a test when it reports faults, so it relies
                // on this refusal. It comes before the --po checks, so a missing -o is told first.
                // The command and option names are arguments, which keeps them out of the text to
                // translate.
                if (!options.output)
                    return Fill(Tr("%1 needs %2, the string file to write"), {"pack", "-o PAK"});
                return RefusedWithPo(app, options);
            },
            .run = [](const CommandOptions& options) { return options.po ? RunPackPo(options) : RunPack(options); },
            .fileName = "TEXT",
        },
    };
}

} // namespace krlc::cli
