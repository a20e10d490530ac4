// krlc-cli run from outside: check --font and preview: texts laid out in the game's fonts.
#include "ProgramSupport.h"

namespace krlc::program_test {
namespace {

// The width and height in a PNG's header.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& png)
{
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return {0, 0};
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(png[at])) << 24 | std::uint32_t(std::uint8_t(png[at + 1])) << 16 |
               std::uint32_t(std::uint8_t(png[at + 2])) << 8 | std::uint32_t(std::uint8_t(png[at + 3]));
    };
    return {u32(16), u32(20)};
}

TEST(KrlcCliGameFont, CheckFindsWordsTooWideAndCodesWithoutGlyph)
{
    Folder folder;
    // Records for the codes below '`' only: capitals and digits, no small
    // Latin letters. 'я' is coded '`'; 34 letters of 5 pixels are 170 wide,
    // more than the conversation's 160.
    folder.Write("FONT.SYS", TestFont(0x60));
    const std::string text = test::Cp1251("ТИХО, я ИДУ.\r\nДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННОЕ СЛОВО\r\n");
    folder.Write("cp1251.txt", text);
    folder.Write("utf8.txt", test::Utf8(text));
    const std::string findings =
        ":1:7: no-glyph: 'я' (byte 0xFF), coded '`', has no glyph in the font; the game draws nothing\n"
        ":2:1: too-wide: the word 'ДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННЮ'... is 170 pixels wide, more than a line of the "
        "conversation (160); the game cuts it\n";

    const Result cp1251 = folder.Run({"check", "--font", "FONT.SYS", "--area", "conversation", "cp1251.txt"});
    EXPECT_EQ(cp1251.status, 1) << cp1251.Describe();
    EXPECT_EQ(cp1251.output, "cp1251.txt" + findings.substr(0, findings.find('\n') + 1) + "cp1251.txt" +
                                 findings.substr(findings.find('\n') + 1));
    const Result utf8 =
        folder.Run({"check", "--font", "FONT.SYS", "--area", "conversation", "-e", "utf-8", "utf8.txt"});
    EXPECT_EQ(utf8.output, "utf8.txt" + findings.substr(0, findings.find('\n') + 1) + "utf8.txt" +
                               findings.substr(findings.find('\n') + 1));

    // The text as the game gets it: a byte outside 0x20-0x7A is drawn as '?'.
    const Result raw = folder.Run({"check", "--font", "FONT.SYS", "--raw"}, RunOptions{.input = "OK\tOK\n"});
    EXPECT_EQ(raw.status, 1) << raw.Describe();
    EXPECT_EQ(raw.output, "<stdin>:1:3: no-glyph: tab (byte 0x09) is drawn as '?' by the game\n");
}

// With the game's font, each translation is laid out as the game lays out
// its string, and a word too wide is placed in the PO file: the second line
// of the translation, whose first character stands on line 8 of the file.
TEST(KrlcCliGameFont, CheckOfACatalogueLaysOutEachTranslation)
{
    Folder folder;
    folder.Write("FONT.SYS", TestFont(0x60));
    folder.Write("ru.po", "msgid \"\"\n"
                          "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                          "\n"
                          "msgctxt \"0E01:0\"\n"
                          "msgid \"Hello, @GS8.\\nA long word.\"\n"
                          "msgstr \"\"\n"
                          "\"ПРИВЕТ, @GS8.\\n\"\n"
                          "\"ДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННОЕ СЛОВО\"\n");
    const Result checked = folder.Run({"check", "--po", "ru.po", "--font", "FONT.SYS", "--area", "conversation"});
    EXPECT_EQ(checked.status, 1) << checked.Describe();
    EXPECT_EQ(checked.output, "ru.po:8:2: too-wide: the word 'ДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННЮ'... is 170 pixels wide, "
                              "more than a line of the conversation (160); the game cuts it\n");
    EXPECT_EQ(checked.errors, "1 finding in 1 file\n");
}

// The game's folder: its fonts by their names in any case; FONTBIG missing.
void WriteGameFolder(const Folder& folder, bool withBig = false)
{
    std::filesystem::create_directory(folder.Path("data"));
    folder.Write("data/font5x6p.sys", TestFont());
    folder.Write("data/FontChar.Sys", TestFont());
    folder.Write("data/FONT5X6I.SYS", TestFont());
    if (withBig)
        folder.Write("data/fontbig.SYS", TestFont());
}

