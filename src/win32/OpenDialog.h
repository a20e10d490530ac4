// The open-file dialog (GetOpenFileNameW): any file, a typed name of a
// missing file returned as typed, preset to the name last confirmed in it.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <functional>
#include <optional>
#include <string>

namespace krlc::win32 {

class OpenDialog {
public:
    // The name the user confirmed; nothing when the dialog was cancelled.
    // A name longer than the buffer, which the dialog answers with the size
    // it needs, shows the dialog again with that much room. Throws
    // std::runtime_error for any other failure of the dialog:
    // "The open dialog failed: CDERR_DIALOGFAILURE (0xFFFF)".
    std::optional<std::wstring> Execute(HWND owner);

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
    Chooser chooser;
    SystemDialog systemDialog{[](OPENFILENAMEW& dialog) { return GetOpenFileNameW(&dialog); },
                              [] { return CommDlgExtendedError(); }};
};

} // namespace krlc::win32
