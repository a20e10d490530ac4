// The game view's rules for its font and area, the same in every window:
// when to ask for a font file, remembering it, forgetting one that no longer
// loads, bringing back the area last chosen, and what the window shows after
// each. A window gives the rules its own storage, its dialog and its
// controls through the two small interfaces below.
#pragma once

#include "files/SystemFile.h"
#include "form/GameViewModel.h"

#include <optional>
#include <string>
#include <string_view>

namespace krlc::form {

// Where a window keeps the view's choices (QSettings, the registry), by the
// names FontSetting and AreaSetting. Values are bytes as the file layer
// names files (UTF-8 on Windows). Keeping them is a convenience: a value that
// cannot be written is left out without a word.
class GameViewSettingsStore {
public:
    virtual ~GameViewSettingsStore() = default;
    // The value, or nothing when there is none or it is empty.
    virtual std::optional<std::string> Read(std::string_view name) const = 0;
    virtual void Write(std::string_view name, const std::string& value) = 0;
    virtual void Remove(std::string_view name) = 0;
};

// What the rules ask of the window that shows the view.
class GameViewWindow {
public:
    virtual ~GameViewWindow() = default;
    // Asks the user for a font file, starting where `lastFont` is (the font
    // in use, or the one last known; empty when none): the file chosen, or
    // nothing when the user cancelled.
    virtual std::optional<files::Path> ChooseGameFontFile(const files::Path& lastFont) = 0;
    // Shows the font's name and the area the model now holds.
    virtual void ShowChoices() = 0;
    // Reads the editor's lines around the caret into the model and draws.
    virtual void Refresh() = 0;
    // Draws the lines last read again, after the font or the area changed.
    virtual void Redraw() = 0;
    // Puts the view beside the window it belongs to.
    virtual void PlaceBesideOwner() = 0;
    // Shows the view on top, the keyboard staying with the editor.
    virtual void ShowOnTop() = 0;
};

class GameViewController {
public:
    GameViewController(GameViewSettingsStore& settings, GameViewWindow& window) : settings(settings), window(window)
    {
    }

    GameViewModel& Model() noexcept { return model; }
    const GameViewModel& Model() const noexcept { return model; }

    // Shows the view. The first time, with the remembered font or, when none
    // is remembered, one the user chooses, then the remembered area; beside
    // its owner the first time it shows, then where the user left it. False
    // when the user cancelled: the view stays closed. Throws the failures of
    // LoadGameFontFile: the view stays closed, and a remembered font that no
    // longer loads is forgotten, so the next time asks.
    bool Open();
    // Asks for another font: true when it is in use and remembered, false
    // when the user cancelled. One that cannot be read throws and the font in
    // use stays.
    // (Not ChooseFont: windows.h makes that name ChooseFontW wherever it is included.)
    bool ChooseAnotherFont();
    // Uses, shows and remembers an area, as choosing it in the view does.
    void ChooseArea(game::TextArea area);

    // The absolute name of the font file in use; empty before one.
    const files::Path& FontFileName() const noexcept { return fontFileName; }

private:
    bool ReadyFontAndArea();
    void UseFont(const files::Path& fileName);

    GameViewSettingsStore& settings;
    GameViewWindow& window;
    GameViewModel model;
    files::Path fontFileName;
    files::Path lastFont; // in use, or remembered until it failed to load
    bool placed = false;
};

} // namespace krlc::form
