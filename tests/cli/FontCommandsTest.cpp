// krlc-cli run from outside: font info, font export and font import: the game's fonts as pictures.
#include "ProgramSupport.h"

namespace krlc::program_test {
namespace {

// ---------------------------------------------------------------------------
// font info, font export, font import

// ImageMagick on a file of the folder, as an artist's editor would save it.
void Convert(const Folder& folder, const std::string& arguments)
{
    // The folder path goes in single quotes, so it must not contain one itself. `arguments`
    // reaches the shell as written, so callers quote their own words: an unquoted #FF0000 would
    // start a shell comment.
    const std::string command = "cd '" + folder.Path().string() + "' && convert " + arguments;
    // ASSERT_EQ returns from this function alone. After a failed convert the test is marked as
    // failed, but its caller goes on to the next line.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The centre of a glyph's pixel on the sheet of `font`.
std::pair<int, int> SheetPixel(const std::string& font, std::size_t code, int x, int y)
{
    // std::get throws std::bad_variant_access if no header could be read from `font`, so pass only
    // fonts that can be made into a sheet.
    const auto header = std::get<game::FontSheetHeader>(game::FontSheetHeaderOf(font));
    const game::FontSheetLayout layout = game::LayOutFontSheet(header);
    // A font pixel is a square of `scale` by `scale` sheet pixels. At scale 8, x = 1 lies at CellX
    // + 8 + 4, the middle of the second square from the left.
    return {layout.CellX(code) + x * layout.scale + layout.scale / 2,
            layout.CellY(code) + y * layout.scale + layout.scale / 2};
}

// One font file in memory with a label. For the four published shapes the label is also the name
// that `font info` must print; for the others it only marks the failing round.
struct FontShape {
    const char* name;
    std::string font;
};

// A PNG's chunks, to damage or rebuild a sheet as a hostile file would.
struct PngChunk {
    // Length and CRC are not kept, as Png works both out again from `type` and `data`.
    std::string type, data;
};

// Walks the file from byte 8, past the signature. A chunk takes 12 bytes beside its data: 4 of
// length, 4 of type and 4 of CRC. The CRC is skipped unchecked, so this is for sheets the program
// itself has just written.
std::vector<PngChunk> PngChunks(const std::string& png)
{
    std::vector<PngChunk> chunks;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        // The length is big-endian. Each byte passes through uint8_t because a plain char may be
        // signed, and a byte of 0x80 or more would then fill the upper bits with ones. Bytes 00 00
        // 00 0D give 13, and `at` moves on by 25.
        const std::size_t length = std::size_t(std::uint8_t(png[at])) << 24 | std::size_t(std::uint8_t(png[at + 1])) << 16 |
                                   std::size_t(std::uint8_t(png[at + 2])) << 8 | std::uint8_t(png[at + 3]);
        chunks.push_back({png.substr(at + 4, 4), png.substr(at + 8, length)});
        at += 12 + length;
    }
    return chunks;
}

// Four bytes, highest first, as PNG stores lengths, sizes and CRCs: 1105 is 0x451 and becomes 00
// 00 04 51.
std::string BigEndian(std::uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The PNG of `chunks`, each with its right CRC.
std::string Png(const std::vector<PngChunk>& chunks)
{
    std::string png = "\x89PNG\r\n\x1a\n";
    for (const PngChunk& chunk : chunks) {
        // A PNG chunk's CRC covers its type and data but not its length, so these two are joined
        // first. Since the CRC is made from whatever `data` now holds, a changed chunk passes the
        // CRC check and the test reaches the checks behind it.
        const std::string typeAndData = chunk.type + chunk.data;
        png += BigEndian(std::uint32_t(chunk.data.size())) + typeAndData +
               BigEndian(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()),
                                             uInt(typeAndData.size()))));
    }
    return png;
}

// Gives the first chunk of that type, to read or overwrite in place. The type must be present, as
// the end iterator would be dereferenced otherwise, and the reference lasts only until the vector
// is reassigned or reallocated.
PngChunk& ChunkOf(std::vector<PngChunk>& chunks, std::string_view type)
{
    return *std::find_if(chunks.begin(), chunks.end(), [&](const PngChunk& chunk) { return chunk.type == type; });
}

std::string Inflated(const std::string& data)
{
    // uncompress needs the whole output buffer beforehand and fails if the data does not fit, so
    // 64 MiB is the limit here. It sets `size` to the real length, to which the string is then
    // cut.
    std::string out(64 << 20, '\0');
    uLongf size = uLongf(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                         uLong(data.size())),
              Z_OK);
    out.resize(size);
    return out;
}