// With --game each string is judged where the game shows its block, in that
// place's font: 30 letters of 5 pixels overflow character creation (145), 18
// the name plates (89), 34 the conversation panel (160); a skill name is
// upper-cased; the subtitles, whose font is missing, are not judged for width.
TEST(KrlcCliGameFont, CheckWithTheGameFolderJudgesEachStringWhereTheGameShowsIt)
{
    Folder folder;
    WriteGameFolder(folder);
    std::string dump = "strings.pak: 4 string blocks.\n\nblock: 0002; 32 strings.\n0: ";
    for (int i = 0; i < 30; ++i)
        dump += "А";
    dump += "\n";
    for (int i = 1; i < 31; ++i)
        dump += std::to_string(i) + ": \n";
    dump += "31: Лук\n\nblock: 0007; 1 strings.\n0: ДЛИННОЕИМЯГНОМАГНОМ\n\nblock: 0c01; 1 strings.\n"
            "0: А\\nА\\nА\\nА\\nА\\nА\\nА\n\nblock: 0e01; 1 strings.\n"
            "0: ДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННОЕ СЛОВО\n";
    folder.Write("ru.txt", test::Cp1251(dump));

    const Result checked = folder.Run({"check", "--game", "data", "ru.txt"});
    EXPECT_EQ(checked.status, 1) << checked.Describe();
    EXPECT_EQ(checked.output,
              "ru.txt:4:4: too-wide: the string 'АААААААААААААААААААААААА'... is 150 pixels wide, more than character "
              "creation, 145 pixels; the game draws it past the page\n"
              "ru.txt:35:6: changed-by-capitals: 'у', coded 's', becomes 'Х' in the game, not 'У': the statistics "
              "page shows its strings in capitals\n"
              "ru.txt:35:7: changed-by-capitals: 'к', coded 'j', becomes 'Л' in the game, not 'К': the statistics "
              "page shows its strings in capitals\n"
              "ru.txt:38:4: too-wide: the string 'ДЛИННОЕИМЯГНОМАГНОМ' is 95 pixels wide, more than the "
              "conversation's name plates, 89 pixels; the name runs off the plate\n"
              "ru.txt:44:4: too-wide: the word 'ДЛИННЮЩЕЕДЛИННЮЩЕЕДЛИННЮ'... is 170 pixels wide, more than a line of "
              "the conversation panel, 160 pixels; the game cuts it\n");
    EXPECT_EQ(checked.errors, "krlc-cli: warning: 'data' has no FONTBIG.SYS: the strings of the cutscene subtitles "
                              "are not judged for width\n5 findings in 1 file\n");

    // --font and --area force one place for all: everything fits the scroll.
    const Result forced = folder.Run({"check", "--game", "data", "--font", "data/FONT5X6I.SYS", "ru.txt"});
    EXPECT_EQ(forced.status, 0) << forced.Describe();
    EXPECT_EQ(forced.errors, "0 findings in 1 file\n");

    const Result noFolder = folder.Run({"check", "--game", "nowhere", "ru.txt"});
    EXPECT_EQ(noFolder.status, 2);
    EXPECT_EQ(noFolder.errors.rfind("krlc-cli: cannot read the game's folder 'nowhere': ", 0), 0u) << noFolder.errors;
    EXPECT_EQ(noFolder.output, "");
}

// A catalogue's translation is judged whole where the game shows the string
// its msgctxt names: the subtitle's seventh line, on line 10 of the file.
TEST(KrlcCliGameFont, CheckOfACatalogueWithTheGameFolderCountsTheSubtitlesLines)
{
    Folder folder;
    WriteGameFolder(folder, true);
    folder.Write("ru.po", "msgid \"\"\n"
                          "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                          "\n"
                          "msgctxt \"0C01:0\"\n"
                          "msgid \"One line.\"\n"
                          "msgstr \"\"\n"
                          "\"А\\nА\\nА\\n\"\n"
                          "\"А\\nА\\nА\\n\"\n"
                          "\"\"\n"
                          "\"ДА\"\n"
                          "\n"
                          "msgctxt \"0007:0\"\n"
                          "msgid \"Name\"\n"
                          "msgstr \"ДЛИННОЕИМЯГНОМАГНОМ\"\n");
    const Result checked = folder.Run({"check", "--po", "ru.po", "--game", "data"});
    EXPECT_EQ(checked.status, 1) << checked.Describe();
    EXPECT_EQ(checked.output,
              "ru.po:10:2: too-many-lines: the string takes 7 lines of the cutscene subtitles, 320 pixels; the game "
              "draws 6 and line 7 on is never drawn\n"
              "ru.po:14:9: too-wide: the string 'ДЛИННОЕИМЯГНОМАГНОМ' is 95 pixels wide, more than the "
              "conversation's name plates, 89 pixels; the name runs off the plate\n");
    EXPECT_EQ(checked.errors, "2 findings in 1 file\n");
}

