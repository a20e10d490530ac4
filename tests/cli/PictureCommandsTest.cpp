// krlc-cli run from outside: picture info, picture export and picture import:
// the game's pictures as PNGs to edit in any editor and back.
#include "ProgramSupport.h"

#include "PictureBytes.h"
#include "game/picture/PictureFile.h"

namespace krlc::program_test {
namespace {

namespace pictures = game::test;

// ImageMagick on a file of the folder, as an artist's editor would save it.
void Convert(const Folder& folder, const std::string& arguments)
{
    const std::string command = "cd '" + folder.Path().string() + "' && convert " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A PNG's chunks by type, the first of each.
std::map<std::string, std::string> PngChunksByType(const std::string& png)
{
    std::map<std::string, std::string> chunks;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = std::size_t(std::uint8_t(png[at])) << 24 |
                                   std::size_t(std::uint8_t(png[at + 1])) << 16 |
                                   std::size_t(std::uint8_t(png[at + 2])) << 8 | std::uint8_t(png[at + 3]);
        chunks.emplace(png.substr(at + 4, 4), png.substr(at + 8, length));
        at += 12 + length;
    }
    return chunks;
}

std::string BigEndian(std::uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string PngChunk(const std::string& type, const std::string& data)
{
    const std::string typeAndData = type + data;
    return BigEndian(std::uint32_t(data.size())) + typeAndData +
           BigEndian(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), uInt(typeAndData.size()))));
}

// The start menu's buttons, made up: a run-length picture (auxiliary palette
// 1), an 8-bit one, a 4-bit one (auxiliary palette 0).
const std::vector<std::uint8_t> ButtonPixels{0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 0};
const std::vector<std::uint8_t> PanelPixels{0, 5, 65, 200, 9, 40, 9, 1};

std::string Buttons()
{
    return pictures::GrFile({
        pictures::RunLengthPicture(6, 2, 1, {3, 0, 3, 1, 2, 3, 5, 3, 1, 0}),
        pictures::Bits8Picture(4, 2, PanelPixels),
        pictures::Bits4Picture(3, 1, 0, {2, 1, 15}),
    });
}

// Palette 2's index 40 is the colour of its index 9.
std::string Palettes()
{
    return pictures::PalsFile({{{2, 40}, pictures::TestColour(2, 9)}});
}

std::string AuxPalettes()
{
    return pictures::AllpalsFile({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                  {0, 9, 40, 9, 64, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140}});
}

// The game's data folder, made up: OPBTN.GR (palette 2), WIN1.BYT (palette
// 7), the palettes named in small letters as a copy from CD may leave them.
void WriteGameFiles(const Folder& folder)
{
    folder.Write("OPBTN.GR", Buttons());
    std::string screen(64000, '\0');
    for (std::size_t i = 0; i < screen.size(); ++i)
        screen[i] = char(i / 320 % 256);
    folder.Write("WIN1.BYT", screen);
    folder.Write("pals.dat", Palettes());
    folder.Write("Allpals.Dat", AuxPalettes());
}

// The pixels of picture `number` of a file the folder holds.
std::vector<std::uint8_t> PixelsOf(const Folder& folder, const std::string& name, std::size_t number)
{
    const std::string bytes = folder.Read(name);
    const game::PictureFile file = game::ReadPictureFile(bytes, *game::PictureFileKindOf(name));
    EXPECT_EQ(file.error, "");
    return file.error.empty() ? game::PicturePixels(bytes, file.pictures.at(number)) : std::vector<std::uint8_t>{};
}

// "#RRGGBB" of colour `index` of the tests' palette `palette`.
std::string ColourOf(unsigned palette, unsigned index)
{
    const pictures::Colour6 colour = pictures::TestColour(palette, index);
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", pictures::Eight(colour[0]), pictures::Eight(colour[1]),
                  pictures::Eight(colour[2]));
    return text;
}

