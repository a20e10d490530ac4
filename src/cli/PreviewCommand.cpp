// preview: a text drawn as the game shows it, as a PNG picture.
#include "Commands.h"
#include "Translate.h"

#include "CommonOptions.h"
#include "GameInputs.h"
#include "InputOutput.h"
#include "files/ShownName.h"
#include "game/font/GameAreas.h"
#include "game/strings/Markup.h"
#include "game/strings/StringDump.h"
#include "game/font/Preview.h"
#include "game/font/PreviewPng.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>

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

// A dump drawn block by block, each string where the game shows its block, in
// that place's font, under a heading (the block line and the place, as the
// game would draw those bytes) in the scroll's font. `latin` keeps the bytes
// the rows show.
std::optional<std::vector<game::PreviewSection>> DumpSections(std::string_view text, const CommandOptions& options,
                                                              const check::GameFonts& fonts,
                                                              std::deque<std::string>& latin, const std::string& label)
{
    game::DumpReadResult dump = game::ReadStringDump(text);
    if (!dump.errors.empty()) {
        const game::DumpError& error = dump.errors.front();
        Report(label + ":" + std::to_string(error.where.line) + ":" + std::to_string(error.where.column) + ": " +
               error.message + "; " +
               Fill(Tr("%1 draws a dump of the game's string file, and nothing was drawn"), {"preview --game"}));
        return std::nullopt;
    }
    const game::GameFont* headingFont = fonts.Find("FONT5X6P.SYS");
    if (!headingFont && !fonts.fonts.empty())
        headingFont = &fonts.fonts.front().second;
    if (!headingFont) {
        Report(Tr("the game's folder has none of its fonts; nothing was drawn"));
        return std::nullopt;
    }
    std::vector<game::PreviewSection> sections;
    for (const game::StringBlock& block : dump.file.blocks) {
        const game::GameArea* place = game::AreaOfString(block.id, 0);
        static constexpr char Hex[] = "0123456789ABCDEF";
        std::string heading = "block: ";
        for (int shift = 12; shift >= 0; shift -= 4)
            heading += Hex[(block.id >> shift) & 0xF];
        if (place)
            heading += "; " + game::AreaLabel(*place);
        sections.push_back({headingFont, {{latin.emplace_back(std::move(heading)), false, false, true}}, 0});
        for (std::size_t number = 0; number < block.strings.size(); ++number) {
            const check::StringCheck how = fonts.For(block.id, number, options.raw);
            const game::GameFont* font = how.font ? how.font : headingFont;
            const game::GameArea* area = how.font ? how.place : nullptr;
            int limit = 0;
            if (area)
                limit = area->fit == game::AreaFit::Wrapped ? game::ShapeOf(area->layout).limit : area->width + 1;
            if (font != sections.back().font || limit != sections.back().limit)
                sections.push_back({font, {}, limit});
            std::string& bytes = latin.emplace_back(block.strings[number]);
            if (!options.raw)
                game::RecodeOutsideMarkup(RecodeDirection::CyrillicToLatin, bytes);
            if (area && area->upperCased)
                bytes = game::UpperCased(bytes);
            std::vector<game::PreviewRow>& rows = sections.back().rows;
            if (!area || area->fit != game::AreaFit::Subtitle) {
                game::AppendRows(bytes, game::LayOutText(*font, bytes, area ? area->layout : game::TextArea::None),
                                 rows);
                continue;
            }
            // The subtitles: lines past the last drawn are shaded.
            const std::vector<std::size_t> starts = game::SubtitleLineStarts(*font, bytes, area->width);
            for (std::size_t line = 0; line < starts.size(); ++line) {
                std::size_t end = line + 1 < starts.size() ? starts[line + 1] : bytes.size();
                if (end > starts[line] && bytes[end - 1] == '\n')
                    --end;
                rows.push_back({std::string_view(bytes).substr(starts[line], end - starts[line]), false,
                                line >= std::size_t(area->lines), false});
            }
        }
    }
    return sections;
}

// Writes `picture` to `outputName` as a PNG, all of it or nothing;
// `eachPiece` runs before each piece of it is written.
int WritePreview(const game::PreviewPicture& picture, int scale, const std::string& inputLabel,
                 const std::string& inputName, const std::string& outputName,
                 const std::vector<std::string>& inputs, const std::function<void()>& eachPiece)
{
    if (!game::FitsPng(picture, scale)) {
        Report(Fill(Tr("cannot draw %1: the picture would be too large for a PNG (%2 x %3 pixels at scale 1)"),
                    {inputLabel, std::to_string(picture.Width()), std::to_string(picture.Height())}));
        return Failure;
    }
    files::OutputFile output;
    if (!OpenOutput(output, outputName, CommandInputs(inputs), inputName))
        return Failure;
    files::SystemError failure;
    const std::optional<std::string> drawn = game::WritePreviewPng(picture, scale, [&](std::string_view png) {
        eachPiece();
        failure = output.Write(png);
        return !failure;
    });
    if (!failure && !drawn)
        failure = output.Commit();
    if (failure) {
        Report(Fill(Tr("cannot write %1: %2"), {OutputLabel(outputName), SystemErrorText(failure)}));
        return Failure;
    }
    if (drawn) {
        Report(Fill(Tr("cannot draw %1: %2"), {inputLabel, *drawn}));
        return Failure;
    }
    return Success;
}

