// font info, font export and font import: the game's fonts as pictures to edit.
#include "Commands.h"
#include "Translate.h"

#include "CommonOptions.h"
#include "InputOutput.h"
#include "game/font/FontSheet.h"
#include "game/font/FontSheetPng.h"
#include "game/font/GameFont.h"
#include "png/PngReader.h"
#include "game/font/PublishedFontShapes.h"

#include <CLI/CLI.hpp>

#include <array>
#include <cstdio>

namespace krlc::cli {
namespace {

// A sheet of the largest font is a few MB; this keeps a wrong file from filling memory.
constexpr std::size_t MaxSheetFileSize = std::size_t(64) << 20;

// The font file's bytes and its sheet header, or nothing after reporting why.
std::optional<std::pair<std::string, game::FontSheetHeader>> LoadFont(const std::string& name)
{
    InputStream input(name);
    std::optional<std::string> bytes = ReadWholeInput(input, game::MaxFontFileSize);
    if (!bytes)
        return std::nullopt;
    std::variant<game::FontSheetHeader, std::string> header = game::FontSheetHeaderOf(*bytes);
    if (const std::string* error = std::get_if<std::string>(&header)) {
        Report("cannot use " + input.Label() + " as the game's font: " + *error);
        return std::nullopt;
    }
    return std::make_pair(std::move(*bytes), std::get<game::FontSheetHeader>(header));
}

// "1 row", "2 rows".
std::string Count(std::size_t count, const std::string& one)
{
    return std::to_string(count) + ' ' + one + (count == 1 ? "" : "s");
}

// A sheet header in words, to set two side by side.
std::string Described(const game::FontSheetHeader& header)
{
    std::string text = Count(header.records, "record") + ", header";
    for (const std::uint16_t field : header.fields)
        text += ' ' + std::to_string(field);
    return text + ", cells of " + Count(std::size_t(header.columns), "column");
}

std::string Hex(std::size_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%02zX", value);
    return text;
}

std::string Padded(const std::string& text, std::size_t width)
{
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

int RunFontInfo(const CommandOptions& options)
{
    // Only the game's reader: a font too large for a sheet is still one to describe.
    const std::string& name = options.inputs.front();
    InputStream input(name);
    const std::optional<std::string> read = ReadWholeInput(input, game::MaxFontFileSize);
    if (!read)
        return Failure;
    const std::string& bytes = *read;
    if (const game::FontReadResult font = game::ReadGameFont(bytes); font.error) {
        Report("cannot use " + input.Label() + " as the game's font: " + font.error->message);
        return Failure;
    }
    const game::FontFileLayout layout = game::LayoutOf(bytes);
    const auto& f = layout.fields;
    const std::size_t records = layout.records;
    std::string text = input.SourceName() + ": a font of the game's layout\n";
    text += "header: " + std::to_string(f[0]) + " (unused), " + Count(f[1], "byte") + " a glyph, space " +
            Count(f[2], "pixel") + ", " + Count(f[3], "row") + ", " + Count(f[4], "byte") + " a row (" +
            Count(8 * std::size_t(f[4]), "pixel") + "), largest width " + std::to_string(f[5]) + " (unused)\n";
    text += "glyphs: " + std::to_string(records) + " (codes 0x00-" + Hex(records - 1) + ")\n";
    std::string shape = "none of the game's own";
    if (const game::PublishedFontShape* published = game::PublishedShapeOf(layout))
        shape = std::string("that of the game's ") + published->name + " (" + published->use + ")";
    text += "shape: " + shape + "\n";
    text += "widths, 16 codes a line:\n";
    for (std::size_t code = 0; code < records; ++code) {
        if (code % 16 == 0)
            text += Padded(Hex(code), 6) + ":";
        text += Padded(std::to_string(game::StoredWidth(bytes, layout, code)), 4);
        if (code % 16 == 15 || code + 1 == records)
            text += '\n';
    }
    return WriteStandardOutput(text, CommandInputs({name})) ? Success : Failure;
}

int RunFontExport(const CommandOptions& options)
{
    const std::string& name = options.inputs.front();
    const auto font = LoadFont(name);
    if (!font)
        return Failure;
    const std::string label = InputStream(name).Label();
    std::variant<game::FontSheetPicture, std::string> picture = game::DrawFontSheet(font->first);
    if (const std::string* error = std::get_if<std::string>(&picture)) {
        Report("cannot draw " + label + " as a sheet: " + *error);
        return Failure;
    }
    std::string why;
    const std::optional<std::string> png = game::EncodeFontSheetPng(std::get<game::FontSheetPicture>(picture),
                                                                    game::FontSheetHeaderText(font->second), why);
    if (!png) {
        Report("cannot draw " + label + " as a sheet: " + why);
        return Failure;
    }
    const std::string output = options.output ? *options.output
                               : name == StandardStreamName ? std::string(StandardStreamName)
                                                            : name + ".png";
    return WriteWholeOutput(output, {name}, name, *png) ? Success : Failure;
}

int RunFontImport(const CommandOptions& options)
{
    const std::string& name = options.inputs.front();
    InputStream input(name);
    const std::optional<std::string> png = ReadWholeInput(input, MaxSheetFileSize);
    if (!png)
        return Failure;
    auto refuse = [&](const std::string& why) {
        Report("cannot import " + input.Label() + ": " + why + "; nothing was written");
        return Failure;
    };

    // Every chunk is checked, and the header and the picture's size compared,
    // before any pixel is decoded.
    const png::PngChunks chunks = png::ReadPngChunks(*png, game::FontSheetTextKeyword, N_("chunk of the font's header"));
    if (!chunks.error.empty())
        return refuse(chunks.error);
    std::optional<game::FontSheetHeader> own;
    if (chunks.text) {
        std::variant<game::FontSheetHeader, std::string> read = game::ReadFontSheetHeaderText(*chunks.text);
        if (const std::string* error = std::get_if<std::string>(&read))
            return refuse("its chunk with the font's header is damaged: " + *error);
        own = std::get<game::FontSheetHeader>(read);
    }
    game::FontSheetHeader header;
    if (options.like) {
        const auto like = LoadFont(*options.like);
        if (!like)
            return Failure;
        header = like->second;
    } else if (own) {
        header = *own;
    } else {
        return refuse("it has no chunk with the font's header (an editor may have dropped it): give --like "
                      "FONT, the font it was exported from");
    }
    if (const std::optional<std::string> error = game::FontSheetSizeError(chunks.width, chunks.height, header))
        return refuse(*error);
    if (options.like && own && *own != header)
        return refuse("its chunk with the font's header says " + Described(*own) + ", but --like " +
                      InputStream(*options.like).Label() + " has " + Described(header));

    const png::DecodedPng decoded = png::DecodePngPixels(chunks, game::FontSheetRowsRead(header));
    if (!decoded.error.empty())
        return refuse(decoded.error);
    const game::FontSheetRead font = game::ReadFontSheet([&](int y) { return decoded.Row(y); }, decoded.width,
                                                         decoded.height, header);
    if (!font.font)
        return refuse(font.error);
    std::vector<std::string> inputs{name};
    if (options.like)
        inputs.push_back(*options.like);
    return WriteWholeOutput(options.output, inputs, name, *font.font) ? Success : Failure;
}

std::string FinishFontImportOptions(const CLI::App& app, CommandOptions& options)
{
    if (const CLI::Option* like = app.get_option("--like"); like->count() > 0) {
        options.like = like->as<std::string>();
        if (options.like->empty())
            return "--like needs a file name";
        if (*options.like == "-" && options.inputs.front() == "-")
            return "standard input (-) can be read only once";
    }
    return options.output ? std::string() : "font import needs -o FONT, the font file to write";
}

constexpr const char* FontExitStatus = R"(
Exit status: 0 success, 2 usage, input/output error, a font that cannot be
read or a sheet that cannot be imported.
)";

} // namespace

std::vector<CommandInfo> FontCommands()
{
    std::vector<CommandInfo> commands;
    commands.push_back({
        .name = "font info",
        .summary = "Describe one of the game's fonts: header, glyphs, shape, widths.",
        .description = R"(Shows the header of FONT, a font file of the game (.SYS), its number of
glyphs, which of the game's own fonts has its shape (header and number of
glyphs), and the width of each glyph.)",
        .fileHelp = "The font file; - is standard input.",
        .epilogue = std::string(R"(Examples:
  krlc-cli font info FONT5X6P.SYS
)") + FontExitStatus,
        .addOptions = [](CLI::App&) {},
        .run = RunFontInfo,
        .fileName = "FONT",
    });
    commands.push_back({
        .name = "font export",
        .summary = "Draw a font of the game as a picture to edit (PNG).",
        .description = R"(Draws every glyph of FONT in a cell of its own, 16 to a row, each pixel
enlarged and each cell labelled with its code and the Cyrillic letter the
Latin coding shows there. Ink is black, paper white; at and past the
glyph's width, both are grey. The font's header goes into the PNG too, so
that font import gives back the same file, byte for byte.)",
        .fileHelp = "The font file; - is standard input.",
        .epilogue = std::string(R"(Without -o the picture goes to FONT.png (- is standard output).

Examples:
  krlc-cli font export FONTBIG.SYS             writes FONTBIG.SYS.png
  krlc-cli font export -o big.png FONTBIG.SYS
)") + FontExitStatus,
        .addOptions = [](CLI::App& app) {
            AddOutputOption(app, "Write the picture to OUT instead of FONT.png (- is standard output).");
        },
        .run = RunFontExport,
        .fileName = "FONT",
    });
    commands.push_back({
        .name = "font import",
        .summary = "Make a font of the game from such a picture, once edited.",
        .description = R"(Reads a picture made by font export, edited in any image editor, back into
a font file: each enlarged pixel at its centre, so the grid and the labels
are ignored. Paint glyph pixels black (ink) or white (paper); the width is
the run of columns from the left that are not grey. A picture that does
not fit the font's header, or has other colours in a cell, is refused and
nothing is written.)",
        .fileHelp = "The picture (PNG); - is standard input.",
        .epilogue = std::string(R"(Examples:
  krlc-cli font import FONTBIG.SYS.png -o FONTBIG-ru.SYS
  krlc-cli font import edited.png --like FONTBIG.SYS -o FONTBIG-ru.SYS
)") + FontExitStatus,
        .addOptions = [](CLI::App& app) {
            AddOutputOption(app, "Write the font to OUT (required; - is standard output).");
            app.add_option("--like", "Take the font's header from FONT, the font the picture was exported from, "
                                     "for an editor that drops it from the PNG.")
                ->type_name("FONT");
        },
        .finishOptions = FinishFontImportOptions,
        .run = RunFontImport,
        .fileName = "SHEET",
    });
    return commands;
}

} // namespace krlc::cli