TEST(KrlcCliPicture, InfoListsEachPicture)
{
    Folder folder;
    WriteGameFiles(folder);
    folder.Write("panels.gr", pictures::PanelsFile({std::vector<std::uint8_t>(83 * 114, 1)}));
    const std::vector<std::pair<const char*, const char*>> files{
        {"OPBTN.GR", "OPBTN.GR: 3 pictures, each with its header, palette 2\n"
                     "picture  type                width x height  aux  bytes\n"
                     "      0  8  4-bit run-length     6 x 2         1     11\n"
                     "      1  4  8-bit                4 x 2         -     13\n"
                     "      2  10 4-bit                3 x 1         0      8\n"},
        {"WIN1.BYT", "WIN1.BYT: 1 picture, a whole screen without a header, palette 7\n"
                     "picture  type                width x height  aux  bytes\n"
                     "      0  4  8-bit              320 x 200       -  64000\n"},
        {"panels.gr", "panels.gr: 1 picture, 8-bit, without headers, palette 0\n"
                      "picture  type                width x height  aux  bytes\n"
                      "      0  4  8-bit               83 x 114       -   9462\n"},
    };
    for (const auto& [name, expected] : files) {
        const Result info = folder.Run({"picture", "info", name});
        EXPECT_EQ(info.status, 0) << info.Describe() << info.errors;
        EXPECT_EQ(info.output, expected);
    }
}

// An empty record (an offset past the end, as OBJECTS.GR has them) is listed,
// not exported, and not a picture to import into.
TEST(KrlcCliPicture, EmptyRecordsAreListedAndPassedOver)
{
    Folder folder;
    WriteGameFiles(folder);
    std::string objects = pictures::GrFile({pictures::Bits8Picture(1, 1, {9}), pictures::Bits8Picture(2, 1, {4, 5})});
    objects.replace(3, 4, pictures::U32(0xFFFFFFFF));
    folder.Write("OBJECTS.GR", objects);
    Result run = folder.Run({"picture", "info", "OBJECTS.GR"});
    EXPECT_EQ(run.status, 0) << run.Describe() << run.errors;
    EXPECT_NE(run.output.find("      0  empty record\n      1  4  8-bit"), std::string::npos) << run.output;
    run = folder.Run({"picture", "export", "OBJECTS.GR"});
    EXPECT_EQ(run.status, 0) << run.Describe() << run.errors;
    EXPECT_FALSE(folder.Exists("OBJECTS.GR.0.png"));
    ASSERT_TRUE(folder.Exists("OBJECTS.GR.1.png"));
    Convert(folder, "OBJECTS.GR.1.png -strip PNG32:OBJECTS.GR.0.png"); // named for picture 0
    run = folder.Run({"picture", "import", "-o", "NEW.GR", "OBJECTS.GR", "OBJECTS.GR.0.png"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("an empty record of 'OBJECTS.GR': the game draws nothing there"), std::string::npos)
        << run.errors;
    EXPECT_FALSE(folder.Exists("NEW.GR"));
}

// Export writes indexed PNGs beside FILE: the palette's 256 colours for an
// 8-bit picture, the 16 of its auxiliary palette for a 4-bit one, index 0
// transparent but in a whole screen. Imported as they are, they give the
// same file back.
TEST(KrlcCliPicture, ExportedPicturesAreIndexedAndImportToTheSameFile)
{
    Folder folder;
    WriteGameFiles(folder);
    Result run = folder.Run({"picture", "export", "OPBTN.GR"});
    ASSERT_EQ(run.status, 0) << run.Describe() << run.errors;
    run = folder.Run({"picture", "export", "WIN1.BYT"});
    ASSERT_EQ(run.status, 0) << run.Describe() << run.errors;
    struct Expected {
        const char* png;
        char bitDepth;
        std::size_t colours;
        std::string transparency;
    };
    const std::vector<Expected> expected{
        {"OPBTN.GR.0.png", 4, 16, std::string(1, '\0')},
        {"OPBTN.GR.1.png", 8, 256, std::string(1, '\0')},
        {"OPBTN.GR.2.png", 4, 16, std::string(1, '\0')},
        {"WIN1.BYT.png", 8, 256, ""},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.png);
        const std::map<std::string, std::string> chunks = PngChunksByType(folder.Read(e.png));
        ASSERT_TRUE(chunks.count("IHDR"));
        EXPECT_EQ(chunks.at("IHDR")[8], e.bitDepth);
        EXPECT_EQ(chunks.at("IHDR")[9], 3); // indexed
        EXPECT_EQ(chunks.at("PLTE").size(), 3 * e.colours);
        EXPECT_EQ(chunks.count("tRNS") ? chunks.at("tRNS") : "", e.transparency);
    }
    // Picture 0's palette: auxiliary palette 1 in palette 2, 6-bit values made 8-bit.
    const std::string plte = PngChunksByType(folder.Read("OPBTN.GR.0.png")).at("PLTE");
    const pictures::Colour6 fifth = pictures::TestColour(2, 130);
    EXPECT_EQ(plte.substr(15, 3), (std::string{char(pictures::Eight(fifth[0])), char(pictures::Eight(fifth[1])),
                                               char(pictures::Eight(fifth[2]))}));

    run = folder.Run({"picture", "import", "OPBTN.GR", "OPBTN.GR.2.png", "OPBTN.GR.0.png", "OPBTN.GR.1.png", "-o",
                      "NEW.GR"});
    EXPECT_EQ(run.status, 0) << run.Describe() << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(folder.Read("NEW.GR") == Buttons());
    run = folder.Run({"picture", "import", "WIN1.BYT", "WIN1.BYT.png", "-o", "NEW.BYT"});
    EXPECT_EQ(run.status, 0) << run.Describe() << run.errors;
    EXPECT_TRUE(folder.Read("NEW.BYT") == folder.Read("WIN1.BYT"));

    // Into another folder, the palettes named.
    fs::create_directories(folder.Path("out"));
    fs::create_directories(folder.Path("game"));
    fs::rename(folder.Path("pals.dat"), folder.Path("game/PALS.DAT"));
    run = folder.Run({"picture", "export", "-o", "out", "--palettes", "game/PALS.DAT", "WIN1.BYT"});
    EXPECT_EQ(run.status, 0) << run.Describe() << run.errors;
    EXPECT_TRUE(folder.Read("out/WIN1.BYT.png") == folder.Read("WIN1.BYT.png"));
}