// `prefix`, then `zeros` MB of zero bytes, deflated as one stream: a few bytes a
// megabyte, in little time (each megabyte after a full flush is the same block).
std::string DeflatedWithZeros(const std::string& prefix, std::size_t zeros)
{
    // Zeroed fields make zlib use its own allocator; deflateInit reads them, so they must be set
    // before it.
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, 9), Z_OK);
    // Compresses `in` with a single deflate call and returns just the bytes that call produced.
    // The buffer holds deflateBound plus 64 bytes, so that one call can take all the input and
    // finish its flush. Calls share `stream`, so their results join into one zlib stream in the
    // order they were made.
    auto run = [&](std::string_view in, int flush) {
        std::string out(deflateBound(&stream, uLong(in.size())) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        stream.avail_in = uInt(in.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        EXPECT_EQ(deflate(&stream, flush), flush == Z_FINISH ? Z_STREAM_END : Z_OK);
        out.resize(out.size() - stream.avail_out);
        return out;
    };
    // A full flush ends on a byte boundary and makes deflate forget its history. Without it the
    // block of zeros could refer back into `prefix` and could not be repeated.
    std::string out = run(prefix, Z_FULL_FLUSH);
    // This block refers to nothing before it and also ends with a full flush, so copies of it can
    // follow one another in the stream.
    const std::string megabyte = run(std::string(1 << 20, '\0'), Z_FULL_FLUSH);
    for (std::size_t at = 1; at < zeros; ++at)
        out += megabyte;
    // Writes the last block and the Adler-32. That checksum counts only bytes that went through
    // deflate, not the copied blocks, so these streams suit tests that expect a refusal before the
    // end of the data.
    out += run({}, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

std::vector<FontShape> PublishedFontShapes()
{
    using game::test::PatternFont;
    // Other tests take these by position, [0], [2] and [3], so the order matters. The third has 6
    // rows of 1 byte, a space of 4, a largest width of 5 and 127 records, which the messages
    // expected further down spell out.
    return {
        {"FONT4X5P", PatternFont(1, 4, 1, 2, 5, 97, 8, 11)},
        {"FONT5X6I", PatternFont(1, 7, 1, 3, 6, 127, 8, 12)},
        {"FONT5X6P", PatternFont(1, 6, 1, 4, 5, 127, 8, 13)},
        {"FONTBIG", PatternFont(1, 15, 2, 5, 11, 127, 16, 14)},
    };
}

TEST(KrlcCliFont, ExportThenImportGivesTheSameFile)
{
    Folder folder;
    std::vector<FontShape> shapes = PublishedFontShapes();
    // Two shapes outside the published four test the limits: a single record under a header whose
    // largest width is 0xFFFF, and 300 records, more than one byte of character code can number.
    shapes.push_back({"one glyph, a width past the bitmap", game::test::PatternFont(0, 6, 1, 4, 0xFFFF, 1, 40)});
    shapes.push_back({"bitmaps of 32 bytes", game::test::PatternFont(1, 32, 1, 4, 6, 300, 8)});
    for (const FontShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        folder.Write("FONT.SYS", shape.font);
        // With no -o, export names the picture after its input, which is why the import below
        // reads FONT.SYS.png.
        const Result exported = folder.Run({"font", "export", "FONT.SYS"});
        ASSERT_EQ(exported.status, 0) << exported.Describe();
        EXPECT_EQ(exported.output + exported.errors, "");
        const Result imported = folder.Run({"font", "import", "FONT.SYS.png", "-o", "NEW.SYS"});
        ASSERT_EQ(imported.status, 0) << imported.Describe();
        // Compared inside EXPECT_TRUE so that a failure does not print two binary files.
        EXPECT_TRUE(folder.Read("NEW.SYS") == shape.font);
    }

    // Through the standard streams too.
    const Result piped = folder.Run({"font", "export", "-"}, PublishedFontShapes()[0].font);
    ASSERT_EQ(piped.status, 0) << piped.Describe();
    // With no input name, import reads the sheet from standard input, here the bytes that export
    // has just written to standard output.
    const Result back = folder.Run({"font", "import", "-o", "-"}, piped.output);
    ASSERT_EQ(back.status, 0) << back.Describe();
    EXPECT_TRUE(back.output == PublishedFontShapes()[0].font);
}

TEST(KrlcCliFont, InfoNamesTheShapeAndEveryWidth)
{
    Folder folder;
    for (const FontShape& shape : PublishedFontShapes()) {
        folder.Write("FONT.SYS", shape.font);
        const Result info = folder.Run({"font", "info", "FONT.SYS"});
        ASSERT_EQ(info.status, 0) << info.Describe();
        EXPECT_NE(info.output.find(std::string("shape: that of the game's ") + shape.name), std::string::npos)
            << info.output;
    }
    std::string font = game::test::PatternFont(1, 6, 1, 4, 6, 17, 8);
    // The header takes 12 bytes and a record 7, six of bitmap and one of width, so this is byte
    // 130, the width of the last glyph, 0x10. A width of 9 exceeds both the 8 pixels of the bitmap
    // and the header's largest width of 6, and info must still print it as it is.
    font[12 + 16 * 7 + 6] = 9;
    folder.Write("FONT.SYS", font);
    const Result info = folder.Run({"font", "info", "FONT.SYS"});
    EXPECT_EQ(info.status, 0) << info.Describe();
    std::string widths;
    // Builds the expected table: a new line with its first code at every 16th glyph, then each
    // width right-aligned in 4 columns. Code 16 starts the second line, "  0x10:   9".
    for (std::size_t code = 0; code < 17; ++code)
        widths += (code % 16 == 0 ? std::string(code ? "\n" : "") + (code ? "  0x10:" : "  0x00:") : "") +
                  std::string(4 - std::to_string(std::uint8_t(font[12 + code * 7 + 6])).size(), ' ') +
                  std::to_string(std::uint8_t(font[12 + code * 7 + 6]));
    EXPECT_EQ(info.output, "FONT.SYS: a font of the game's layout\n"
                           "header: 1 (unused), 6 bytes a glyph, space 4 pixels, 6 rows, 1 byte a row (8 pixels), "
                           "largest width 6 (unused)\n"
                           "glyphs: 17 (codes 0x00-0x10)\n"
                           "shape: none of the game's own\n"
                           "widths, 16 codes a line:\n" + widths + "\n");
}

// A font of 1 MB is too large for a sheet, but info needs none; counts of one are singular.
TEST(KrlcCliFont, InfoDescribesAFontTooLargeForASheet)
{
    Folder folder;
    // A record here is one byte of bitmap and one of width, so (1048576 - 12) / 2 = 524282 records
    // fill the megabyte exactly. The last code is 524281, or 0x7FFF9.
    const std::size_t records = ((1 << 20) - 12) / 2;
    const std::string font = game::test::PatternFont(1, 1, 1, 1, 6, records, 8);
    folder.Write("FONT.SYS", font);
    const Result info = folder.Run({"font", "info", "FONT.SYS"});
    ASSERT_EQ(info.status, 0) << info.Describe();
    // Only the text before "shape:" is compared, because the widths alone would take 32768 lines.
    // If the word were missing, find would give npos and the whole output would be compared, and
    // so fail.
    EXPECT_EQ(info.output.substr(0, info.output.find("shape:")),
              "FONT.SYS: a font of the game's layout\n"
              "header: 1 (unused), 1 byte a glyph, space 1 pixel, 1 row, 1 byte a row (8 pixels), largest width 6 "
              "(unused)\n"
              "glyphs: 524282 (codes 0x00-0x7FFF9)\n");
}

TEST(KrlcCliFont, ASheetSavedInAnyColourTypeImportsToTheSameFont)
{
    Folder folder;
    const std::string font = PublishedFontShapes()[3].font;
    folder.Write("FONT.SYS", font);
    ASSERT_EQ(folder.Run({"font", "export", "-o", "sheet.png", "FONT.SYS"}).status, 0);
    // Each save starts again from the exported sheet, so losses do not add up from one round to
    // the next.
    const std::vector<std::pair<const char*, const char*>> saves{
        {"palette", "sheet.png PNG8:saved.png"},
        {"grey", "sheet.png -colorspace Gray -define png:color-type=0 saved.png"},
        {"RGB", "sheet.png PNG24:saved.png"},
        {"RGBA", "sheet.png PNG32:saved.png"},
        {"16-bit RGB", "sheet.png -depth 16 PNG48:saved.png"},
        {"16-bit RGBA", "sheet.png -depth 16 PNG64:saved.png"},
        {"no text chunk", "sheet.png -strip saved.png"},
    };
    for (const auto& [name, arguments] : saves) {
        SCOPED_TRACE(name);
        Convert(folder, arguments);
        // --like gives the font header from FONT.SYS, which the stripped picture needs because its
        // header chunk is gone.
        const Result imported = folder.Run({"font", "import", "saved.png", "--like", "FONT.SYS", "-o", "NEW.SYS"});
        ASSERT_EQ(imported.status, 0) << imported.Describe();
        EXPECT_TRUE(folder.Read("NEW.SYS") == font);
        // Removed so that the next round cannot pass on the file this one wrote.
        std::remove(folder.Path("NEW.SYS").c_str());
    }
}

TEST(KrlcCliFont, APaintedPixelOrWidthIsExactlyThatChange)
{
    Folder folder;
    const std::string font = PublishedFontShapes()[2].font; // records of 6 bytes and a width
    folder.Write("FONT.SYS", font);
    ASSERT_EQ(folder.Run({"font", "export", "-o", "sheet.png", "FONT.SYS"}).status, 0);

    // A pixel inside the width of 0x41 turned to the other of ink and paper.
    const std::size_t code = 0x41;
    // For 0x41 this is 12 + 65 * 7 = 467. The six row bytes start there, and the width is at 473.
    const std::size_t record = 12 + code * 7;
    const int width = std::uint8_t(font[record + 6]);
    // Column 1 must lie inside the width for its colour to mean ink or paper, and the second half
    // needs a column left once the width has shrunk by one.
    ASSERT_GE(width, 2);
    const auto [x, y] = SheetPixel(font, code, 1, 2);
    // The highest bit of a row byte is its leftmost pixel, so column 1 is 0x40, and row 2 is the
    // third byte of the record.
    const bool ink = (std::uint8_t(font[record + 2]) & 0x40) != 0;
    // Only one sheet pixel is painted, the centre of the 8 x 8 square, and that alone must flip
    // the font's pixel. Ink is black and paper white, so the fill is the opposite of what is
    // there.
    Convert(folder, "sheet.png -fill '" + std::string(ink ? "#FFFFFF" : "#000000") + "' -draw 'point " +
                        std::to_string(x) + "," + std::to_string(y) + "' pixel.png");
    Result imported = folder.Run({"font", "import", "pixel.png", "--like", "FONT.SYS", "-o", "PIXEL.SYS"});
    ASSERT_EQ(imported.status, 0) << imported.Describe();
    std::string expected = font;
    expected[record + 2] = char(std::uint8_t(expected[record + 2]) ^ 0x40);
    EXPECT_TRUE(folder.Read("PIXEL.SYS") == expected);

    // The width one column narrower: the last column inside painted past it,
    // over its grid lines too; its ink turned to the past-width shade.
    const auto [left, top] = SheetPixel(font, code, width - 1, 0);
    const auto [right, bottom] = SheetPixel(font, code, width - 1, 5);
    // The corners are centres of pixels. Taking 4 away reaches the first sheet pixel of the
    // square, and adding 4 goes one past its last, so the rectangle covers all six rows of the
    // column and the lines between them.
    Convert(folder, "sheet.png -fill '#C8C8C8' -draw 'rectangle " + std::to_string(left - 4) + "," +
                        std::to_string(top - 4) + " " + std::to_string(right + 4) + "," +
                        std::to_string(bottom + 4) + "' narrower.png");
    imported = folder.Run({"font", "import", "narrower.png", "--like", "FONT.SYS", "-o", "NARROWER.SYS"});
    ASSERT_EQ(imported.status, 0) << imported.Describe();
    expected = font;
    // The fill is the past-width shade of paper, so any ink in that column is lost as well. For a
    // width of 5 the bit cleared in each row is 0x80 >> 4 = 0x08.
    for (int row = 0; row < 6; ++row)
        expected[record + std::size_t(row)] =
            char(std::uint8_t(expected[record + std::size_t(row)]) & ~(0x80 >> (width - 1)));
    expected[record + 6] = char(width - 1);
    EXPECT_TRUE(folder.Read("NARROWER.SYS") == expected);
}

// One way to spoil a sheet and the error it must bring. `message` is matched as a part of the
// error text, so it may stop short where the rest does not matter.
struct SheetRefusal {
    const char* name;
    std::string convert;                // made from sheet.png into bad.png; "" when `file` is written instead
    std::string file;
    std::vector<std::string> arguments; // after "font import bad.png -o NEW.SYS"
    std::string message;
};

TEST(KrlcCliFont, ADamagedSheetIsRefusedAndNothingWritten)
{
    Folder folder;
    const std::string font = PublishedFontShapes()[2].font;
    folder.Write("FONT.SYS", font);
    folder.Write("BIG.SYS", PublishedFontShapes()[3].font);
    ASSERT_EQ(folder.Run({"font", "export", "-o", "sheet.png", "FONT.SYS"}).status, 0);
    const std::string sheet = folder.Read("sheet.png");
    // The "x,y" of a glyph pixel's centre. ImageMagick's -draw and the program's messages write a
    // position the same way, so one string serves for both.
    auto at = [&](std::size_t code, int x, int y) {
        const auto [px, py] = SheetPixel(font, code, x, y);
        return std::to_string(px) + "," + std::to_string(py);
    };
    const int width41 = std::uint8_t(font[12 + 0x41 * 7 + 6]);
    std::string damagedChunk = sheet;
    // Flips one bit of the character after "records " in the header chunk and leaves the stored
    // CRC alone, so the two no longer agree.
    damagedChunk[damagedChunk.find("records ") + 8] ^= 1;

    // The image data changed after its CRC; changed and its CRC made again,
    // but not its Adler-32 (a pixel of row 100 changed, deflated again).
    const std::size_t idat = sheet.find("IDAT") - 4;
    std::string changedData = sheet;
    changedData[idat + 8 + 2000] ^= 0x20;
    std::vector<PngChunk> chunks = PngChunks(sheet);
    // A reference into `chunks`: the old Adler-32 has to be read through it before the IDAT data
    // is replaced below.
    const std::string& data = ChunkOf(chunks, "IDAT").data;
    std::string raw = Inflated(data);
    // A row is one filter byte and 1105 RGB pixels of 3 bytes, 3316 in all, so row 100 starts at
    // byte 331600.
    raw[100 * (1 + 1105 * 3) + 50] ^= 0x01;
    uLongf deflatedSize = compressBound(uLong(raw.size()));
    std::string deflated(deflatedSize, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(deflated.data()), &deflatedSize,
                        reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9), Z_OK);
    deflated.resize(deflatedSize);
    // A zlib stream ends with the Adler-32 of its uncompressed bytes. Putting the old one back
    // leaves a stream that inflates fully and fails only at that last check, while Png gives the
    // chunk a matching CRC.
    deflated.replace(deflated.size() - 4, 4, data.substr(data.size() - 4));
    ChunkOf(chunks, "IDAT").data = deflated;
    const std::string staleAdler = Png(chunks);
    chunks = PngChunks(sheet);
    // The first 8 bytes of IHDR are width and height. The rest of the chunk and the image data
    // stay as they were.
    ChunkOf(chunks, "IHDR").data.replace(0, 8, BigEndian(30000) + BigEndian(30000));
    const std::string largerIhdr = Png(chunks);

    // 120 records: the same 16 x 8 cells as 127, the last 8 empty.
    const std::string small = game::test::PatternFont(1, 6, 1, 4, 5, 120, 8, 13);
    folder.Write("SMALL.SYS", small);
    ASSERT_EQ(folder.Run({"font", "export", "-o", "small.png", "SMALL.SYS"}).status, 0);
    // 0x7A is 122, and the font's codes end at 119, so this cell is on the sheet but has no glyph.
    const auto [inkX, inkY] = SheetPixel(small, 0x7A, 2, 3);
    const std::string inkAt = std::to_string(inkX) + "," + std::to_string(inkY);
    const std::string prefix = "cannot import 'bad.png': ";
    const std::string nothing = "; nothing was written\n";
    // The two --like cases with an unchanged sheet show the order of the checks. BIG.SYS calls for
    // 2129 x 1057 pixels, so the size is refused first. SMALL.SYS has 120 records, which fill the
    // same 8 lines of 16 cells as 127, so the size fits and the difference from the header chunk
    // is what gets reported.
    const std::vector<SheetRefusal> cases{
        {"a colour that is neither ink nor paper", "sheet.png -fill '#FF0000' -draw 'point " + at(0x41, 2, 3) + "' bad.png",
         "", {}, "cell 0x41, pixel 2,3 (at " + at(0x41, 2, 3) +
                     " in the sheet): the colour #FF0000 is none of ink, paper and their shades past the width"},
        {"another size", "sheet.png -crop 800x400+0+0 +repage bad.png", "", {"--like", "FONT.SYS"},
         "the sheet is 800 x 400 pixels, but its header (127 cells of 8 x 6 pixels at scale 8) makes one of 1105 x 481"},
        {"a header of another font", "", sheet, {"--like", "BIG.SYS"},
         "the sheet is 1105 x 481 pixels, but its header (127 cells of 16 x 15 pixels at scale 8) makes one of "
         "2129 x 1057"},
        {"a width that is not a run from the left",
         "sheet.png -fill '#C8C8C8' -draw 'rectangle " + at(0x41, 0, 0) + " " + at(0x41, 0, 5) + "' bad.png", "", {},
         std::string("cell 0x41, pixel 1,0 (at ") + at(0x41, 1, 0) +
             " in the sheet): inside the width, but column 0 left of it is past the width"},
        {"a column partly past the width", "sheet.png -fill '#C8C8C8' -draw 'point " + at(0x41, width41 - 1, 3) +
             "' bad.png", "", {}, "cell 0x41, pixel " + std::to_string(width41 - 1) + ",3"},
        {"no header chunk and no --like", "sheet.png -strip bad.png", "", {},
         "it has no chunk with the font's header (an editor may have dropped it): give --like FONT"},
        {"a damaged header chunk", "", damagedChunk, {}, "its chunk of the font's header is damaged (the CRC"},
        {"not a picture", "", "GIF89a and more", {}, "it is not a PNG file"},
        {"image data changed after its CRC", "", changedData, {},
         "its IDAT chunk at byte " + std::to_string(idat) + " is damaged (the CRC does not match)"},
        {"image data changed after its Adler-32", "", staleAdler, {},
         "its image data is damaged (zlib: incorrect data check)"},
        {"cut inside a chunk", "", sheet.substr(0, sheet.size() / 2), {},
         "its IDAT chunk at byte " + std::to_string(idat) + " claims more bytes than follow (the file is cut short)"},
        {"an IHDR far larger than its header chunk", "", largerIhdr, {},
         "the sheet is 30000 x 30000 pixels, but its header (127 cells of 8 x 6 pixels at scale 8) makes one of "
         "1105 x 481"},
        {"--like a font its header chunk is not", "", sheet, {"--like", "SMALL.SYS"},
         "its chunk with the font's header says 127 records, header 1 6 4 6 1 5, cells of 8 columns, but --like "
         "'SMALL.SYS' has 120 records, header 1 6 4 6 1 5, cells of 8 columns"},
        {"ink in a cell past the last record", "small.png -fill '#000000' -draw 'point " + inkAt + "' bad.png", "", {},
         "cell 0x7A, pixel 2,3 (at " + inkAt + " in the sheet): ink where the font has no glyph (its header has "
         "120 records)"},
    };
    for (const SheetRefusal& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        if (refusal.convert.empty())
            folder.Write("bad.png", refusal.file);
        else
            Convert(folder, refusal.convert);
        // The output is named in each case, so a refusal cannot come from a missing -o.
        std::vector<std::string> arguments{"font", "import", "bad.png", "-o", "NEW.SYS"};
        arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
        const Result result = folder.Run(arguments);
        EXPECT_EQ(result.status, 2);
        // rfind with position 0 looks only at the start, so this checks how the error begins.
        EXPECT_EQ(result.errors.rfind("krlc-cli: " + prefix, 0), 0u) << result.errors;
        EXPECT_NE(result.errors.find(refusal.message), std::string::npos) << result.errors;
        EXPECT_TRUE(result.errors.ends_with(nothing)) << result.errors;
        // No case may create the file, so it is not removed between rounds: one left by an earlier
        // case would fail the later ones too.
        EXPECT_FALSE(folder.Exists("NEW.SYS"));
    }

    // The sheet is never its own output; import needs -o.
    const Result overInput = folder.Run({"font", "import", "sheet.png", "-o", "sheet.png"});
    // The status alone would not show whether the input had been emptied before the refusal, so
    // the sheet is read again.
    EXPECT_EQ(overInput.status, 2);
    EXPECT_EQ(folder.Read("sheet.png"), sheet);
    const Result noOutput = folder.Run({"font", "import", "sheet.png"});
    EXPECT_EQ(noOutput.errors, "krlc-cli: font import needs -o FONT, the font file to write (see 'krlc-cli font "
                               "import --help')\n");
    EXPECT_EQ(noOutput.status, 2);
}

// Editors may store the header compressed (zTXt) or as international text (iTXt).
TEST(KrlcCliFont, AHeaderChunkStoredCompressedIsRead)
{
    Folder folder;
    const std::string font = PublishedFontShapes()[0].font;
    folder.Write("FONT.SYS", font);
    ASSERT_EQ(folder.Run({"font", "export", "-o", "sheet.png", "FONT.SYS"}).status, 0);
    const std::vector<PngChunk> chunks = PngChunks(folder.Read("sheet.png"));
    // Export puts the header chunk straight after IHDR. The assertion on its type guards the fixed
    // index 1, which is used again when the chunk is replaced.
    const PngChunk& text = chunks[1];
    ASSERT_EQ(text.type, "tEXt");
    // A tEXt chunk is a keyword, a zero byte and the text. This is the offset of the text, and
    // `name` below keeps the zero byte.
    const std::size_t keyword = text.data.find('\0') + 1;
    uLongf size = compressBound(uLong(text.data.size()));
    std::string deflated(size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(deflated.data()), &size,
                        reinterpret_cast<const Bytef*>(text.data.data() + keyword), uLong(text.data.size() - keyword),
                        9), Z_OK);
    deflated.resize(size);
    const std::string name = text.data.substr(0, keyword);
    // After the keyword, zTXt has a method byte and the deflated text. iTXt has a compression
    // flag, a method, a language and a translated keyword, both ended by a zero byte, and then the
    // text. The zeros are added as chars because a string literal would end at the first one.
    const std::vector<PngChunk> stored{
        {"zTXt", name + '\0' + deflated},
        {"iTXt", name + '\1' + '\0' + "ru" + '\0' + '\0' + deflated},
        {"iTXt", name + '\0' + '\0' + '\0' + '\0' + text.data.substr(keyword)},
    };
    for (const PngChunk& chunk : stored) {
        // In iTXt this byte is the compression flag, which tells the two iTXt rounds apart. In
        // zTXt it is the method, 0, so that round shows the type alone.
        SCOPED_TRACE(chunk.type + (chunk.data[keyword] ? " compressed" : ""));
        std::vector<PngChunk> saved = chunks;
        saved[1] = chunk;
        folder.Write("saved.png", Png(saved));
        // Without --like the header can come only from the chunk under test.
        const Result imported = folder.Run({"font", "import", "saved.png", "-o", "NEW.SYS"});
        ASSERT_EQ(imported.status, 0) << imported.Describe();
        EXPECT_TRUE(folder.Read("NEW.SYS") == font);
    }
}

// Sheets of 1 to 4 MB whose image data inflates to gigabytes, or whose IHDR
// is far larger than their header: refused before or while inflating, within
// 200 MB of address space, nothing written.
TEST(KrlcCliFont, HostileSheetsTakeBoundedMemory)
{
    SKIP_ON_WINDOWS("RLIMIT_AS");
    if (AddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space";
    Folder folder;
    folder.Write("FONT.SYS", PublishedFontShapes()[2].font);
    ASSERT_EQ(folder.Run({"font", "export", "-o", "sheet.png", "FONT.SYS"}).status, 0);
    const std::vector<PngChunk> chunks = PngChunks(folder.Read("sheet.png"));
    // ChunkOf takes a vector it may change; the cast is sound because the chunk is only read here.
    const std::string raw = Inflated(ChunkOf(const_cast<std::vector<PngChunk>&>(chunks), "IDAT").data);

    // The picture's rows, then 1 GiB of zeros.
    std::vector<PngChunk> bomb = chunks;
    // The true rows come first, so the picture is complete before the data proves too long.
    ChunkOf(bomb, "IDAT").data = DeflatedWithZeros(raw, 1024);
    folder.Write("bomb.png", Png(bomb));
    // An IHDR of 5792 x 5792 16-bit RGBA pixels (268 MB of rows, all zero),
    // with the header chunk or without it.
    std::vector<PngChunk> larger = chunks;
    // After the two sizes come bit depth 16, colour type 6 (RGBA) and zeros for compression,
    // filter and interlace. The braces make a string of exactly five bytes, zeros included. A row
    // is 1 + 5792 * 8 = 46337 bytes.
    ChunkOf(larger, "IHDR").data = BigEndian(5792) + BigEndian(5792) + std::string{16, 6, 0, 0, 0};
    ChunkOf(larger, "IDAT").data = DeflatedWithZeros({}, 270);
    folder.Write("larger.png", Png(larger));
    // Takes out the header chunk, so this file needs --like. It must come after larger.png is
    // written, which keeps the chunk.
    larger.erase(larger.begin() + 1);
    folder.Write("nochunk.png", Png(larger));
    for (const char* file : {"bomb.png", "larger.png", "nochunk.png"})
        ASSERT_LT(fs::file_size(folder.Path(file)), 4u << 20) << file;

    const std::string size = "the sheet is 5792 x 5792 pixels, but its header (127 cells of 8 x 6 pixels at scale 8) "
                             "makes one of 1105 x 481";
    // The limit in the first message is 481 rows of 1 + 1105 * 3 bytes, or 1594996.
    const std::vector<std::pair<std::vector<std::string>, std::string>> runs{
        {{"bomb.png"}, "its image data is longer than a 1105 x 481 picture's 1594996 bytes"},
        {{"larger.png"}, size},
        {{"nochunk.png", "--like", "FONT.SYS"}, size},
    };
    for (const auto& [arguments, message] : runs) {
        SCOPED_TRACE(arguments[0]);
        std::vector<std::string> command{"font", "import", "-o", "NEW.SYS"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const Result result = folder.Run(command, RunOptions{.beforeExec = AddressSpaceOf(200 << 20)});
        EXPECT_EQ(result.signal, 0) << result.Describe();
        EXPECT_EQ(result.status, 2) << result.Describe();
        // The whole text is compared because running out of memory also ends with status 2; only
        // the message shows that the sheet itself was refused.
        EXPECT_EQ(result.errors, "krlc-cli: cannot import '" + arguments[0] + "': " + message + "; nothing was written\n");
        EXPECT_LT(result.maxResidentKiB, 200 * 1024) << "the program's peak, KiB";
        EXPECT_FALSE(folder.Exists("NEW.SYS"));
    }
}

// A sheet of 4000 glyphs (1105 x 15001 pixels, 66 MB as RGBA) imports in
// 40 MB of address space; in too little, memory that runs out is an error
// like any other.
TEST(KrlcCliFont, ALargeSheetTakesLittleMemoryAndRunningOutIsAnError)
{
    SKIP_ON_WINDOWS("RLIMIT_AS");
    if (AddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space";
    Folder folder;
    // At 16 cells a line, 4000 glyphs take 250 lines of 60 sheet pixels each, plus one closing
    // line: 15001.
    const std::string font = game::test::PatternFont(1, 6, 1, 4, 5, 4000, 8);
    folder.Write("FONT.SYS", font);
    ASSERT_EQ(folder.Run({"font", "export", "-o", "sheet.png", "FONT.SYS"}).status, 0);

    // 40 MiB is less than the 66 MB of the picture as RGBA, so an import that held it whole that
    // way would fail here.
    const Result imported =
        folder.Run({"font", "import", "sheet.png", "-o", "NEW.SYS"}, RunOptions{.beforeExec = AddressSpaceOf(40 << 20)});
    EXPECT_EQ(imported.signal, 0) << imported.Describe();
    ASSERT_EQ(imported.status, 0) << imported.Describe() << imported.errors;
    EXPECT_TRUE(folder.Read("NEW.SYS") == font);

    // An earlier file under the output name shows that a failed import leaves it as it was.
    folder.Write("OUT.SYS", "earlier");
    // The limit has to leave room for the program to start and report, yet be too small for the
    // import. Signal 0 below means it ended by itself and did not crash.
    const Result starved =
        folder.Run({"font", "import", "sheet.png", "-o", "OUT.SYS"}, RunOptions{.beforeExec = AddressSpaceOf(8 << 20)});
    EXPECT_EQ(starved.signal, 0) << starved.Describe();
    EXPECT_EQ(starved.status, 2) << starved.Describe();
    EXPECT_EQ(starved.errors, "krlc-cli: out of memory\n");
    EXPECT_EQ(folder.Read("OUT.SYS"), "earlier");
}

TEST(KrlcCliFont, PreviewAndCheckUseAnImportedFont)
{
    Folder folder;
    folder.Write("FONT.SYS", TestFont());
    ASSERT_EQ(folder.Run({"font", "export", "FONT.SYS"}).status, 0);
    ASSERT_EQ(folder.Run({"font", "import", "FONT.SYS.png", "-o", "NEW.SYS"}).status, 0);
    folder.Write("text.txt", test::Cp1251("Привет\r\n\\mдалее\n"));
    // Filled in loop order: [0] is the original font and [1] the imported one.
    std::vector<Result> checks;
    for (const char* name : {"FONT.SYS", "NEW.SYS"}) {
        SCOPED_TRACE(name);
        const Result drawn = folder.Run({"preview", "--font", name, "-o", std::string(name) + ".preview.png", "text.txt"});
        EXPECT_EQ(drawn.status, 0) << drawn.Describe();
        checks.push_back(folder.Run({"check", "--font", name, "text.txt"}));
        // Status 2 is how the program reports an error. Other statuses are accepted, as the text
        // may give `check` something to report; what counts is that both fonts give the same.
        EXPECT_NE(checks.back().status, 2) << checks.back().Describe();
    }
    EXPECT_EQ(checks[1].status, checks[0].status);
    EXPECT_EQ(checks[1].output, checks[0].output);
    // Comparing the files byte for byte relies on preview writing the same PNG for the same
    // drawing, with no trace of the font's file name.
    EXPECT_EQ(folder.Read("NEW.SYS.preview.png"), folder.Read("FONT.SYS.preview.png"));
}

} // namespace
} // namespace krlc::program_test
