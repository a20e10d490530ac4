// preview: a text drawn as the game shows it, as a PNG picture.
#include "Commands.h"

#include "GameInputs.h"
#include "InputOutput.h"
#include "files/ShownName.h"
#include "game/strings/Markup.h"
#include "game/font/Preview.h"
#include "game/font/PreviewPng.h"
#include "text/CharacterNames.h"
#include "text/CharacterReader.h"

#include <chrono>

namespace krlc::cli {
namespace {

// A text of a few MB already makes a picture of hundreds of MB at scale 3.
constexpr std::size_t MaxTextSize = std::size_t(64) << 20;

// Says once, after a second, what takes so long: a user waiting on a large
// text sees that something happens. Quiet for the usual few lines.
class SlowNote {
public:
    explicit SlowNote(std::string note) : note_(std::move(note)) {}

    void Check()
    {
        if (!said_ && std::chrono::steady_clock::now() - start_ >= std::chrono::seconds(1)) {
            Report(note_);
            said_ = true;
        }
    }

private:
    std::string note_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    bool said_ = false;
};

} // namespace

int RunPreview(const CommandOptions& options)
{
    const std::optional<game::GameFont> font = LoadGameFont(*options.font);
    if (!font)
        return Failure;
    const std::string& inputName = options.inputs.front();
    InputStream input(inputName);
    const std::optional<std::string> text = ReadWholeInput(input, MaxTextSize);
    if (!text)
        return Failure;
    std::optional<std::string> bytes = WholeTextInWindows1251(*text, options.encoding, input, "nothing was drawn");
    if (!bytes)
        return Failure;
    // The game gets the Latin coding, its markup untouched.
    if (!options.raw)
        game::RecodeOutsideMarkup(RecodeDirection::CyrillicToLatin, *bytes);

    const std::string outputName = options.output ? *options.output
                                   : inputName == StandardStreamName ? std::string(StandardStreamName)
                                                                     : inputName + ".png";
    const std::string outputLabel = OutputLabel(outputName);
    SlowNote note("drawing " + input.Label() + " into " + outputLabel + "...");

    // Each line of the text is one string of the game: LF, CR LF or a CR ends it.
    const game::TextArea area = TextAreaOf(options.area);
    const std::string_view all = *bytes;
    std::vector<game::PreviewRow> rows;
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string_view line = all.substr(start, end - start);
        game::AppendRows(line, game::LayOutText(*font, line, area), rows);
        if (end == all.size())
            break;
        start = end + (all.substr(end, 2) == "\r\n" ? 2 : 1);
        if (start == all.size())
            break; // a final line break ends the last line; it starts none
    }
    const game::PreviewPicture picture(*font, std::move(rows), area);
    if (!game::FitsPng(picture, options.scale)) {
        Report("cannot draw " + input.Label() + ": the picture would be too large for a PNG (" +
               std::to_string(picture.Width()) + " x " + std::to_string(picture.Height()) + " pixels at scale 1)");
        return Failure;
    }
    note.Check();

    const CommandInputs inputs({inputName, *options.font});
    files::OutputFile output;
    if (!OpenOutput(output, outputName, CommandInputs({inputName, *options.font}), inputName))
        return Failure;
    files::SystemError failure;
    const std::optional<std::string> drawn = game::WritePreviewPng(picture, options.scale, [&](std::string_view png) {
        note.Check();
        failure = output.Write(png);
        return !failure;
    });
    if (!failure && !drawn)
        failure = output.Commit();
    if (failure) {
        Report("cannot write " + outputLabel + ": " + SystemErrorText(failure));
        return Failure;
    }
    if (drawn) {
        Report("cannot draw " + input.Label() + ": " + *drawn);
        return Failure;
    }
    return Success;
}

} // namespace krlc::cli