// What an editor may save: any colour type, 16 bits, interlaced, without
// the chunk of the picture's number (then the name says it).
TEST(KrlcCliPicture, AnEditorsSaveInAnyColourTypeImportsToTheSameFile)
{
    Folder folder;
    WriteGameFiles(folder);
    ASSERT_EQ(folder.Run({"picture", "export", "OPBTN.GR"}).status, 0);
    ASSERT_EQ(folder.Run({"picture", "export", "WIN1.BYT"}).status, 0);
    fs::create_directories(folder.Path("saved"));
    struct Save {
        const char* name;
        const char* file;      // the picture file
        const char* exported;  // its PNG
        const char* arguments; // made into saved/<exported>
    };
    const std::vector<Save> saves{
        {"palette", "OPBTN.GR", "OPBTN.GR.1.png", "PNG8:"},
        {"RGBA", "OPBTN.GR", "OPBTN.GR.0.png", "PNG32:"},
        {"16-bit RGBA", "OPBTN.GR", "OPBTN.GR.1.png", "-depth 16 PNG64:"},
        {"interlaced", "OPBTN.GR", "OPBTN.GR.2.png", "-interlace PNG PNG32:"},
        {"no text chunk", "OPBTN.GR", "OPBTN.GR.0.png", "-strip PNG32:"},
        {"RGB", "WIN1.BYT", "WIN1.BYT.png", "PNG24:"},
        {"16-bit RGB", "WIN1.BYT", "WIN1.BYT.png", "-depth 16 PNG48:"},
    };
    for (const Save& save : saves) {
        SCOPED_TRACE(save.name);
        const std::string saved = std::string("saved/") + save.exported;
        const std::string arguments(save.arguments);
        const std::size_t format = arguments.rfind(' ') + 1;
        Convert(folder, std::string(save.exported) + " " + arguments.substr(0, format) + arguments.substr(format) + saved);
        const Result imported = folder.Run({"picture", "import", save.file, saved, "-o", "NEW"});
        ASSERT_EQ(imported.status, 0) << imported.Describe() << imported.errors;
        EXPECT_TRUE(folder.Read("NEW") == folder.Read(save.file));
        std::remove(folder.Path("NEW").c_str());
    }
}

