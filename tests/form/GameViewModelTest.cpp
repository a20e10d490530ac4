// The game view's model without a window: the lines it takes around the
// caret, its picture against the game module's own, the width text, and the
// font files it refuses.
#include "form/GameViewModel.h"

#include "TempFolder.h"
#include "FontBytes.h"
#include "Cp1251Literal.h"
#include "files/Failures.h"
#include "game/strings/Markup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace krlc::form {
namespace {

constexpr int Scale = GameViewModel::Scale;
constexpr std::size_t MaxLineCharacters = EditorLine::MaxLineCharacters;
// Has to match the height of the font that DistinctGlyphsFont builds, since the expected caret
// rows are row counts multiplied by it.
constexpr int FontHeight = 6;

// Without a width the glyphs keep the differing advances that the width test lists. With one, W
// takes that advance: 400 of them at 250 make 100,000 pixels.
std::string TestFontBytes(std::optional<std::uint8_t> width = std::nullopt)
{
    return game::test::DistinctGlyphsFont(width);
}

const game::GameFont& TestFont()
{
    // Parsed on first use and kept for the whole run, so the reference stays good between tests.
    // The result is dereferenced unchecked, which needs bytes that ReadGameFont accepts.
    static const game::GameFont font = *game::ReadGameFont(TestFontBytes()).font;
    return font;
}

// Expected pictures and widths are reckoned from these recoded bytes, while the model is handed
// the cp1251 ones and has to recode them itself.
std::string Latin(const std::string& cp1251)
{
    return game::RecodedOutsideMarkup(RecodeDirection::CyrillicToLatin, cp1251);
}

struct Picture {
    std::vector<std::uint8_t> rgb;
    int width = 0;
    int height = 0;
};

// The game module's own picture of these lines (Latin coding), at the view's scale.
Picture RendererPicture(const std::vector<std::string>& lines, game::TextArea area)
{
    // Each line is laid out on its own and its rows are appended in order, so a line that wraps
    // adds several rows to the one picture.
    std::vector<game::PreviewRow> rows;
    for (const std::string& line : lines)
        game::AppendRows(line, game::LayOutText(TestFont(), line, area), rows);
    const game::PreviewPicture picture(TestFont(), std::move(rows), area);
    return {game::ScaledRgb(picture, Scale), int(picture.Width()) * Scale, int(picture.Height()) * Scale};
}

// The rows of the picture that the game module gives the lines before the caret's and the caret's own.
std::pair<int, int> CaretRows(const std::vector<std::string>& lines, std::size_t caret, game::TextArea area)
{
    // Rows are counted, not lines, since a wrapped line takes more than one. With two one-row
    // lines before a caret line of two rows, before and own are both 2: the top is (margin + 12) x
    // Scale and the bottom (margin + 24) x Scale, the edge just below the last row.
    int before = 0;
    for (std::size_t index = 0; index < caret; ++index)
        before += int(game::LayOutText(TestFont(), lines[index], area).lines.size());
    const int own = int(game::LayOutText(TestFont(), lines[caret], area).lines.size());
    return {(game::PreviewMargin + before * FontHeight) * Scale,
            (game::PreviewMargin + (before + own) * FontHeight) * Scale};
}

GameViewDrawing Drawn(const GameViewModel& model)
{
    // A missing drawing is recorded as a failure and replaced by an empty one, so the caller's
    // checks go on without reading an empty optional.
    const std::optional<GameViewDrawing> drawing = model.Draw();
    EXPECT_TRUE(drawing);
    return drawing.value_or(GameViewDrawing{});
}

GameViewModel ModelWith(const std::vector<std::string>& cp1251, std::size_t caret, bool endsText,
                        game::TextArea area = game::TextArea::Scroll)
{
    // The lines go in as uncut. caret is an index into them, and endsText says that the last one
    // is also the last of the text, which decides whether an empty last line is shown.
    GameViewModel model;
    model.SetFont(TestFont());
    model.SetArea(area);
    CaretLines read;
    for (const std::string& line : cp1251)
        read.lines.push_back({line, false});
    read.caret = caret;
    read.endsText = endsText;
    model.SetLines(std::move(read));
    return model;
}

void ExpectPicture(const GameViewDrawing& drawing, const std::vector<std::string>& latin, std::size_t caret,
                   game::TextArea area)
{
    // The lines are those expected to be shown, in the Latin coding, and caret is an index among
    // them, not among the lines the model was given.
    const Picture expected = RendererPicture(latin, area);
    EXPECT_EQ(drawing.width, expected.width);
    EXPECT_EQ(drawing.height, expected.height);
    EXPECT_TRUE(drawing.rgb == expected.rgb);
    const auto [top, bottom] = CaretRows(latin, caret, area);
    EXPECT_EQ(drawing.caretTop, top);
    EXPECT_EQ(drawing.caretBottom, bottom);
}

// Font and lines may be set in either order, and both are needed before Draw gives anything.
// Setting no lines later takes the drawing away again, though the font is still there.
TEST(GameViewModel, DrawsNothingWithoutAFontOrLines)
{
    GameViewModel model;
    model.SetLines({{{"abc", false}}, 0, true});
    EXPECT_FALSE(model.Draw());
    model.SetFont(TestFont());
    EXPECT_TRUE(model.Draw());
    model.SetLines({});
    EXPECT_FALSE(model.Draw());
}

TEST(GameViewModel, PictureIsTheRenderersOfTheLineInTheLatinCoding)
{
    // The Cyrillic letters make the recoded picture differ from that of the raw bytes, so the last
    // check in the loop catches a model that skips the recoding.
    const std::string line = test::Cp1251("Да, \\1Hello@GS8!");
    for (const game::TextArea area : {game::TextArea::Scroll, game::TextArea::Conversation, game::TextArea::None}) {
        SCOPED_TRACE(std::string(game::NameOf(area)));
        const GameViewDrawing drawing = Drawn(ModelWith({line}, 0, true, area));
        // Recoded as the game gets it, the markup kept: not the picture of the raw bytes.
        ExpectPicture(drawing, {Latin(line)}, 0, area);
        EXPECT_FALSE(drawing.rgb == RendererPicture({line}, area).rgb);
    }
    // The width is that of the Latin bytes too.
    EXPECT_EQ(Drawn(ModelWith({line}, 0, true)).widthText,
              "Ширина строки: " + std::to_string(game::LineWidth(TestFont(), Latin(line))) + " из 290 пикс.");
}

TEST(GameViewModel, ShowsTheCaretsLineAndUpToTwoOnEachSide)
{
    // Lines of one and of two rows in the scroll, so that a wrong line moves the caret's rows.
    const auto line = [](int number) {
        return number < 0 ? std::string() : "line " + std::to_string(number) + std::string(number % 3 * 25, 'w');
    };
    constexpr int Empty = -1;
    struct Case {
        const char* name;
        std::vector<int> given;
        std::size_t caret;
        bool endsText;
        std::vector<int> shown;
        std::size_t shownCaret;
    };
    // The model keeps the lines from two before the caret to two after it: caret 3 of seven lines
    // leaves 1 to 5, where its index becomes 3 - 1 = 2. An empty last line is left out when
    // endsText is set and the caret is not on it. Of two empty lines at the end, the first stays.
    const std::vector<Case> cases{
        {"more than two on each side", {0, 1, 2, 3, 4, 5, 6}, 3, false, {1, 2, 3, 4, 5}, 2},
        {"the first line", {0, 1, 2}, 0, false, {0, 1, 2}, 0},
        {"the last line", {4, 5, 6}, 2, true, {4, 5, 6}, 2},
        {"the empty line after a final line break", {5, 6, Empty}, 1, true, {5, 6}, 1},
        {"the caret on that empty line", {5, 6, Empty}, 2, true, {5, 6, Empty}, 2},
        {"an empty line before it", {0, Empty, Empty}, 0, true, {0, Empty}, 0},
        {"an empty line inside the text", {0, Empty, 2}, 0, true, {0, Empty, 2}, 0},
        {"an empty line the editor goes on after", {0, Empty}, 0, false, {0, Empty}, 0},
        {"an empty last line past those shown", {0, 1, 2, Empty}, 0, true, {0, 1, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> given;
        for (const int number : c.given)
            given.push_back(line(number));
        std::vector<std::string> shown;
        for (const int number : c.shown)
            shown.push_back(line(number));
        ExpectPicture(Drawn(ModelWith(given, c.caret, c.endsText)), shown, c.shownCaret, game::TextArea::Scroll);
    }
}

TEST(EditorLine, PiecesJoinUpToMaxLineCharacters)
{
    const std::size_t max = MaxLineCharacters;
    const std::string full(max, 'a');
    // length is the size the piece is said to have. start may hold fewer bytes than that, as long
    // as it holds what still fits.
    struct Piece {
        std::string start;
        std::size_t length;
    };
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        std::string bytes;
        bool cut;
    };
    // A piece is copied as far as there is room, and the line is marked cut when the length is
    // greater than that room. After "xy" the room is max - 2, so a length of max + 5000 adds max -
    // 2 bytes and cuts. Filling the line exactly does not cut it, nor does an empty piece after
    // that.
    const std::vector<Case> cases{
        {"one piece", {{"abc", 3}}, "abc", false},
        {"pieces joined", {{"abc", 3}, {"", 0}, {"def", 3}}, "abcdef", false},
        {"exactly full", {{full.substr(1), max - 1}, {"b", 1}}, full.substr(1) + "b", false},
        {"full, then an empty piece", {{full, max}, {"", 0}}, full, false},
        {"full, then one character more", {{full, max}, {"b", 1}}, full, true},
        {"a piece given whole past the room", {{"xy", 2}, {full, max}}, "xy" + full.substr(2), true},
        {"a piece given only as far as the room", {{"xy", 2}, {full.substr(2), max + 5000}}, "xy" + full.substr(2), true},
        {"after the cut, pieces add nothing", {{full + "b", max + 1}, {"c", 1}}, full, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorLine line;
        for (const Piece& piece : c.pieces)
            line.AppendPiece(piece.start, piece.length);
        EXPECT_EQ(line.bytes.size(), c.bytes.size());
        EXPECT_TRUE(line.bytes == c.bytes);
        EXPECT_EQ(line.cut, c.cut);
        EXPECT_EQ(line.Room(), c.cut ? 0 : max - c.bytes.size());
    }
}

TEST(GameViewModel, WidthTextAgainstTheAreasLimit)
{
    // Advances in the test font: F 5, i 4, t 3, s 6, h 3, e 4, r 5, W 6, space 4.
    struct Case {
        game::TextArea area;
        std::string line;
        bool cut;
        std::string text;
        bool over;
    };
    // Reaching the limit already counts as over: 32 times F is 160 of 160 and is over, while 31
    // times F and an i make 159 and are not. In the scroll 47 x 6 + 3 + 5 = 290 is over too. A cut
    // line's width is given as a least value, and an area without a limit is not over even at
    // 2400.
    const std::vector<Case> cases{
        {game::TextArea::Conversation, "Fits here", false, "Ширина строки: 38 из 160 пикс.", false},
        {game::TextArea::Conversation, std::string(31, 'F') + "i", false, "Ширина строки: 159 из 160 пикс.", false},
        {game::TextArea::Conversation, std::string(32, 'F'), false, "Ширина строки: 160 из 160 пикс.", true},
        {game::TextArea::Scroll, std::string(40, 'W'), false, "Ширина строки: 240 из 290 пикс.", false},
        {game::TextArea::Scroll, std::string(47, 'W') + "tF", false, "Ширина строки: 290 из 290 пикс.", true},
        {game::TextArea::Scroll, std::string(40, 'W'), true, "Ширина строки: не менее 240 из 290 пикс.", false},
        {game::TextArea::None, std::string(40, 'W'), false, "Ширина строки: 240 пикс.", false},
        {game::TextArea::None, std::string(400, 'W'), true, "Ширина строки: не менее 2400 пикс.", false},
        // Escapes take no width.
        {game::TextArea::Scroll, "\\1Fits\\0 here", false, "Ширина строки: 38 из 290 пикс.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        GameViewModel model;
        model.SetFont(TestFont());
        model.SetArea(c.area);
        // Only the caret's line counts.
        model.SetLines({{{std::string(60, 'W'), false}, {c.line, c.cut}, {std::string(60, 'W'), false}}, 1, true});
        // The neighbours of 60 x 6 = 360 pixels are past both limits, so counting either of them
        // would show in the text and in widthOver.
        const GameViewDrawing drawing = Drawn(model);
        EXPECT_EQ(drawing.widthText, c.text);
        EXPECT_EQ(drawing.widthOver, c.over);
    }
}

TEST(GameViewModel, PictureTooLargeToHoldIsLeftOutButNotTheText)
{
    GameViewModel model;
    model.SetFont(*game::ReadGameFont(TestFontBytes(250)).font);
    model.SetArea(game::TextArea::None);
    model.SetLines({{{std::string(400, 'W'), false}}, 0, true}); // 100,000 x 14 pixels
    const GameViewDrawing drawing = Drawn(model);
    // No pixels and a size of 0 mark the picture as left out. The caret's rows are still given:
    // the line takes a single row, so they run from the margin to one font height below it.
    EXPECT_TRUE(drawing.rgb.empty());
    EXPECT_EQ(drawing.width, 0);
    EXPECT_EQ(drawing.height, 0);
    EXPECT_EQ(drawing.caretTop, game::PreviewMargin * Scale);
    EXPECT_EQ(drawing.caretBottom, (game::PreviewMargin + FontHeight) * Scale);
    EXPECT_EQ(drawing.widthText, "Ширина строки: 100000 пикс.");
}

TEST(GameViewPlace, BesideTheOwnerAsLargeAsThePictureWithinBounds)
{
    // The window is the picture plus 24 in width and 120 in height, with the width kept between
    // 400 and half the work area and the height between 240 and 600. So 500 x 300 gives 524 x 420.
    // Half of the 640 wide screen is 320, below 400, and there the least width wins. The left edge
    // is 7 pixels past the owner's right: 100 + 600 + 7 = 707.
    const Rect owner{100, 50, 600, 400};
    const Rect fullHd{0, 0, 1920, 1040};
    struct Case {
        const char* name;
        Size content;
        Rect workArea;
        Rect expected;
    };
    const Case cases[] = {
        {"small picture: the least size", {100, 60}, fullHd, {707, 50, 400, 240}},
        {"fits", {500, 300}, fullHd, {707, 50, 524, 420}},
        {"tall: cut at 600", {500, 2000}, fullHd, {707, 50, 524, 600}},
        {"wide: half the screen", {1500, 300}, fullHd, {707, 50, 960, 420}},
        {"narrow screen: still the least width", {1500, 300}, {600, 0, 640, 480}, {707, 50, 400, 420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect place = GameViewPlace(owner, c.content, c.workArea);
        EXPECT_EQ(place.left, c.expected.left);
        EXPECT_EQ(place.top, c.expected.top);
        EXPECT_EQ(place.width, c.expected.width);
        EXPECT_EQ(place.height, c.expected.height);
    }
}

TEST(GameViewPlace, StaysInsideTheMonitorsWorkArea)
{
    // A 1280 x 1024 screen less a task bar of 40 pixels at the bottom.
    const Rect screen1280{0, 0, 1280, 984};
    struct Case {
        const char* name;
        Rect owner;
        Size content;
        Rect workArea;
        Rect expected;
    };
    // Right of the owner comes first, then left of it, then the right edge of the work area. In
    // the second case 100 + 649 + 7 + 524 = 1280 just fits. In the third 700 + 574 + 7 + 400 =
    // 1281 is one too many, so the window goes to 700 - 7 - 400 = 293. Its top is the owner's
    // unless that leaves the work area: 984 - 420 = 564.
    const Case cases[] = {
        {"right of the form where it fits", {100, 50, 600, 400}, {500, 300}, screen1280, {707, 50, 524, 420}},
        {"up to the right edge", {100, 50, 649, 400}, {500, 300}, screen1280, {756, 50, 524, 420}},
        {"too little room right of the form: left of it", {700, 50, 574, 400}, {376, 300}, screen1280, {293, 50, 400, 420}},
        {"neither side: moved in from the right edge", {200, 50, 900, 400}, {500, 300}, screen1280,
         {756, 50, 524, 420}},
        {"a form near the bottom: moved up", {100, 900, 600, 400}, {500, 300}, screen1280, {707, 564, 524, 420}},
        {"a form above the work area: moved down", {100, -30, 600, 400}, {500, 300}, screen1280,
         {707, 0, 524, 420}},
        {"a second monitor left of the first", {-1000, 50, 600, 400}, {500, 300}, {-1280, 0, 1280, 984},
         {-524, 50, 524, 420}},
        {"task bar at the left", {60, 50, 1000, 400}, {500, 300}, {60, 0, 1220, 1024}, {756, 50, 524, 420}},
        {"a work area smaller than the least size", {0, 0, 200, 100}, {100, 60}, {0, 0, 300, 200},
         {0, 0, 300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect place = GameViewPlace(c.owner, c.content, c.workArea);
        EXPECT_EQ(place.left, c.expected.left);
        EXPECT_EQ(place.top, c.expected.top);
        EXPECT_EQ(place.width, c.expected.width);
        EXPECT_EQ(place.height, c.expected.height);
        // Checked apart from the table, so an expected place that itself lies outside the work
        // area cannot pass.
        EXPECT_GE(place.left, c.workArea.left);
        EXPECT_GE(place.top, c.workArea.top);
        EXPECT_LE(place.Right(), c.workArea.Right());
        EXPECT_LE(place.Bottom(), c.workArea.Bottom());
    }
}

// LoadFailure turns a load into text, so a file that loads by mistake shows as "loaded" in the
// comparison. Exceptions other than files::Failure pass through and fail the test.
class GameFontFile : public files::test::TempFolder {
protected:
    // The message of the failure that loading the file raises.
    static std::string LoadFailure(const std::string& path)
    {
        try {
            LoadGameFontFile(path);
        } catch (const files::Failure& failure) {
            return failure.Message();
        }
        return "loaded";
    }
};

TEST_F(GameFontFile, IsLoadedUpToOneMebibyte)
{
    EXPECT_EQ(LoadGameFontFile(Write("FONT.SYS", TestFontBytes())).RecordCount(), 127u);
    // Records of 2 bytes: 12 + 524,282 x 2 bytes make 1 MiB.
    EXPECT_EQ(LoadGameFontFile(Write("BIG.SYS", game::test::FontFile(1, 1, 4, 524'282, {}))).RecordCount(),
              524'282u);
}

TEST_F(GameFontFile, ThatCannotBeUsedGivesItsNameAndWhy)
{
    const std::string good = TestFontBytes();
    std::filesystem::create_directory(Path("folder"));
    // An ordinary open for reading blocks on a FIFO that has no writer, so this case would hang if
    // the loader waited for one.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    struct Case {
        std::string name;
        std::optional<std::string> bytes; // nothing: the file is not written
        std::string reason;
    };
    // The short file lacks one byte of the header. The partial one has 12 + 21 - 1 = 32 bytes, 20
    // of them after the header: two records of 7 and 6 bytes over. The large one is one byte past
    // 1 MiB and is refused for its size, although its header is zeros as well.
    const std::vector<Case> cases{
        {"missing", std::nullopt, "No such file or directory"},
        {"folder", std::nullopt, "Is a directory"},
        {"fifo", std::nullopt, "Invalid argument"}, // never waits for a writer
        {"short", good.substr(0, 11), "Not a game font: 11 bytes, fewer than the 12 of the header"},
        {"partial", good.substr(0, 12 + 7 * 3 - 1),
         "Not a game font: 20 bytes after the header are not whole records of 7 bytes (2 records and 6 bytes over)"},
        {"flat", game::test::FontFile(0, 1, 4, 10, {}), "Not a game font: the height is 0"},
        {"large", std::string((std::size_t(1) << 20) + 1, '\0'),
         "Not a game font: a file of 1048577 bytes is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder and the FIFO already stand under their names, and the missing file has to
        // stay missing, so those cases write nothing.
        if (c.bytes)
            Write(c.name, *c.bytes);
        EXPECT_EQ(LoadFailure(Path(c.name)), "Cannot open file \"" + Path(c.name) + "\". " + c.reason);
    }
}

} // namespace
} // namespace krlc::form
