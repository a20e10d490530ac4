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
    // Shared by font export and by font import's --like, so a font named either way passes the
    // same size limit and the same header check and fails with the same words.
    InputStream input(name);
    std::optional<std::string> bytes = ReadWholeInput(input, game::MaxFontFileSize);
    if (!bytes)
        return std::nullopt;
    // The variant holds either the header or the reason there is none; the reason is tested first
    // because std::get would throw on the wrong alternative.
    std::variant<game::FontSheetHeader, std::string> header = game::FontSheetHeaderOf(*bytes);
    if (const std::string* error = std::get_if<std::string>(&header)) {
        Report(Fill(Tr("cannot use %1 as the game's font: %2"), {input.Label(), *error}));
        return std::nullopt;
    }
    // The bytes are moved only here, after the header has been taken from them.
    return std::make_pair(std::move(*bytes), std::get<game::FontSheetHeader>(header));
}

// "1 row", "2 rows": `pattern`, TrN's form for `count`, with the count for %1.
std::string Count(std::size_t count, const std::string& pattern)
{
    return Fill(pattern, {std::to_string(count)});
}

// A sheet header in words, to set two side by side.
std::string Described(const game::FontSheetHeader& header)
{
    // Joins the numbers with single spaces, and none before the first: fields 0, 8 and 2 give "0 8
    // 2".
    std::string fields;
    for (const std::uint16_t field : header.fields)
        fields += (fields.empty() ? "" : " ") + std::to_string(field);
    // TRANSLATORS: a font's sheet header: %1 "N records", %2 its numbers, %3 "N columns".
    return Fill(Tr("%1, header %2, cells of %3"),
                {Count(header.records, TrN("%1 record", "%1 records", header.records)), fields,
                 Count(std::size_t(header.columns), TrN("%1 column", "%1 columns", std::size_t(header.columns)))});
}

// At least two upper-case digits after 0x: 10 gives "0x0A", 255 "0xFF" and 256 "0x100". The buffer
// has room for a 64-bit value, which takes 19 characters with its ending 0.
std::string Hex(std::size_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%02zX", value);
    return text;
}

