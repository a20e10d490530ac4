// picture info, picture export and picture import: the game's pictures as PNGs
// to edit and back.
#include "Commands.h"
#include "Translate.h"

#include "CommonOptions.h"
#include "InputOutput.h"
#include "files/ShownName.h"
#include "files/SystemFile.h"
#include "game/picture/Palette.h"
#include "game/picture/PictureColours.h"
#include "game/picture/PictureFile.h"
#include "png/IndexedPng.h"
#include "png/PngReader.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

namespace krlc::cli {
namespace {

// The game's largest picture file is well under a megabyte; this keeps a wrong file from filling memory.
constexpr std::size_t MaxPictureFileSize = std::size_t(16) << 20;
// A PNG of a 255 x 255 picture, even stored without compression, is far smaller.
constexpr std::size_t MaxPictureAsPngSize = std::size_t(16) << 20;

// The tEXt keyword of the picture's number, which export writes and import reads.
constexpr std::string_view NumberKeyword = "krlc picture";

// Entries in `file` say where a picture lies in the file, by positions such as `start` and
// `End()`, but hold no pixels. PicturePixels and ReplacePictures therefore get `bytes` as well,
// and both members must come from the same read.
struct LoadedPictures {
    std::string bytes;
    game::PictureFile file;
};

// Shared first step of info, export and import. The kind is settled from the name alone before
// anything is read, so a file with an unsuitable name is refused without being loaded. Callers add
// no message of their own when nothing comes back; they just return Failure.
std::optional<LoadedPictures> LoadPictures(const std::string& name)
{
    InputStream input(name);
    const std::optional<game::PictureFileKind> kind = game::PictureFileKindOf(name);
    if (!kind) {
        Report(Fill(Tr("cannot tell what %1 holds: the game's picture files are named *.GR or *.BYT"), {input.Label()}));
        return std::nullopt;
    }
    std::optional<std::string> bytes = ReadWholeInput(input, MaxPictureFileSize);
    if (!bytes)
        return std::nullopt;
    game::PictureFile file = game::ReadPictureFile(*bytes, *kind);
    if (!file.error.empty()) {
        Report(Fill(Tr("cannot use %1 as the game's pictures: %2"), {input.Label(), file.error}));
        return std::nullopt;
    }
    // ReadPictureFile above still needed the bytes, so they are moved out here and no earlier.
    return LoadedPictures{std::move(*bytes), std::move(file)};
}

// A file beside FILE in any case, or the one named by `option`.
std::optional<std::string> Companion(const std::string& name, const std::optional<std::string>& given,
                                     std::string_view companion, std::string_view option)
{
    // A name given by option is passed on without looking whether the file exists; a wrong one
    // comes to light when Open reads it.
    if (given)
        return given;
    // The search is in the picture file's folder, not in the one the command was started from. A
    // bare name such as OPBTN.GR has an empty folder, which the message below words as the current
    // folder.
    const files::Path folder = files::FolderOf(name);
    if (std::optional<files::Path> found = files::FindAnyCase(folder, companion))
        return found;
    // TRANSLATORS: %1 is PALS.DAT or ALLPALS.DAT, %3 a quoted folder or "the current folder", %4 an option.
    Report(Fill(Tr("cannot find %1 beside %2: looked for it in any case in %3; name it with %4 FILE"),
                {companion, Quoted(name), folder.empty() ? Tr("the current folder") : Quoted(folder), option}));
    return std::nullopt;
}

// What the colours of a file's pictures come from.
class PictureColourSource {
public:
    // Has to succeed before ColoursOf is called. It settles the palette number, then reads
    // PALS.DAT, then ALLPALS.DAT if `fourBit` is set. The caller sets `fourBit` when a picture it
    // will colour is 4-bit; otherwise ALLPALS.DAT is neither looked for nor needed. With `fourBit`
    // false, aux_ stays empty, so ColoursOf has nothing to read an auxiliary palette from.
    bool Open(const std::string& name, const CommandOptions& options, bool fourBit)
    {
        name_ = name;
        // The option wins over the palette known for the file's name. FinishPictureOptions has
        // already held it to 0 up to PaletteCount - 1, so it is not checked again here. The lookup
        // by name ignores the folder.
        if (options.palette) {
            number_ = *options.palette;
        } else if (const std::optional<int> byName = game::PaletteOfFile(files::LastPartOf(name))) {
            number_ = *byName;
        } else {
            Report(Fill(Tr("no palette is known for %1; give %2 N (0 to 7)"), {Quoted(name), "--palette"}));
            return false;
        }
        const std::optional<std::string> pals = Companion(name, options.palettes, "PALS.DAT", "--palettes");
        if (!pals)
            return false;
        InputStream palsInput(*pals);
        const std::optional<std::string> palsBytes = ReadWholeInput(palsInput, MaxPictureFileSize);
        if (!palsBytes)
            return false;
        // The variant holds either the palette or the text of an error, never both, so the error
        // has to be ruled out before std::get below, which would throw on the other alternative.
        std::variant<game::Palette, std::string> palette = game::ReadPalette(*palsBytes, number_);
        if (const std::string* error = std::get_if<std::string>(&palette)) {
            Report(Fill(Tr("cannot use %1 as the game's palettes: %2"), {palsInput.Label(), *error}));
            return false;
        }
        palette_ = std::get<game::Palette>(palette);
        // Noted down so that export and import can count this file among their inputs when they
        // call WriteWholeOutput.
        files_.push_back(*pals);
        if (!fourBit)
            return true;
        const std::optional<std::string> allpals = Companion(name, options.aux, "ALLPALS.DAT", "--aux");
        if (!allpals)
            return false;
        InputStream auxInput(*allpals);
        std::optional<std::string> auxBytes = ReadWholeInput(auxInput, MaxPictureFileSize);
        if (!auxBytes)
            return false;
        // Kept as raw bytes because each 4-bit picture names its own auxiliary palette. ColoursOf
        // parses the one it needs, so a fault in one palette is reported with the picture that
        // uses it and not here.
        aux_ = std::move(*auxBytes);
        auxLabel_ = auxInput.Label();
        files_.push_back(*allpals);
        return true;
    }

