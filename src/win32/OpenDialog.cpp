#include "OpenDialog.h"

#include <commdlg.h>

namespace krlc::win32 {

std::optional<std::wstring> OpenDialog::Execute(HWND owner)
{
    std::optional<std::wstring> chosen;
    if (chooser) {
        chosen = chooser(lastConfirmed);
    } else {
        // Every setting left as it is: no filter, title or folder; a typed
        // name of a missing file is returned as typed.
        std::wstring name = lastConfirmed.substr(0, MAX_PATH - 1);
        name.resize(MAX_PATH, L'\0');
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = owner;
        dialog.lpstrFile = name.data();
        dialog.nMaxFile = MAX_PATH;
        dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
        if (GetOpenFileNameW(&dialog))
            chosen = std::wstring(name.c_str());
    }
    if (!chosen || chosen->empty())
        return std::nullopt;
    lastConfirmed = *chosen;
    return chosen;
}

} // namespace krlc::win32