// Painted in ImageMagick: each changed pixel takes the lowest index of its
// colour, unchanged ones keep theirs though the palette has their colour
// twice; the run-length picture is encoded again and the ones after it move.
TEST(KrlcCliPicture, AnImageMagickEditChangesExactlyThosePixels)
{
    Folder folder;
    WriteGameFiles(folder);
    ASSERT_EQ(folder.Run({"picture", "export", "OPBTN.GR"}).status, 0);
    // Picture 0: (0,0) from transparent to nibble 5's colour (index 130), (5,1)
    // to index 9's colour, which is also index 40's: nibble 1 (9) comes before
    // nibble 2 (40) and nibble 3 (9 again).
    Convert(folder, "OPBTN.GR.0.png -fill '" + ColourOf(2, 130) + "' -draw 'point 0,0' -fill '" + ColourOf(2, 9) +
                        "' -draw 'point 5,1' PNG32:button.png");
    // Picture 1: (0,0) from transparent to palette 2's index 200, (1,0) to transparent.
    Convert(folder, "OPBTN.GR.1.png -fill '" + ColourOf(2, 200) + "' -draw 'point 0,0' -fill none -draw "
                    "'color 1,0 point' PNG32:panel.png");
    const Result imported = folder.Run({"picture", "import", "OPBTN.GR", "button.png", "--index", "0", "-o", "NEW.GR"});
    ASSERT_EQ(imported.status, 0) << imported.Describe() << imported.errors;
    std::vector<std::uint8_t> button = ButtonPixels;
    button[0] = 5;
    button[11] = 1;
    EXPECT_EQ(PixelsOf(folder, "NEW.GR", 0), button);
    EXPECT_EQ(PixelsOf(folder, "NEW.GR", 1), PanelPixels);
    EXPECT_EQ(PixelsOf(folder, "NEW.GR", 2), (std::vector<std::uint8_t>{2, 1, 15}));

    // NEW.GR is drawn in palette 0 by its name: --palette says 2.
    const Result both =
        folder.Run({"picture", "import", "NEW.GR", "panel.png", "--index", "1", "--palette", "2", "-o", "BOTH.GR"});
    ASSERT_EQ(both.status, 0) << both.Describe() << both.errors;
    std::vector<std::uint8_t> panel = PanelPixels;
    panel[0] = 200;
    panel[1] = 0;
    EXPECT_EQ(PixelsOf(folder, "BOTH.GR", 1), panel);
    const std::string before = folder.Read("NEW.GR"), after = folder.Read("BOTH.GR");
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(std::mismatch(before.begin(), before.end(), after.begin()).first - before.begin(),
              game::ReadPictureFile(before, game::PictureFileKind::Gr).pictures[1].dataStart);
}

// Start screen colours 64-127 of palette 2 are cycled: written, with a warning.
TEST(KrlcCliPicture, ChangedPixelsInCycledColoursAreWrittenWithAWarning)
{
    Folder folder;
    WriteGameFiles(folder);
    ASSERT_EQ(folder.Run({"picture", "export", "OPBTN.GR"}).status, 0);
    Convert(folder, "OPBTN.GR.1.png -fill '" + ColourOf(2, 70) + "' -draw 'point 3,0' -draw 'point 1,1' "
                    "PNG32:OPBTN.GR.1.png");
    Convert(folder, "OPBTN.GR.0.png -fill '" + ColourOf(2, 64) + "' -draw 'point 4,1' PNG32:OPBTN.GR.0.png");
    const Result imported =
        folder.Run({"picture", "import", "OPBTN.GR", "OPBTN.GR.0.png", "OPBTN.GR.1.png", "-o", "NEW.GR"});
    EXPECT_EQ(imported.status, 1) << imported.Describe();
    EXPECT_EQ(imported.errors,
              "krlc-cli: OPBTN.GR.0.png: warning: picture 0: 1 changed pixel takes a colour that the game cycles in "
              "palette 2, first (4,1) with index 64: the lettering would shimmer\n"
              "krlc-cli: OPBTN.GR.1.png: warning: picture 1: 2 changed pixels take colours that the game cycles in "
              "palette 2, first (3,0) with index 70: the lettering would shimmer\n");
    std::vector<std::uint8_t> panel = PanelPixels;
    panel[3] = panel[5] = 70;
    EXPECT_EQ(PixelsOf(folder, "NEW.GR", 1), panel);
}