    int Number() const { return number_; }
    const std::vector<std::string>& Files() const { return files_; }

    // The colours of a picture, or nothing after reporting why.
    std::optional<game::PictureColours> ColoursOf(const game::PictureFile& file, std::size_t number) const
    {
        // `number` is not checked here. Export counts up to the size of `pictures`, and import
        // refuses a number that is too high before it gets this far; a new caller has to do
        // likewise.
        const game::PictureEntry& picture = file.pictures[number];
        // Stays empty for a picture that names no auxiliary palette, whose colours then come from
        // palette_ without one.
        std::optional<game::AuxPalette> aux;
        if (picture.auxPalette) {
            std::variant<game::AuxPalette, std::string> read = game::ReadAuxPalette(aux_, *picture.auxPalette);
            if (const std::string* error = std::get_if<std::string>(&read)) {
                Report(Fill(Tr("cannot draw picture %1 of %2 in its colours: %3: %4"),
                            {std::to_string(number), Quoted(name_), auxLabel_, *error}));
                return std::nullopt;
            }
            aux = std::get<game::AuxPalette>(read);
        }
        // A full screen is the background itself; every other picture is drawn over something.
        return game::ColoursOf(palette_, aux, file.kind != game::PictureFileKind::Byt);
    }

private:
    std::string name_;
    int number_ = 0;
    game::Palette palette_{};
    // The label is stored with the bytes because the InputStream it came from is gone by the time
    // ColoursOf reports a fault.
    std::string aux_, auxLabel_;
    // The palette files that were read, in the order PALS.DAT, ALLPALS.DAT; the second is there
    // for 4-bit pictures alone.
    std::vector<std::string> files_;
};

// Export draws the whole file, so a single 4-bit picture is enough to make it need ALLPALS.DAT.
// Import does not use this: it looks at just the pictures its PNGs replace, so that 8-bit edits to
// a mixed file work without ALLPALS.DAT.
bool AnyFourBit(const game::PictureFile& file)
{
    return std::any_of(file.pictures.begin(), file.pictures.end(),
                       [](const game::PictureEntry& picture) { return picture.FourBit(); });
}

std::string Kind(game::PictureFileKind kind)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a kind is added. The empty string after the switch covers values outside the
    // enumeration.
    switch (kind) {
    case game::PictureFileKind::Gr:
        return Tr("each with its header");
    case game::PictureFileKind::Panels:
        return Tr("8-bit, without headers");
    case game::PictureFileKind::Byt:
        return Tr("a whole screen without a header");
    }
    return {};
}

// Collects the whole table in `text` and writes it in one go, so a file that cannot be loaded
// leaves nothing on standard output. No palette file is opened: the palette shown is the number
// known for the file's name.
int RunPictureInfo(const CommandOptions& options)
{
    const std::string& name = options.inputs.front();
    const std::optional<LoadedPictures> loaded = LoadPictures(name);
    if (!loaded)
        return Failure;
    const game::PictureFile& file = loaded->file;
    const std::size_t count = file.pictures.size();
    // TRANSLATORS: picture info's first line: %1 the file, %2 the count, %3 how they are stored.
    std::string text = Fill(TrN("%1: %2 picture, %3", "%1: %2 pictures, %3", count),
                            {InputStream(name).SourceName(), std::to_string(count), Kind(file.kind)});
    // When no palette is known for the name, the line just ends without one. Export would ask for
    // --palette with the same file.
    if (const std::optional<int> palette = game::PaletteOfFile(files::LastPartOf(name)))
        text += Fill(Tr(", palette %1"), {std::to_string(*palette)});
    // TRANSLATORS: the heading of picture info's table, over columns of fixed width: the number
    // ends at column 7, the type starts at 9, the width ends at 33, the height starts at 37,
    // aux takes 45-47 and bytes ends at 54 (counting from 0).
    text += '\n' + Tr("picture  type                width x height  aux  bytes") + '\n';
    for (std::size_t number = 0; number < count; ++number) {
        const game::PictureEntry& picture = file.pictures[number];
        char line[128];
        // An empty record keeps its row and its number, so that the numbers listed are the ones
        // export puts into file names and import accepts.
        if (picture.empty) {
            std::snprintf(line, sizeof line, "%7zu  ", number);
            text += line + Tr("empty record") + '\n';
            continue;
        }
        // The widths here must agree with the heading: the number takes 7 columns, then 2 spaces,
        // then 3 for the type and 17 for its name, so the width field begins at column 9 + 3 + 17
        // = 29 and ends at 33. The strings behind both c_str() calls are temporaries that live
        // until this statement ends; pointers to them must not be kept in variables beforehand.
        std::snprintf(line, sizeof line, "%7zu  %-3d%-17s%5d x %-6d  %3s  %5zu\n", number, int(picture.type),
                      std::string(game::PictureTypeName(picture.type)).c_str(), picture.width, picture.height,
                      picture.auxPalette ? std::to_string(*picture.auxPalette).c_str() : "-",
                      picture.End() - picture.start);
        text += line;
    }
    return WriteStandardOutput(text, CommandInputs({name})) ? Success : Failure;
}

// Writes one PNG for each picture that is not an empty record, finishing it before the next is
// drawn. An error at a later picture ends the command but leaves the PNGs already written in
// place, unlike import, which has a single output at its very end.
int RunPictureExport(const CommandOptions& options)
{
    const std::string& name = options.inputs.front();
    const std::optional<LoadedPictures> loaded = LoadPictures(name);
    if (!loaded)
        return Failure;
    const game::PictureFile& file = loaded->file;
    PictureColourSource source;
    if (!source.Open(name, options, AnyFourBit(file)))
        return Failure;
    // The picture file and the palette files go to each WriteWholeOutput call as the inputs of the
    // command.
    std::vector<std::string> inputs{name};
    inputs.insert(inputs.end(), source.Files().begin(), source.Files().end());
    // For this command -o names a folder, not a file. The base name keeps its extension, so
    // OPBTN.GR gives OPBTN.GR.0.png, a form from which NumberInName can get the 0 back.
    const files::Path folder = options.output ? *options.output : files::FolderOf(name);
    const files::Path base = files::LastPartOf(name);

    for (std::size_t number = 0; number < file.pictures.size(); ++number) {
        const game::PictureEntry& picture = file.pictures[number];
        if (picture.empty)
            continue; // nothing to draw, nothing to write
        const std::optional<game::PictureColours> colours = source.ColoursOf(file, number);
        if (!colours)
            return Failure;
        const std::vector<std::uint8_t> pixels = game::PicturePixels(loaded->bytes, picture);
        png::IndexedPicture indexed;
        indexed.width = picture.width;
        indexed.height = picture.height;
        // The depth follows the palette: the 16 colours of a 4-bit picture have indices 0 to 15,
        // which fit in 4 bits, while 256 colours need 8.
        indexed.bitDepth = picture.FourBit() ? 4 : 8;
        indexed.indices = pixels;
        // PNG stores colours and opacity in separate tables, so each colour is split in two. Both
        // lists must stay in index order, since entry i of one belongs to entry i of the other.
        for (const game::Rgba& colour : colours->values) {
            indexed.palette.push_back({colour[0], colour[1], colour[2]});
            indexed.alpha.push_back(colour[3]);
        }
        // PNG lets the opacity table be shorter than the palette and takes missing entries as
        // opaque, so opaque ones at the end can go. With index 0 transparent and the rest opaque,
        // 256 entries shrink to one; with all of them opaque the list becomes empty. An opaque
        // entry before a transparent one has to stay, as positions count.
        while (!indexed.alpha.empty() && indexed.alpha.back() == 255)
            indexed.alpha.pop_back();
        const std::string numberText = std::to_string(number);
        // The number is stored as plain decimal text, the form import parses, and it still
        // identifies the picture after the PNG has been renamed.
        indexed.keyword = NumberKeyword;
        indexed.text = numberText;
        std::string why;
        const std::optional<std::string> png = png::EncodeIndexedPng(indexed, why);
        if (!png) {
            Report(Fill(Tr("cannot draw picture %1 of %2: %3"), {numberText, Quoted(name), why}));
            return Failure;
        }
        // Picture 3 of OPBTN.GR becomes OPBTN.GR.3.png. A .BYT file is one picture, so the number
        // is left out and WIN1.BYT becomes WIN1.BYT.png; a second picture in such a file would get
        // the same name.
        const std::string outputName =
            base + (file.kind == game::PictureFileKind::Byt ? std::string() : "." + numberText) + ".png";
        if (!WriteWholeOutput(files::JoinedPath(folder, outputName), inputs, name, *png))
            return Failure;
    }
    return Success;
}

// N of a name "ANYTHING.N.png", any case.
std::optional<std::size_t> NumberInName(const std::string& name)
{
    std::string last = files::LastPartOf(name);
    // Folds the letters A to Z by hand, so the result does not depend on the locale and other
    // bytes of the name stay as they are.
    std::transform(last.begin(), last.end(), last.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    if (!last.ends_with(".png"))
        return std::nullopt;
    // For OPBTN.GR.12.png this leaves "opbtn.gr.12"; the last dot is at 8 and the digits from 9 on
    // give 12. WIN1.BYT.png leaves "win1.byt", where "byt" is no number, so there is no result. A
    // name with nothing between its last dot and ".png" is turned away before parsing.
    last.resize(last.size() - 4);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string::npos || dot + 1 == last.size())
        return std::nullopt;
    std::size_t number = 0;
    const char* end = last.data() + last.size();
    const auto [stop, error] = std::from_chars(last.data() + dot + 1, end, number);
    // The digits must reach the end of the name and fit the type, so "12a" or a number too large
    // gives no result instead of a partial one. As the type is unsigned, a minus sign is not
    // accepted either.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

struct EditedPicture {
    std::size_t number = 0;
    std::vector<std::uint8_t> values;
    std::string warning;
};

// Works in two passes. The first reads all the PNGs, finds which picture each stands for and
// checks number and size, without decoding pixels. The second opens the palettes, maps each PNG's
// colours to picture values and collects the pictures that changed. The new file is then built in
// memory and written once, so a refusal at any PNG leaves no half-finished result.
int RunPictureImport(const CommandOptions& options)
{
    const std::string& name = options.inputs.front();
    const std::vector<std::string> pngNames(options.inputs.begin() + 1, options.inputs.end());
    const std::optional<LoadedPictures> loaded = LoadPictures(name);
    if (!loaded)
        return Failure;
    const game::PictureFile& file = loaded->file;
    const std::size_t count = file.pictures.size();
    // Returns Failure so that a caller can report and leave in one statement. Its message says
    // that nothing was written, so it may be used only ahead of the WriteWholeOutput call below.
    auto refuse = [](const std::string& label, const std::string& why) {
        Report(Fill(Tr("cannot import %1: %2; nothing was written"), {label, why}));
        return Failure;
    };

    // What the first pass hands to the second: the PNG's bytes, its checked chunks, from which the
    // pixels are decoded later, and the picture it replaces.
    struct Source {
        std::string name, png;
        png::PngChunks chunks;
        std::size_t number = 0;
    };
    std::vector<Source> sources;
    std::map<std::size_t, std::string> named; // picture -> the PNG that names it
    bool fourBit = false;
    for (const std::string& pngName : pngNames) {
        Source source{pngName, {}, {}, 0};
        InputStream input(pngName);
        std::optional<std::string> bytes = ReadWholeInput(input, MaxPictureAsPngSize);
        if (!bytes)
            return Failure;
        source.png = std::move(*bytes);
        // Every chunk checked and the size compared before any pixel is decoded.
        source.chunks = png::ReadPngChunks(source.png, NumberKeyword, N_("chunk of the picture's number"));
        if (!source.chunks.error.empty())
            return refuse(input.Label(), source.chunks.error);
        // The number is looked for in a fixed order: the chunk that export wrote, the N of
        // FILE.N.png, picture 0 for a .BYT, and last --index. An earlier source wins without being
        // compared with the later ones, so --index does not override a number in the chunk or the
        // name.
        if (source.chunks.text) {
            const std::string& text = *source.chunks.text;
            const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), source.number);
            // A chunk that is present but does not parse in full ends the import. Falling back to
            // the name could put the PNG in the place of another picture.
            if (error != std::errc() || stop != text.data() + text.size() || text.empty())
                return refuse(input.Label(),
                              Fill(Tr("its chunk with the picture's number is damaged: %1"),
                                   {"'" + files::ShownName(text) + "'"}));
        } else if (const std::optional<std::size_t> inName = NumberInName(pngName)) {
            source.number = *inName;
        } else if (file.kind == game::PictureFileKind::Byt) {
            // A .BYT is a single picture, so a PNG of any name can stand for it:
            // congratulations.png has no number and lands here.
            source.number = 0;
        } else if (options.index) {
            source.number = *options.index;
        } else {
            return refuse(input.Label(), Fill(Tr("it has no chunk with the picture's number (an editor may have "
                                                 "dropped it) and is not named FILE.N.png; give %1 N"),
                                              {"--index"}));
        }
        // Guards the indexing of `pictures` below and in the second pass. With 5 pictures the
        // highest number allowed is 4.
        if (source.number >= count)
            return refuse(input.Label(), Fill(TrN("it stands for picture %1, but %2 holds %3 picture",
                                                  "it stands for picture %1, but %2 holds %3 pictures", count),
                                              {std::to_string(source.number), Quoted(name), std::to_string(count)}));
        // When the number is already taken, emplace changes nothing and `at` points to the earlier
        // entry, so the message can name both PNGs. Without this check two PNGs could claim one
        // picture and be handed to ReplacePictures together.
        if (const auto [at, added] = named.emplace(source.number, input.Label()); !added)
            return refuse(input.Label(), Fill(Tr("it stands for picture %1, as %2 does"),
                                              {std::to_string(source.number), at->second}));
        const game::PictureEntry& picture = file.pictures[source.number];
        if (picture.empty)
            return refuse(input.Label(),
                          Fill(Tr("it stands for picture %1, an empty record of %2: the game draws nothing there"),
                               {std::to_string(source.number), Quoted(name)}));
        // The sizes must match exactly. The second pass relies on it, since it reads the PNG's
        // rows by the picture's width and height.
        if (source.chunks.width != picture.width || source.chunks.height != picture.height)
            return refuse(input.Label(),
                          Fill(Tr("picture %1 of %2 is %3 x %4 pixels, the PNG %5 x %6 (the game loads each picture "
                                  "into the place the old one had)"),
                               {std::to_string(source.number), Quoted(name), std::to_string(picture.width),
                                std::to_string(picture.height), std::to_string(source.chunks.width),
                                std::to_string(source.chunks.height)}));
        // Gathered over the PNGs given, not over the file, so ALLPALS.DAT is asked for only if one
        // of the pictures to be replaced is 4-bit.
        fourBit |= picture.FourBit();
        sources.push_back(std::move(source));
    }

