// The open-file dialog (GetOpenFileNameW): any file, a typed name of a
// missing file returned as typed, preset to the name last confirmed in it.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace krlc::win32 {

class OpenDialog {
public:
    // The name the user confirmed; nothing when the dialog was cancelled.
    std::optional<std::wstring> Execute(HWND owner);

    // Tests stand in for the user: given the preset name, a chosen name or
    // nothing for a cancelled dialog.
    using Chooser = std::function<std::optional<std::wstring>(const std::wstring& preset)>;
    void SetChooser(Chooser newChooser) { chooser = std::move(newChooser); }

private:
    std::wstring lastConfirmed;
    Chooser chooser;
};

} // namespace krlc::win32