// The text to draw, in Windows-1251, whatever the input's encoding.
std::optional<std::string> ReadPreviewText(InputStream& input, const CommandOptions& options)
{
    return ReadTextInWindows1251(input, MaxTextSize, options.encoding, Tr("nothing was drawn"));
}

// -o, else the input's name with .png added; standard input draws to standard output.
std::string PreviewOutputName(const CommandOptions& options, const std::string& inputName)
{
    if (options.output)
        return *options.output;
    return inputName == StandardStreamName ? std::string(StandardStreamName) : inputName + ".png";
}

int RunPreviewOfDump(const CommandOptions& options)
{
    const std::optional<check::GameFonts> fonts = LoadGameFonts(*options.game);
    if (!fonts)
        return Failure;
    const std::string& inputName = options.inputs.front();
    InputStream input(inputName);
    std::optional<std::string> bytes = ReadPreviewText(input, options);
    if (!bytes)
        return Failure;
    std::deque<std::string> latin;
    std::optional<std::vector<game::PreviewSection>> sections =
        DumpSections(*bytes, options, *fonts, latin, input.SourceName());
    if (!sections)
        return Failure;
    const std::string outputName = PreviewOutputName(options, inputName);
    return WritePreview(game::PreviewPicture(std::move(*sections)), options.scale, input.Label(), inputName,
                        outputName, {inputName}, [] {});
}

int RunPreview(const CommandOptions& options)
{
    // --font forces one area for all, the game's folder left unread.
    if (options.game && !options.font)
        return RunPreviewOfDump(options);
    const std::optional<game::GameFont> font = LoadGameFont(*options.font);
    if (!font)
        return Failure;
    const std::string& inputName = options.inputs.front();
    InputStream input(inputName);
    std::optional<std::string> bytes = ReadPreviewText(input, options);
    if (!bytes)
        return Failure;
    // The game gets the Latin coding, its markup untouched.
    if (!options.raw)
        game::RecodeOutsideMarkup(RecodeDirection::CyrillicToLatin, *bytes);

    const std::string outputName = PreviewOutputName(options, inputName);
    const std::string outputLabel = OutputLabel(outputName);
    // TRANSLATORS: shown while a long preview is drawn; %1 the text, %2 the PNG.
    SlowNote note(Fill(Tr("drawing %1 into %2..."), {input.Label(), outputLabel}));

    // Each line of the text is one string of the game: LF, CR LF or a CR ends it.
    const game::TextArea area = options.area;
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
    note.Check();
    return WritePreview(game::PreviewPicture(*font, std::move(rows), area), options.scale, input.Label(), inputName,
                        outputName, {inputName, *options.font}, [&] { note.Check(); });
}

// Once the options that others take too are read.
std::string FinishPreviewOptions(const CLI::App& app, CommandOptions& options)
{
    if (const CLI::Option* scale = app.get_option("--scale"); scale->count() > 0) {
        const std::string value = scale->as<std::string>();
        const bool digits = !value.empty() && value.size() <= 2 &&
                            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        options.scale = digits ? std::stoi(value) : 0;
        if (options.scale < 1 || options.scale > 16)
            return Fill(Tr("%1 takes a whole number from 1 to 16, not %2"), {"--scale", "'" + files::ShownName(value) + "'"});
    }
    return options.font || options.game ? std::string()
                                        : Fill(Tr("%1 needs %2, the game's font file"), {"preview", "--font FONT"});
}

} // namespace

CommandInfo PreviewCommand()
{
    return {
        .name = "preview",
        .summary = N_("Draw a text as the game shows it, in the game's own font (PNG)."),
        .description = N_(R"(Draws each line of FILE in the game's font as the game lays it out in the
area, Cyrillic recoded to the Latin coding first (--raw: the text is in it
already), on the scroll's parchment: the area's right edge is a red line,
[MORE] prompts are red ticks on the left, and lines past the area's
visible lines are shaded.
With --game DIR (the game's data folder) and no --font, FILE is a dump of
the game's string file, drawn in one picture block by block: a red heading
(the block and where the game shows it, in the scroll's font), then each
string where the game shows it, in that place's font and with its edge.)"),
        .fileHelp = N_("The text; without it, or with -, standard input."),
        .epilogue = {N_(R"(Without -o the picture goes to FILE.png (- is standard output).

Examples:
  krlc-cli preview --font FONT5X6P.SYS -e utf-8 dialog.txt   writes dialog.txt.png
  krlc-cli preview --font FONT5X6P.SYS --area conversation --scale 2 -o a.png a.txt
  krlc-cli preview --game DATA -e utf-8 russian.txt          a dump, each block in its place

Exit status: 0 success, 2 usage, input/output or text error, or a font that
cannot be read.
)")},
        .addOptions =
            [](CLI::App& app) {
                AddFontOptions(app);
                app.add_option("--scale")->description(N_("Every pixel of the game as an N x N square (1 to 16; default 3)."))
                    ->type_name("N");
                AddOutputOption(app, N_("Write the PNG to OUT instead of FILE.png (- is standard output)."));
                AddEncodingOption(app, ReadEncodingHelp);
                AddRawOption(app, N_("The text is in the Latin coding already: recode nothing."));
            },
        .finishOptions = FinishPreviewOptions,
        .run = RunPreview,
        .fileName = "FILE",
    };
}

} // namespace krlc::cli