    // Opened after the first pass because `fourBit` is not known until then, and a PNG with a
    // wrong number or size is refused before any palette file is read.
    PictureColourSource colourSource;
    if (!colourSource.Open(name, options, fourBit))
        return Failure;
    std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> replaced;
    std::vector<std::string> warnings;
    for (const Source& source : sources) {
        const std::string label = InputStream(source.name).Label();
        const game::PictureEntry& picture = file.pictures[source.number];
        const std::optional<game::PictureColours> colours = colourSource.ColoursOf(file, source.number);
        if (!colours)
            return Failure;
        const png::DecodedPng decoded = png::DecodePngPixels(source.chunks);
        if (!decoded.error.empty())
            return refuse(label, decoded.error);
        // The old pixels serve twice: MapColours uses them to tell which pixels changed, and
        // CycledChanges compares them with the new values.
        const std::vector<std::uint8_t> original = game::PicturePixels(loaded->bytes, picture);
        // Rows are fetched through the callback by their y, and `decoded` is held by reference, so
        // it must outlive this call. The result has either a refusal, which names the pixel, or
        // the new values with the count of changed ones.
        game::MappedPixels mapped = game::MapColours(
            *colours, picture.width, picture.height, [&](int y) { return decoded.Row(y); }, original);
        if (mapped.refusal)
            // TRANSLATORS: %4 is a colour, %5 why the picture cannot hold it.
            return refuse(label, Fill(Tr("picture %1, pixel (%2,%3) is %4, %5"),
                                      {std::to_string(source.number), std::to_string(mapped.refusal->x),
                                       std::to_string(mapped.refusal->y), game::ColourText(mapped.refusal->colour),
                                       mapped.refusal->why}));
        if (mapped.changed == 0)
            continue; // kept byte for byte
        // Runs on the new values together with the old ones, so that a cycled colour the picture
        // had already does not raise a warning. It has to come before the values are moved into
        // `replaced`.
        const game::CycledPixels cycled =
            game::CycledChanges(*colours, colourSource.Number(), picture.width, original, mapped.values);
        // Collected and not reported yet: a later PNG may still be refused, and then there is no
        // new file to warn about.
        if (cycled.count > 0)
            warnings.push_back(
                InputStream(source.name).SourceName() + ": warning: " +
                Fill(TrN("picture %1: %2 changed pixel takes a colour that the game cycles in palette %3, first "
                         "(%4,%5) with index %6: the lettering would shimmer",
                         "picture %1: %2 changed pixels take colours that the game cycles in palette %3, first "
                         "(%4,%5) with index %6: the lettering would shimmer",
                         cycled.count),
                     {std::to_string(source.number), std::to_string(cycled.count),
                      std::to_string(colourSource.Number()), std::to_string(cycled.x), std::to_string(cycled.y),
                      std::to_string(cycled.paletteIndex)}));
        replaced.emplace_back(source.number, std::move(mapped.values));
    }
    // `replaced` may be empty, when no pixel of any PNG changed. The call and the write below
    // still take place, so NEW is made in that case too.
    const game::ReplacedFile written = game::ReplacePictures(loaded->bytes, file, replaced);
    if (!written.error.empty())
        return refuse(InputStream(name).Label(), written.error);
    // FILE and all the PNGs are in options.inputs already; the palette files are added so that
    // WriteWholeOutput gets everything that was read.
    std::vector<std::string> inputs = options.inputs;
    inputs.insert(inputs.end(), colourSource.Files().begin(), colourSource.Files().end());
    if (!WriteWholeOutput(options.output, inputs, name, written.bytes))
        return Failure;
    for (const std::string& warning : warnings)
        Report(warning);
    // Warnings do not stop the write. They change just the exit status, which the command's help
    // gives as 1.
    return warnings.empty() ? Success : FindingsReported;
}