// Aligns to the right: "7" in a width of 4 gets three spaces before it. A text as long as the
// width or longer comes back whole, and the comparison keeps the unsigned subtraction from
// wrapping around.
std::string Padded(const std::string& text, std::size_t width)
{
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// Builds the whole description in one string and writes it at the end, so a font that is refused
// leaves nothing on standard output.
int RunFontInfo(const CommandOptions& options)
{
    // Only the game's reader: a font too large for a sheet is still one to describe.
    const std::string& name = options.inputs.front();
    InputStream input(name);
    const std::optional<std::string> read = ReadWholeInput(input, game::MaxFontFileSize);
    if (!read)
        return Failure;
    const std::string& bytes = *read;
    // The reader's check comes before the layout and the widths are taken from the bytes; the code
    // below depends on a font that passed it.
    if (const game::FontReadResult font = game::ReadGameFont(bytes); font.error) {
        Report(Fill(Tr("cannot use %1 as the game's font: %2"), {input.Label(), font.error->message}));
        return Failure;
    }
    const game::FontFileLayout layout = game::LayoutOf(bytes);
    // In the header line below, f[4] is bytes a row, and a byte holds 8 pixels, so 2 bytes are
    // shown as 16 pixels.
    const auto& f = layout.fields;
    const std::size_t records = layout.records;
    std::string text = Fill(Tr("%1: a font of the game's layout"), {input.SourceName()}) + '\n';
    // TRANSLATORS: font info's header line; %2 "N bytes" a glyph, %3 "N pixels" of space, %4 "N rows",
    // %5 "N bytes" a row, %6 "N pixels" a row.
    text += Fill(Tr("header: %1 (unused), %2 a glyph, space %3, %4, %5 a row (%6), largest width %7 (unused)"),
                 {std::to_string(f[0]), Count(f[1], TrN("%1 byte", "%1 bytes", f[1])), Count(f[2], TrN("%1 pixel", "%1 pixels", f[2])),
                  Count(f[3], TrN("%1 row", "%1 rows", f[3])), Count(f[4], TrN("%1 byte", "%1 bytes", f[4])),
                  Count(8 * std::size_t(f[4]), TrN("%1 pixel", "%1 pixels", 8 * std::size_t(f[4]))), std::to_string(f[5])}) +
            '\n';
    // Codes start at 0, so the last one is one less than the number of glyphs: 256 glyphs end at
    // 0xFF.
    text += Fill(Tr("glyphs: %1 (codes 0x00-%2)"), {std::to_string(records), Hex(records - 1)}) + '\n';
    std::string shape = Tr("none of the game's own");
    // Null when no font of the game has this layout; the text set above then stays.
    if (const game::PublishedFontShape* published = game::PublishedShapeOf(layout))
        // TRANSLATORS: %1 is the font file's name, %2 where the game uses it.
        shape = Fill(Tr("that of the game's %1 (%2)"), {published->name, published->use});
    text += Fill(Tr("shape: %1"), {shape}) + '\n';
    text += Tr("widths, 16 codes a line:") + '\n';
    // Each line starts with the code of its first glyph and holds up to 16 widths. With 100 glyphs
    // the last line starts at 0x60 and has four, for codes 96 to 99.
    for (std::size_t code = 0; code < records; ++code) {
        if (code % 16 == 0)
            text += Padded(Hex(code), 6) + ":";
        text += Padded(std::to_string(game::StoredWidth(bytes, layout, code)), 4);
        // The second condition ends a last line that is not full; when the count is a multiple of
        // 16 both hold at once and still give one line break.
        if (code % 16 == 15 || code + 1 == records)
            text += '\n';
    }
    return WriteStandardOutput(text, CommandInputs({name})) ? Success : Failure;
}

// Draws the font as a sheet, encodes it as a PNG with the font's header inside, and writes it. All
// of it is done in memory first, so a font that cannot be drawn leaves no output.
int RunFontExport(const CommandOptions& options)
{
    const std::string& name = options.inputs.front();
    const auto font = LoadFont(name);
    if (!font)
        return Failure;
    // LoadFont's stream is gone by now, so the label for the messages below is asked of a new one.
    const std::string label = InputStream(name).Label();
    std::variant<game::FontSheetPicture, std::string> picture = game::DrawFontSheet(font->first);
    if (const std::string* error = std::get_if<std::string>(&picture)) {
        Report(Fill(Tr("cannot draw %1 as a sheet: %2"), {label, *error}));
        return Failure;
    }
    std::string why;
    // The header goes along as text because the picture alone does not carry it; RunFontImport
    // reads it back from the PNG and can then do without --like. `why` holds the reason when
    // nothing comes back.
    const std::optional<std::string> png = game::EncodeFontSheetPng(std::get<game::FontSheetPicture>(picture),
                                                                    game::FontSheetHeaderText(font->second), why);
    if (!png) {
        Report(Fill(Tr("cannot draw %1 as a sheet: %2"), {label, why}));
        return Failure;
    }
    // Three cases in this order: -o decides when given, a font from standard input goes to
    // standard output because there is no name to add to, and otherwise FONTBIG.SYS gives
    // FONTBIG.SYS.png.
    const std::string output = options.output ? *options.output
                               : name == StandardStreamName ? std::string(StandardStreamName)
                                                            : name + ".png";
    return WriteWholeOutput(output, {name}, name, *png) ? Success : Failure;
}

// Checks from cheap to costly: the PNG's chunks, the font header to use, the picture's size, then
// the pixels. The font is written only after all of them pass, which is what lets each refusal say
// that nothing was written.
int RunFontImport(const CommandOptions& options)
{
    const std::string& name = options.inputs.front();
    InputStream input(name);
    const std::optional<std::string> png = ReadWholeInput(input, MaxSheetFileSize);
    if (!png)
        return Failure;
    // Returns Failure itself, so that each check below can report and leave in one statement.
    auto refuse = [&](const std::string& why) {
        Report(Fill(Tr("cannot import %1: %2; nothing was written"), {input.Label(), why}));
        return Failure;
    };

    // Every chunk is checked, and the header and the picture's size compared,
    // before any pixel is decoded.
    const png::PngChunks chunks = png::ReadPngChunks(*png, game::FontSheetTextKeyword, N_("chunk of the font's header"));
    if (!chunks.error.empty())
        return refuse(chunks.error);
    std::optional<game::FontSheetHeader> own;
    // A missing chunk is allowed at this point, but a damaged one is refused at once, even when
    // --like would have given a header.
    if (chunks.text) {
        std::variant<game::FontSheetHeader, std::string> read = game::ReadFontSheetHeaderText(*chunks.text);
        if (const std::string* error = std::get_if<std::string>(&read))
            return refuse(Fill(Tr("its chunk with the font's header is damaged: %1"), {*error}));
        own = std::get<game::FontSheetHeader>(read);
    }
    // --like comes before the PNG's own header, and a sheet with neither is refused, since its
    // size cannot be checked or its cells read without a header.
    game::FontSheetHeader header;
    if (options.like) {
        const auto like = LoadFont(*options.like);
        if (!like)
            return Failure;
        header = like->second;
    } else if (own) {
        header = *own;
    } else {
        return refuse(Fill(Tr("it has no chunk with the font's header (an editor may have dropped it): give %1 "
                              "FONT, the font it was exported from"),
                           {"--like"}));
    }
    // A picture of the wrong size stops here, so the reader below can count on the cells this
    // header describes.
    if (const std::optional<std::string> error = game::FontSheetSizeError(chunks.width, chunks.height, header))
        return refuse(*error);
    // With both headers at hand they must be equal; otherwise the sheet was made from another font
    // than the one named. The size is compared first, so a font whose sheet has another size is
    // refused with that message instead.
    if (options.like && own && *own != header)
        return refuse(Fill(Tr("its chunk with the font's header says %1, but %2 %3 has %4"),
                           {Described(*own), "--like", InputStream(*options.like).Label(), Described(header)}));

    // The decoder is told which rows the sheet reader will ask for with this header; both calls
    // must therefore get the same header.
    const png::DecodedPng decoded = png::DecodePngPixels(chunks, game::FontSheetRowsRead(header));
    if (!decoded.error.empty())
        return refuse(decoded.error);
    // Rows are handed over one at a time through the callback, which refers to `decoded`, so that
    // must outlive the call.
    const game::FontSheetRead font = game::ReadFontSheet([&](int y) { return decoded.Row(y); }, decoded.width,
                                                         decoded.height, header);
    if (!font.font)
        return refuse(font.error);
    // The --like font was read as well, so it counts as an input of this output beside the sheet.
    std::vector<std::string> inputs{name};
    if (options.like)
        inputs.push_back(*options.like);
    return WriteWholeOutput(options.output, inputs, name, *font.font) ? Success : Failure;
}

std::string FinishFontImportOptions(const CLI::App& app, CommandOptions& options)
{
    // Runs after the common options are read: it uses options.inputs and options.output, and the
    // inputs must hold at least one name.
    if (const CLI::Option* like = app.get_option("--like"); like->count() > 0) {
        options.like = like->as<std::string>();
        if (options.like->empty())
            return Fill(Tr("%1 needs a file name"), {"--like"});
        // The sheet would use standard input up and leave nothing for the font, so only one of the
        // two may be "-".
        if (*options.like == "-" && options.inputs.front() == "-")
            return Tr("standard input (-) can be read only once");
    }
    // CLI11 does not know that -o is required for this command; the rule is kept here, and is
    // tested after --like's own errors.
    return options.output ? std::string() : Fill(Tr("%1 needs %2, the font file to write"), {"font import", "-o FONT"});
}

// Ends the epilogue of all three font commands. It begins with a line break, which leaves an empty
// line after the examples before it.
constexpr const char* FontExitStatus = N_(R"(
Exit status: 0 success, 2 usage, input/output error, a font that cannot be
read or a sheet that cannot be imported.
)");

} // namespace