TEST(KrlcCliGameFont, PreviewDrawsEveryLineIntoAPng)
{
    Folder folder;
    folder.Write("FONT.SYS", TestFont());
    folder.Write("text.txt", test::Cp1251("Привет\r\n\\mдалее\n"));

    const Result drawn = folder.Run({"preview", "--font", "FONT.SYS", "text.txt"});
    EXPECT_EQ(drawn.status, 0) << drawn.Describe();
    // Two rows of 6 pixels and a margin of 4 all round, at scale 3; as wide as
    // the scroll's edge (4 + 290) and the margin after it.
    EXPECT_EQ(PngSize(folder.Read("text.txt.png")), (std::pair<std::uint32_t, std::uint32_t>{3 * 299, 3 * 20}));

    const Result piped = folder.Run({"preview", "--font", "FONT.SYS", "--scale", "1", "--area", "none", "-o", "-"},
                                    RunOptions{.input = "one\ntwo\nthree\n"});
    EXPECT_EQ(piped.status, 0) << piped.Describe();
    EXPECT_EQ(PngSize(piped.output).second, 4 + 3 * 6 + 4u);
}

// With --game a dump is one picture: a heading row per block, then its strings
// in their place's font and width: the subtitles' seven lines (the seventh
// shaded) within their edge of 320, the widest.
TEST(KrlcCliGameFont, PreviewWithTheGameFolderDrawsEachBlockInItsPlace)
{
    Folder folder;
    WriteGameFolder(folder, true);
    folder.Write("ru.txt", test::Cp1251("block: 0001; 1 strings.\n0: Привет\n\nblock: 0c00; 1 strings.\n"
                                        "0: А\\nА\\nА\\nА\\nА\\nА\\nА\n"));
    const Result drawn = folder.Run({"preview", "--game", "data", "--scale", "1", "ru.txt"});
    EXPECT_EQ(drawn.status, 0) << drawn.Describe();
    EXPECT_EQ(PngSize(folder.Read("ru.txt.png")),
              (std::pair<std::uint32_t, std::uint32_t>{4 + 321 + 1 + 4, 4 + (1 + 1 + 1 + 7) * 6 + 4}));

    folder.Write("text.txt", "not a dump\n");
    const Result text = folder.Run({"preview", "--game", "data", "text.txt"});
    EXPECT_EQ(text.status, 2);
    EXPECT_EQ(text.errors, "krlc-cli: text.txt:1:1: expected 'block: XXXX; N strings.' or 'N: text'; preview --game "
                           "draws a dump of the game's string file, and nothing was drawn\n");
    EXPECT_FALSE(folder.Exists("text.txt.png"));
}

TEST(KrlcCliGameFont, AFontThatCannotBeReadIsRefused)
{
    Folder folder;
    folder.Write("short.sys", "\x01\x00\x06");
    folder.Write("text.txt", "text\n");
    for (const char* command : {"check", "preview"}) {
        const Result result = folder.Run({command, "--font", "short.sys", "text.txt"});
        EXPECT_EQ(result.status, 2) << command;
        EXPECT_EQ(result.errors.rfind("krlc-cli: cannot use 'short.sys' as the game's font: ", 0), 0u)
            << result.errors;
        EXPECT_FALSE(folder.Exists("text.txt.png"));
    }
    const Result noFont = folder.Run({"preview", "text.txt"});
    EXPECT_EQ(noFont.errors, "krlc-cli: preview needs --font FONT, the game's font file (see 'krlc-cli preview --help')\n");
}

} // namespace
} // namespace krlc::program_test