// Refused with nothing written: an earlier output stays as it was.
TEST(KrlcCliPicture, RefusalsWriteNothing)
{
    Folder folder;
    WriteGameFiles(folder);
    ASSERT_EQ(folder.Run({"picture", "export", "OPBTN.GR"}).status, 0);
    Convert(folder, "OPBTN.GR.0.png -fill '" + ColourOf(2, 100) + "' -draw 'point 2,1' PNG32:outside.png");
    Convert(folder, "OPBTN.GR.1.png -fill '#10203080' -draw 'point 0,0' PNG32:half.png");
    Convert(folder, "OPBTN.GR.1.png -resize 5x2! PNG32:larger.png");
    Convert(folder, "OPBTN.GR.1.png -strip PNG32:nameless.png");
    fs::create_directories(folder.Path("elsewhere"));
    folder.Write("elsewhere/OPBTN.GR", Buttons());
    struct Refusal {
        const char* name;
        std::vector<std::string> arguments;
        const char* errors;
    };
    const std::vector<Refusal> refusals{
        {"a colour outside the 16",
         {"OPBTN.GR", "outside.png", "--index", "0"},
         "krlc-cli: cannot import 'outside.png': picture 0, pixel (2,1) is #{100}, a colour the picture cannot hold "
         "(not among its 16); nothing was written\n"},
        {"half transparent",
         {"OPBTN.GR", "half.png", "--index", "1"},
         "krlc-cli: cannot import 'half.png': picture 1, pixel (0,0) is #10203080, half transparent; a pixel is "
         "opaque or, for palette index 0, transparent; nothing was written\n"},
        {"another size",
         {"OPBTN.GR", "larger.png", "--index", "1"},
         "krlc-cli: cannot import 'larger.png': picture 1 of 'OPBTN.GR' is 4 x 2 pixels, the PNG 5 x 2 (the game "
         "loads each picture into the place the old one had); nothing was written\n"},
        {"a picture the file lacks",
         {"OPBTN.GR", "nameless.png", "--index", "3"},
         "krlc-cli: cannot import 'nameless.png': it stands for picture 3, but 'OPBTN.GR' holds 3 pictures; nothing "
         "was written\n"},
        {"no number",
         {"OPBTN.GR", "nameless.png", "OPBTN.GR.0.png"},
         "krlc-cli: cannot import 'nameless.png': it has no chunk with the picture's number (an editor may have "
         "dropped it) and is not named FILE.N.png; give --index N; nothing was written\n"},
        {"one picture twice",
         {"OPBTN.GR", "OPBTN.GR.1.png", "half.png"},
         "krlc-cli: cannot import 'half.png': it stands for picture 1, as 'OPBTN.GR.1.png' does; nothing was "
         "written\n"},
        {"no palettes beside it",
         {"elsewhere/OPBTN.GR", "OPBTN.GR.1.png"},
         "krlc-cli: cannot find PALS.DAT beside 'elsewhere/OPBTN.GR': looked for it in any case in 'elsewhere'; "
         "name it with --palettes FILE\n"},
        {"no such palette", {"OPBTN.GR", "OPBTN.GR.1.png", "--palette", "8"},
         "krlc-cli: --palette takes a number from 0 to 7, not '8' (see 'krlc-cli picture import --help')\n"},
    };
    folder.Write("OUT.GR", "earlier");
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        std::vector<std::string> arguments{"picture", "import"};
        arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
        arguments.insert(arguments.end(), {"-o", "OUT.GR"});
        const Result run = folder.Run(arguments);
        EXPECT_EQ(run.status, 2) << run.Describe();
        std::string errors = refusal.errors;
        if (const std::size_t at = errors.find("#{100}"); at != std::string::npos)
            errors.replace(at, 6, ColourOf(2, 100));
        EXPECT_EQ(run.errors, errors);
        EXPECT_EQ(folder.Read("OUT.GR"), "earlier");
    }
    const Result overFile = folder.Run({"picture", "import", "OPBTN.GR", "OPBTN.GR.1.png", "-o", "OPBTN.GR.1.png"});
    EXPECT_EQ(overFile.status, 2) << overFile.Describe();
    EXPECT_TRUE(overFile.errors.find("OPBTN.GR.1.png") != std::string::npos) << overFile.errors;
    const Result noOutput = folder.Run({"picture", "import", "OPBTN.GR", "OPBTN.GR.1.png"});
    EXPECT_EQ(noOutput.errors, "krlc-cli: picture import needs -o NEW, the picture file to write (see 'krlc-cli "
                               "picture import --help')\n");
    EXPECT_EQ(folder.Read("OPBTN.GR"), Buttons());
}

