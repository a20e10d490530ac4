// The game view's rules for its font and area, the same in every window:
// when to ask for a font file, remembering it, forgetting one that no longer
// loads, and bringing back the area last chosen. A window gives the rules
// its own storage and its own dialog through the two small interfaces below,
// and shows what the model then holds.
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

// How a window asks the user for a font file.
class GameFontChooser {
public:
    virtual ~GameFontChooser() = default;
    // The file chosen, or nothing when the user cancelled.
    virtual std::optional<files::Path> ChooseGameFontFile() = 0;
};

class GameViewController {
public:
    GameViewController(GameViewSettingsStore& settings, GameFontChooser& chooser) : settings(settings), chooser(chooser)
    {
    }

    GameViewModel& Model() noexcept { return model; }
    const GameViewModel& Model() const noexcept { return model; }

    // Readies the view to be shown. The first time, with the remembered font
    // or, when none is remembered, one the user chooses, then the remembered
    // area. False when the user cancelled: the view stays closed. Throws the
    // failures of LoadGameFontFile: the view stays closed, and a remembered
    // font that no longer loads is forgotten, so the next time asks.
    bool Open();
    // Asks for another font: true when it is in use and remembered, false
    // when the user cancelled. One that cannot be read throws and the font in
    // use stays.
    // (Not ChooseFont: windows.h makes that name ChooseFontW wherever it is included.)
    bool ChooseAnotherFont();
    // Uses and remembers an area, as choosing it in the view does.
    void ChooseArea(game::TextArea area);

    // The absolute name of the font file in use; empty before one.
    const files::Path& FontFileName() const noexcept { return fontFileName; }

private:
    void UseFont(const files::Path& fileName);

    GameViewSettingsStore& settings;
    GameFontChooser& chooser;
    GameViewModel model;
    files::Path fontFileName;
};

} // namespace krlc::form
