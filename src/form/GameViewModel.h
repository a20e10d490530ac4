// The game view without its toolkit: the editor's caret line and the lines
// around it drawn as the game draws them, in the user's game font, for a
// chosen area of the game's screen, with the caret line's width against the
// area's limit. Each window reads the lines from its own editor, hands them
// over as bytes, and shows the pixels and texts it gets back; the font file,
// the texts and the names the choices are remembered by are the same in all.
#pragma once

#include "files/SystemFile.h"
#include "form/FormDesign.h"
#include "game/font/GameFont.h"
#include "game/font/Preview.h"
#include "game/font/TextLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace krlc::form {

// A font file as the view takes it. Throws the file layer's failures
// ("Cannot open file ...", EReadError) and, for a file that is no game font,
// a files::Failure "Cannot open file "<absolute name>". Not a game font: <what is wrong>".
game::GameFont LoadGameFontFile(const files::Path& path);

// Where the view's choices are remembered, the same for every window: the
// value FontSetting (the font file's absolute name) and AreaSetting (the
// area's game::NameOf) in the group SettingsGroup of SettingsOrganisation's
// SettingsProgram. Qt's native settings make that "GameView/font" in
// ~/.config/krlc/krlc.conf, and HKCU\Software\krlc\krlc\GameView on Windows.
inline constexpr std::string_view SettingsOrganisation = "krlc";
inline constexpr std::string_view SettingsProgram = "krlc";
inline constexpr std::string_view SettingsGroup = "GameView";
inline constexpr std::string_view FontSetting = "font";
inline constexpr std::string_view AreaSetting = "area";

// What the view's controls say (UTF-8).
inline constexpr std::string_view OpenItemText = "Как в игре…"; // the menu item, on F3
inline constexpr std::string_view AreaLabelText = "Область:";
inline constexpr std::string_view FontButtonText = "Шрифт…";

// The dialog that asks for the font: what it asks for, the game's fonts
// offered first, opening where the last font was.
inline constexpr std::string_view FontDialogTitle = "Шрифт игры";
struct FileFilter {
    std::string_view label;
    std::string_view pattern; // one pattern; the systems match it in any case
};
inline constexpr std::array<FileFilter, 2> FontDialogFilters{{
    {"Шрифты игры (*.SYS)", "*.SYS"},
    {"Все файлы (*.*)", "*.*"},
}};

struct AreaChoice {
    game::TextArea area;
    std::string_view label;
};
// The areas to choose from, in the order shown.
inline constexpr std::array<AreaChoice, 3> AreaChoices{{
    {game::TextArea::Scroll, "Свиток"},
    {game::TextArea::Conversation, "Разговор"},
    {game::TextArea::None, "Без переноса"},
}};

// The width text's colour when the caret's line does not fit the area.
inline constexpr game::Rgb WidthOverColour{255, 0, 0};

// Beside the picture, a bar of CaretBarWidth marks the caret line's rows in
// a margin of PictureGutter pixels.
inline constexpr int PictureGutter = 6;
inline constexpr int CaretBarWidth = 4;

// Where the view first shows: beside the main window's outer frame, at its
// top, as large as the picture needs (`content`: the picture with the scroll
// area's frame and scroll bar) within bounds, at most half the work area
// wide. It stays inside the monitor's work area (the screen less the task
// bar): right of the frame where it fits, else left of it, else moved in
// from the right edge; its top moved up as far as its height needs.
Rect GameViewPlace(const Rect& ownerFrame, Size content, const Rect& workArea);

// One line of the editor as the view takes it: Windows-1251 bytes, as the
// editor holds them, up to MaxLineCharacters.
struct EditorLine {
    static constexpr std::size_t MaxLineCharacters = 4096; // the rest is left out

    std::string bytes;
    bool cut = false; // the line is longer than bytes

    // How many more bytes the line takes.
    std::size_t Room() const noexcept { return cut ? 0 : MaxLineCharacters - bytes.size(); }
    // Adds the next piece of a line the editor holds in several: `length`
    // characters, of which `start` holds the first (it may stop after Room(),
    // so the part left out need not be converted).
    void AppendPiece(std::string_view start, std::size_t length);
};

// The lines a window read around its caret: up to LinesAround before the
// caret's line, that line, and up to LinesAround after it.
struct CaretLines {
    std::vector<EditorLine> lines;
    std::size_t caret = 0;   // the caret's line in `lines`
    bool endsText = false;   // the last of `lines` is the editor's last line
};

// What the view shows: the picture at Scale, the rows of the caret's line
// in it, and the width text.
struct GameViewDrawing {
    // Empty (0 x 0) when the picture would be too large to hold: an odd font,
    // long unwrapped lines.
    std::vector<std::uint8_t> rgb; // width x height pixels of 3 bytes (R, G, B), row by row
    int width = 0;
    int height = 0;
    int caretTop = 0; // rows [caretTop, caretBottom) belong to the caret's line
    int caretBottom = 0;
    std::string widthText; // UTF-8
    bool widthOver = false; // the caret's line does not fit the area
};

class GameViewModel {
public:
    static constexpr int Scale = 3;
    static constexpr int LinesAround = 2; // before and after the caret's line

    bool HasFont() const noexcept { return font.has_value(); }
    void SetFont(game::GameFont newFont) { font = std::move(newFont); }

    game::TextArea Area() const noexcept { return area; }
    void SetArea(game::TextArea newArea) noexcept { area = newArea; }

    // Takes the caret's line and at most LinesAround on each side of it; the
    // empty line after a final line break is no line of the text.
    void SetLines(CaretLines read);

    // Nothing before there are a font and lines.
    std::optional<GameViewDrawing> Draw() const;

private:
    std::optional<game::GameFont> font;
    game::TextArea area = game::TextArea::Scroll;

    // The lines shown, in the Latin coding as the game gets them.
    std::vector<std::string> lines;
    std::size_t caretLine = 0;
    bool caretLineCut = false;
};

} // namespace krlc::form