// Only font import needs finishOptions: font info declares no options of its own, and font export
// works without -o.
std::vector<CommandInfo> FontCommands()
{
    std::vector<CommandInfo> commands;
    commands.push_back({
        .name = "font info",
        .summary = N_("Describe one of the game's fonts: header, glyphs, shape, widths."),
        .description = N_(R"(Shows the header of FONT, a font file of the game (.SYS), its number of
glyphs, which of the game's own fonts has its shape (header and number of
glyphs), and the width of each glyph.)"),
        .fileHelp = N_("The font file; - is standard input."),
        .epilogue = {N_(R"(Examples:
  krlc-cli font info FONT5X6P.SYS
)"), FontExitStatus},
        .addOptions = [](CLI::App&) {},
        .run = RunFontInfo,
        .fileName = "FONT",
    });
    // Export and import are a pair: a change to how the sheet is drawn or its header stored must
    // be matched in the reading, or the round trip promised below breaks.
    commands.push_back({
        .name = "font export",
        .summary = N_("Draw a font of the game as a picture to edit (PNG)."),
        .description = N_(R"(Draws every glyph of FONT in a cell of its own, 16 to a row, each pixel
enlarged and each cell labelled with its code and the Cyrillic letter the
Latin coding shows there. Ink is black, paper white; at and past the
glyph's width, both are grey. The font's header goes into the PNG too, so
that font import gives back the same file, byte for byte.)"),
        .fileHelp = N_("The font file; - is standard input."),
        .epilogue = {N_(R"(Without -o the picture goes to FONT.png (- is standard output).

Examples:
  krlc-cli font export FONTBIG.SYS             writes FONTBIG.SYS.png
  krlc-cli font export -o big.png FONTBIG.SYS
)"), FontExitStatus},
        .addOptions = [](CLI::App& app) {
            AddOutputOption(app, N_("Write the picture to OUT instead of FONT.png (- is standard output)."));
        },
        .run = RunFontExport,
        .fileName = "FONT",
    });
    commands.push_back({
        .name = "font import",
        .summary = N_("Make a font of the game from such a picture, once edited."),
        .description = N_(R"(Reads a picture made by font export, edited in any image editor, back into
a font file: each enlarged pixel at its centre, so the grid and the labels
are ignored. Paint glyph pixels black (ink) or white (paper); the width is
the run of columns from the left that are not grey. A picture that does
not fit the font's header, or has other colours in a cell, is refused and
nothing is written.)"),
        .fileHelp = N_("The picture (PNG); - is standard input."),
        .epilogue = {N_(R"(Examples:
  krlc-cli font import FONTBIG.SYS.png -o FONTBIG-ru.SYS
  krlc-cli font import edited.png --like FONTBIG.SYS -o FONTBIG-ru.SYS
)"), FontExitStatus},
        .addOptions = [](CLI::App& app) {
            // The type name stays OUT here, while the message for a missing -o in
            // FinishFontImportOptions calls it FONT.
            AddOutputOption(app, N_("Write the font to OUT (required; - is standard output)."));
            app.add_option("--like")->description(N_("Take the font's header from FONT, the font the picture was exported from, "
                                     "for an editor that drops it from the PNG."))
                ->type_name("FONT");
        },
        .finishOptions = FinishFontImportOptions,
        .run = RunFontImport,
        .fileName = "SHEET",
    });
    return commands;
}

} // namespace krlc::cli
