// The game view on Win32: a tool window owned by the main one that shows the
// editor's caret line and the lines around it as the game draws them (see
// form/GameViewModel.h, which decides everything shown). This is its window:
// the controls, the lines read from the EDIT control, the picture drawn from
// the model's pixels, the settings in the registry under
// HKCU\Software\krlc\krlc\GameView, where Qt's settings keep the Qt window's.
#pragma once

#include "OpenDialog.h"
#include "form/GameViewController.h"
#include "form/GameViewModel.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace krlc::win32 {

class GameView final : private form::GameViewWindow {
public:
    // Follows `memo`; nothing is read or drawn until Open. Failures of the
    // view's own controls go to `showError` as the error box shows them.
    GameView(HINSTANCE instance, HWND owner, HWND memo, const std::wstring& title,
             std::function<void(const std::string& text)> showError);
    ~GameView() override;
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    // The dialog that asks for the font file; tests answer it.
    OpenDialog FontDialog;

    // Shows the view with the remembered font or, when none is remembered,
    // one the user chooses (a cancelled dialog leaves it closed; a file that
    // is no font throws and leaves it closed). A remembered font that no
    // longer loads is forgotten and throws, the view closed, so the next
    // Open asks. Call it through form::RunHandler.
    void Open();
    // Asks for another font; one that cannot be read throws and the font in
    // use stays.
    void ChooseFont();

    game::TextArea Area() const { return controller.Model().Area(); }
    // Shows and remembers the area, as choosing it in the box does.
    void ChooseArea(game::TextArea area);

    // The control's font and the resolution to lay the controls out at.
    void SetFont(HFONT font, UINT dpi);

    // The editor's text or caret changed: the view follows once the
    // messages of this change are handled.
    void ScheduleRefresh();
    void RefreshNow();

    HWND Window() const { return window; }
    HWND AreaBox() const { return areaBox; }
    HWND FontButton() const { return fontButton; }
    HWND PictureWindow() const { return picture; }
    HWND WidthLabel() const { return widthLabel; }
    bool HasFont() const { return controller.Model().HasFont(); }
    // What is shown: the model's last drawing (empty before a font), the
    // width text as the window shows it.
    const form::GameViewDrawing& Drawing() const { return drawing; }
    std::wstring WidthText() const;

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandlePicture(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<files::Path> ChooseGameFontFile(const files::Path& lastFont) override;
    void ShowChoices() override;
    void Refresh() override { RefreshNow(); }
    void Redraw() override;
    void PlaceBesideOwner() override;
    void ShowOnTop() override;
    void PaintPicture(HDC dc);
    void UpdatePictureScroll(bool caretInSight);
    void ScrollPicture(int bar, int request);
    void Layout();

    HINSTANCE instance;
    HWND owner;
    HWND memo;
    std::function<void(const std::string&)> showError;
    HWND window = nullptr;
    HWND areaLabel = nullptr;
    HWND areaBox = nullptr;
    HWND fontButton = nullptr;
    HWND fontLabel = nullptr;
    HWND picture = nullptr;
    HWND widthLabel = nullptr;
    UINT dpi = 96;

    std::unique_ptr<form::GameViewSettingsStore> settings;
    form::GameViewController controller;
    HWND askFrom = nullptr; // the window the font dialog belongs to
    form::GameViewDrawing drawing;
    std::vector<std::uint8_t> bits; // the drawing as a top-down DIB: BGR rows padded to 4 bytes
    POINT scrolled{};
    // What each scroll bar was last given (range end, page, position):
    // setting a bar redraws it, which Wine does at once, for milliseconds.
    std::array<std::array<int, 3>, 2> shownScroll{{{-1, -1, -1}, {-1, -1, -1}}};
};

} // namespace krlc::win32
