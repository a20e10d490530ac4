// The open-file dialog (GetOpenFileNameW): any file, a typed name of a
// missing file returned as typed, preset to the name last confirmed in it.
// Without a title or filters it is the system's plain open dialog.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace krlc::win32 {

class OpenDialog {
public:
    // The name the user confirmed; nothing when the dialog was cancelled.
    // A name longer than the buffer, which the dialog answers with the size
    // it needs, shows the dialog again with that much room. Throws
    // std::runtime_error for any other failure of the dialog:
    // "The open dialog failed: CDERR_DIALOGFAILURE (0xFFFF)".
    std::optional<std::wstring> Execute(HWND owner);

    // The name the next dialog is preset to.
    const std::wstring& FileName() const { return lastConfirmed; }
    void SetFileName(std::wstring name) { lastConfirmed = std::move(name); }
    void SetTitle(std::wstring newTitle) { title = std::move(newTitle); }
    // Pairs of a label and a pattern; the first is chosen.
    void SetFilters(const std::vector<std::pair<std::wstring, std::wstring>>& filters);

    // Tests stand in for the user: given the preset name, a chosen name or
    // nothing for a cancelled dialog.
    using Chooser = std::function<std::optional<std::wstring>(const std::wstring& preset)>;
    void SetChooser(Chooser newChooser) { chooser = std::move(newChooser); }

    // Tests stand in for the system's dialog: GetOpenFileNameW, then
    // CommDlgExtendedError after it returned FALSE.
    struct SystemDialog {
        std::function<BOOL(OPENFILENAMEW& dialog)> show;
        std::function<DWORD()> lastError;
    };
    void SetSystemDialog(SystemDialog newDialog) { systemDialog = std::move(newDialog); }

private:
    std::optional<std::wstring> Show(HWND owner);

    std::wstring lastConfirmed;
    std::wstring title;
    std::wstring filter; // as lpstrFilter wants it: label, pattern, ..., each ended by L'\0', then one more
    Chooser chooser;
    SystemDialog systemDialog{[](OPENFILENAMEW& dialog) { return GetOpenFileNameW(&dialog); },
                              [] { return CommDlgExtendedError(); }};
};

} // namespace krlc::win32