// No variables are bound to these options. FinishPictureOptions looks them up by name afterwards,
// so the names here and there must stay the same.
void AddPaletteOptions(CLI::App& app)
{
    app.add_option("--palette")->description(N_("Draw in palette N (0 to 7) of PALS.DAT instead of the one the game uses for FILE."))
        ->type_name("N");
    app.add_option("--palettes")->description(N_("The game's PALS.DAT, if not beside FILE."))->type_name("PALS.DAT");
    app.add_option("--aux")->description(N_("The game's ALLPALS.DAT (the 4-bit pictures' palettes), if not beside FILE."))
        ->type_name("ALLPALS.DAT");
}

// A whole number from `lowest` to `highest`, or a usage error's message.
std::string ReadNumber(const CLI::App& app, const std::string& option, long lowest, long highest, long& value)
{
    // An empty return value means success, and `value` may be used only then: a number that parses
    // but lies out of range is stored in it too. get_option throws for an option the command never
    // added, so callers make sure of that first.
    const std::string text = app.get_option(option)->as<std::string>();
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "7x" stops at the x and is refused, as are " 7" and
    // "+7", since from_chars skips no spaces and takes no plus sign. With limits of 0 and 7, "-1"
    // parses but falls below the lowest.
    if (text.empty() || error != std::errc() || stop != text.data() + text.size() || value < lowest || value > highest)
        return Fill(Tr("%1 takes a number from %2 to %3, not %4"),
                    {option, std::to_string(lowest), std::to_string(highest), "'" + files::ShownName(text) + "'"});
    return {};
}

