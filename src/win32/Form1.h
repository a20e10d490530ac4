// The program's one window on Win32: the form built from its design
// (form/FormDesign.h), one child window per component, each button bound to
// its handler in the model (form/FormModel.h), which asks this window for
// its dialog, its error box, the end and what to show.
#pragma once

#include "EditDocument.h"
#include "GdiHandles.h"
#include "GameView.h"
#include "OpenDialog.h"
#include "form/FormModel.h"

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace krlc::win32 {

class Form1 final : private form::FrontEnd {
public:
    // The window, not yet shown; `programPath` (UTF-8) names the application.
    Form1(HINSTANCE instance, const std::string& programPath);
    ~Form1() override;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    HWND Window() const { return window; }
    // A component's window by the design's name; nullptr for an unknown name.
    HWND Component(std::string_view name) const;

    // Shows the window with the focus on the first tab stop.
    void Show(int showCommand);
    // The message loop with the dialog keys (Tab, Enter, Space) and F3; the exit code.
    static int Run(HWND window);
    // What the loop does with one message before it is dispatched: true when
    // it was the window's shortcut (F3) or a dialog key, handled already.
    static bool HandleKeys(HWND window, MSG& message);

    // The command of F3 and of the editor's menu item that opens the game view.
    static constexpr int OpenGameViewCommand = 1;

    // The editor's context menu for `edit` as it stands (the caller destroys
    // it). Its last item, OpenGameViewItem, opens the game view.
    static HMENU MemoMenu(HWND edit);
    static constexpr UINT OpenGameViewItem = 100;

    // Tests stand in for the user: given the preset name, a chosen name or
    // nothing for a cancelled dialog; and for the error box.
    using Chooser = OpenDialog::Chooser;
    void SetChooser(Chooser chooser) { openDialog.SetChooser(std::move(chooser)); }
    void SetSystemDialog(OpenDialog::SystemDialog dialog) { openDialog.SetSystemDialog(std::move(dialog)); }
    using ErrorBox = std::function<void(const std::wstring& text, const std::wstring& caption)>;
    void SetErrorBox(ErrorBox box) { errorBox = std::move(box); }

    const form::FormModel& Model() const { return *model; }
    GameView& GameView1() { return *gameView; }

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void BuildForm();
    void Layout(UINT dpi);
    void Command(int id, int notification, HWND control);
    void Scroll(int bar, int request);
    void UpdateScrollBars();
    static LRESULT CALLBACK MemoProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR form);
    void ShowMemoMenu(HWND edit, LPARAM where);
    void OpenGameView();

    std::optional<files::Path> ChooseFileToOpen() override;
    void ShowError(const std::string& text) override;
    void Quit() override;
    void ShowState(const form::FormState& state) override;
    void ShowBusy(bool busy) override;

    HINSTANCE instance;
    std::wstring title;
    HWND window = nullptr;
    std::array<HWND, form::Form1Design.components.size()> components{};
    GdiObject<HFONT> font;
    UINT dpi = 96;
    POINT scrolled{}; // how far the content is scrolled, in pixels
    bool updatingScrollBars = false;
    HWND focused = nullptr; // the control that gets the focus back when the window is activated
    HCURSOR cursorBeforeBusy = nullptr;
    bool busy = false;
    HACCEL shortcuts = nullptr;
    OpenDialog openDialog;
    ErrorBox errorBox;
    std::unique_ptr<EditDocument> document;
    std::unique_ptr<form::FormModel> model;
    std::unique_ptr<GameView> gameView;
};

} // namespace krlc::win32
