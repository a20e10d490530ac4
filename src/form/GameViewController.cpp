/*
 * Decides when the game view needs a font file, and in what order the model, the settings and the
 * window change. Open and ChooseAnotherFont both load through UseFont, and a failure there leaves
 * them before the window is told to show anything new.
 */
#include "form/GameViewController.h"

#include <utility>

namespace krlc::form {

bool GameViewController::Open()
{
    if (!ReadyFontAndArea())
        return false;
    window.ShowChoices();
    window.Refresh();
    if (!placed) {
        window.PlaceBesideOwner();
        placed = true;
    }
    window.ShowOnTop();
    return true;
}

bool GameViewController::ReadyFontAndArea()
{
    if (model.HasFont())
        return true;
    if (const std::optional<std::string> remembered = settings.Read(FontSetting)) {
        // Set before the load, so that after a failure the next dialog still starts from this file
        // although its setting is gone.
        lastFont = *remembered;
        try {
            UseFont(*remembered);
        } catch (...) {
            settings.Remove(FontSetting);
            throw;
        }
    } else {
        const std::optional<files::Path> chosen = window.ChooseGameFontFile(lastFont);
        if (!chosen)
            return false;
        UseFont(*chosen);
    }
    // Reached only when a font has just been loaded; an unrecognised name leaves the model's area
    // alone.
    if (const std::optional<std::string> area = settings.Read(AreaSetting))
        if (const std::optional<game::TextArea> named = game::TextAreaNamed(*area))
            model.SetArea(*named);
    return true;
}

bool GameViewController::ChooseAnotherFont()
{
    const std::optional<files::Path> chosen = window.ChooseGameFontFile(lastFont);
    if (!chosen)
        return false;
    UseFont(*chosen);
    window.ShowChoices();
    window.Redraw();
    return true;
}

void GameViewController::ChooseArea(game::TextArea area)
{
    model.SetArea(area);
    settings.Write(AreaSetting, std::string(game::NameOf(area)));
    window.ShowChoices();
    window.Redraw();
}

void GameViewController::UseFont(const files::Path& fileName)
{
    // Loading comes first: if it throws, the font, both names and the setting are still the
    // earlier ones.
    model.SetFont(LoadGameFontFile(fileName));
    fontFileName = files::AbsoluteName(fileName);
    lastFont = fontFileName;
    settings.Write(FontSetting, fontFileName);
}

} // namespace krlc::form