// Used by all three commands and returns a usage message, or an empty string when all is well.
// Info adds none of the palette options, which is why they are looked up with get_option_no_throw
// and a null pointer counts as not given.
std::string FinishPictureOptions(const CLI::App& app, CommandOptions& options)
{
    for (const std::string& input : options.inputs)
        if (input == StandardStreamName)
            return Tr("the picture commands read named files only: the palettes are found beside FILE, the palette "
                      "by its name");
    if (const CLI::Option* palette = app.get_option_no_throw("--palette"); palette && palette->count() > 0) {
        long value = 0;
        if (std::string refused = ReadNumber(app, "--palette", 0, game::PaletteCount - 1, value); !refused.empty())
            return refused;
        options.palette = int(value);
    }
    // Both options store into an optional string in the same way, so the loop pairs each name with
    // the field it fills. An option that was not given leaves its field empty, and Companion then
    // searches beside FILE.
    for (const auto& [option, field] : {std::pair{"--palettes", &options.palettes}, std::pair{"--aux", &options.aux}})
        if (const CLI::Option* given = app.get_option_no_throw(option); given && given->count() > 0) {
            *field = given->as<std::string>();
            if ((*field)->empty())
                return Fill(Tr("%1 needs a file name"), {option});
        }
    return {};
}