// A header that claims more than the file holds, run-length data that claims
// more than its picture, a PNG far larger than its picture: each refused
// within 40 MB of address space, naming the file and the picture.
TEST(KrlcCliPicture, HostileFilesTakeBoundedMemory)
{
    SKIP_ON_WINDOWS("RLIMIT_AS");
    if (AddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space";
    Folder folder;
    WriteGameFiles(folder);
    folder.Write("MANY.GR", std::string("\1\xFF\xFF", 3) + pictures::U32(0x7FFFFFFF));
    // Repeats of 4095 between runs of 1: the sixteenth repeat is past the end.
    std::vector<std::uint8_t> records;
    for (int i = 0; i < 15; ++i)
        records.insert(records.end(), {0, 0, 0, 0xF, 0xF, 0xF, 5, 1, 6});
    records.insert(records.end(), {0, 0, 0, 0xF, 0xF, 0xF, 5});
    folder.Write("LONG.GR", pictures::GrFile({pictures::Bits8Picture(1, 1, {1}), pictures::RunLengthPicture(255, 255, 1, records)}));
    // 5792 x 5792 16-bit RGBA: 268 MB of pixels, its data never inflated.
    const std::string huge = "\x89PNG\r\n\x1a\n" +
                             PngChunk("IHDR", BigEndian(5792) + BigEndian(5792) + std::string{16, 6, 0, 0, 0}) +
                             PngChunk("tEXt", std::string("krlc picture\0" "1", 14)) + PngChunk("IDAT", "x") +
                             PngChunk("IEND", "");
    folder.Write("huge.png", huge);
    const std::vector<std::pair<std::vector<std::string>, const char*>> runs{
        {{"picture", "info", "MANY.GR"},
         "krlc-cli: cannot use 'MANY.GR' as the game's pictures: it claims 65535 pictures, but their offsets would "
         "end at byte 262143, past the end of the file (7 bytes)\n"},
        {{"picture", "export", "LONG.GR"},
         "krlc-cli: cannot use 'LONG.GR' as the game's pictures: picture 1: a record of its run-length data at "
         "nibble 141 claims 4095 pixels after the first 61440, more than the 65025 the picture holds\n"},
        {{"picture", "import", "OPBTN.GR", "huge.png", "-o", "NEW.GR"},
         "krlc-cli: cannot import 'huge.png': picture 1 of 'OPBTN.GR' is 4 x 2 pixels, the PNG 5792 x 5792 (the "
         "game loads each picture into the place the old one had); nothing was written\n"},
    };
    for (const auto& [arguments, errors] : runs) {
        SCOPED_TRACE(arguments[2]);
        const Result run = folder.Run(arguments, RunOptions{.beforeExec = AddressSpaceOf(40 << 20)});
        EXPECT_EQ(run.signal, 0) << run.Describe();
        EXPECT_EQ(run.status, 2) << run.Describe();
        EXPECT_EQ(run.errors, errors);
    }
    EXPECT_FALSE(folder.Exists("NEW.GR"));
    EXPECT_FALSE(folder.Exists("LONG.GR.0.png"));
}

} // namespace
} // namespace krlc::program_test