// Runs the shared checks first, then those of import alone: --index and the required -o.
std::string FinishPictureImportOptions(const CLI::App& app, CommandOptions& options)
{
    if (std::string refused = FinishPictureOptions(app, options); !refused.empty())
        return refused;
    if (const CLI::Option* index = app.get_option("--index"); index->count() > 0) {
        // The inputs are FILE followed by the PNGs, so one PNG makes two. With three PNGs the size
        // is 4 and the message says 3.
        if (options.inputs.size() != 2)
            return Fill(Tr("%1 goes with a single PNG, not %2"), {"--index", std::to_string(options.inputs.size() - 1)});
        long value = 0;
        // The upper limit is just a first bound for the text. Whether FILE has such a picture is
        // checked in RunPictureImport, once the file is loaded.
        if (std::string refused = ReadNumber(app, "--index", 0, 0xFFFF, value); !refused.empty())
            return refused;
        options.index = std::size_t(value);
    }
    return options.output ? std::string()
                          : Fill(Tr("%1 needs %2, the picture file to write"), {"picture import", "-o NEW"});
}

// Shared by info and export. Import has its own text, because it can also end with status 1 after
// writing a file with warnings.
constexpr const char* PictureExitStatus = N_(R"(
Exit status: 0 success, 2 usage, input/output error, a picture file that
cannot be read or a PNG that cannot be imported (nothing is written).
)");

} // namespace

// The initialisers name their fields, and C++ wants them in the order in which CommandInfo
// declares them, so a new field has to go in at its proper place. `run` is the function that does
// the work, `finishOptions` the check of its options.
std::vector<CommandInfo> PictureCommands()
{
    std::vector<CommandInfo> commands;
    commands.push_back({
        .name = "picture info",
        .summary = N_("List the pictures of a picture file of the game (.GR, .BYT)."),
        .description = N_(R"(Shows each picture of FILE, a picture file of the game: its number, type (4:
8-bit, 8: 4-bit run-length, 10: 4-bit), width x height, auxiliary palette
(4-bit pictures) and bytes. PANELS.GR, by its name, holds 83 x 114 pictures
without headers; a .BYT file is one 320 x 200 picture.)"),
        .fileHelp = N_("The picture file (.GR or .BYT)."),
        .epilogue = {N_(R"(Examples:
  krlc-cli picture info OPBTN.GR
)"), PictureExitStatus},
        .addOptions = [](CLI::App&) {},
        .finishOptions = FinishPictureOptions,
        .run = RunPictureInfo,
        .fileName = "FILE",
    });
    commands.push_back({
        .name = "picture export",
        .summary = N_("Write each picture of a picture file as a PNG to edit."),
        .description = N_(R"(Writes picture N of FILE.GR as FILE.GR.N.png (N from 0), and a .BYT file's
picture as FILE.BYT.png: an indexed PNG whose palette holds the colours the
picture can hold, 256 of the game's palette for an 8-bit picture, the 16 of
its auxiliary palette for a 4-bit one. Palette index 0 is transparent,
except in a .BYT, which is a whole screen. The palette is the one the game
uses for FILE's name (0 for most .GR files), from PALS.DAT; 4-bit pictures
take theirs from ALLPALS.DAT; both are found beside FILE, in any case. The
PNG keeps the picture's number, so that picture import knows where it goes.)"),
        .fileHelp = N_("The picture file (.GR or .BYT)."),
        .epilogue = {N_(R"(Without -o the PNGs go beside FILE. FILE itself is never written.

Examples:
  krlc-cli picture export OPBTN.GR             writes OPBTN.GR.0.png, ...
  krlc-cli picture export -o edit WIN1.BYT     writes edit/WIN1.BYT.png
)"), PictureExitStatus},
        .addOptions = [](CLI::App& app) {
            AddOutputOption(app, N_("Write the PNGs into FOLDER instead of beside FILE."), "FOLDER");
            AddPaletteOptions(app);
        },
        .finishOptions = FinishPictureOptions,
        .run = RunPictureExport,
        .fileName = "FILE",
    });
    commands.push_back({
        .name = "picture import",
        .summary = N_("Put edited PNGs back into a picture file, as a new file."),
        .description = N_(R"(Replaces the pictures of FILE that the PNGs stand for and writes NEW; every
other picture and byte of FILE is kept. A PNG stands for the picture whose
number export put in it, else the N of its name FILE.N.png, else --index N.
Any PNG an editor saves will do: each pixel whose colour did not change
keeps its value, a changed one takes the lowest palette index of its
colour, a transparent one index 0. A picture whose pixels did not change
keeps its bytes. Refused, with nothing written: a colour the picture cannot
hold, a half-transparent pixel, a picture of another size than the one it
replaces, a number the file lacks. Warned: a changed pixel in a colour the
game cycles (palette 0: indices 16-23, 48-51; palette 2: 64-127).)"),
        .fileHelp = N_("The picture file (.GR or .BYT), then the PNGs."),
        .epilogue = {N_(R"(Examples:
  krlc-cli picture import OPBTN.GR OPBTN.GR.0.png OPBTN.GR.1.png -o new/OPBTN.GR
  krlc-cli picture import WIN1.BYT congratulations.png -o new/WIN1.BYT

Exit status: 0 success, 1 written with warnings, 2 usage, input/output
error, a picture file that cannot be read or a PNG that cannot be imported
(nothing is written).
)")},
        .addOptions = [](CLI::App& app) {
            // The option itself is not marked as required here; FinishPictureImportOptions refuses
            // the command when it is absent.
            AddOutputOption(app, N_("Write the new picture file to NEW (required)."), "NEW");
            app.add_option("--index")->description(N_("The picture a single PNG replaces, when it names none."))->type_name("N");
            AddPaletteOptions(app);
        },
        .finishOptions = FinishPictureImportOptions,
        .run = RunPictureImport,
        .fileName = "FILE",
        .laterFileName = "PNG",
    });
    return commands;
}

} // namespace krlc::cli
