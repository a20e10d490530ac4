/*
 * Asks the user for a file name and remembers each confirmed one as the preset for the next
 * dialog. Execute takes the name from the chooser if one is set, else from Show, which fills in
 * the dialog's structure anew for each attempt and enlarges the buffer when the dialog reports it
 * too small. Remaining errors leave through Fail as an exception, with the remembered name
 * unchanged.
 */
#include "OpenDialog.h"

#include <cderr.h>

#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace krlc::win32 {
namespace {

// Windows' wide calls take names of up to 32,767 characters; the dialog
// says a needed size in one WORD.
constexpr std::size_t LongestName = 32'768;

std::string_view ErrorName(DWORD code)
{
    switch (code) {
    case CDERR_DIALOGFAILURE: return "CDERR_DIALOGFAILURE";
    case CDERR_STRUCTSIZE: return "CDERR_STRUCTSIZE";
    case CDERR_INITIALIZATION: return "CDERR_INITIALIZATION";
    case CDERR_NOTEMPLATE: return "CDERR_NOTEMPLATE";
    case CDERR_NOHINSTANCE: return "CDERR_NOHINSTANCE";
    case CDERR_LOADSTRFAILURE: return "CDERR_LOADSTRFAILURE";
    case CDERR_FINDRESFAILURE: return "CDERR_FINDRESFAILURE";
    case CDERR_LOADRESFAILURE: return "CDERR_LOADRESFAILURE";
    case CDERR_LOCKRESFAILURE: return "CDERR_LOCKRESFAILURE";
    case CDERR_MEMALLOCFAILURE: return "CDERR_MEMALLOCFAILURE";
    case CDERR_MEMLOCKFAILURE: return "CDERR_MEMLOCKFAILURE";
    case CDERR_NOHOOK: return "CDERR_NOHOOK";
    case CDERR_REGISTERMSGFAIL: return "CDERR_REGISTERMSGFAIL";
    case FNERR_SUBCLASSFAILURE: return "FNERR_SUBCLASSFAILURE";
    case FNERR_INVALIDFILENAME: return "FNERR_INVALIDFILENAME";
    case FNERR_BUFFERTOOSMALL: return "FNERR_BUFFERTOOSMALL";
    // A code without a case stays recognisable, as Fail adds its number.
    default: return "error";
    }
}

[[noreturn]] void Fail(DWORD code)
{
    char number[16];
    // Pads to four digits: code 1 becomes 0x0001.
    std::snprintf(number, sizeof number, "0x%04lX", static_cast<unsigned long>(code));
    throw std::runtime_error("The open dialog failed: " + std::string(ErrorName(code)) + " (" + number + ")");
}

} // namespace

std::optional<std::wstring> OpenDialog::Execute(HWND owner)
{
    const std::optional<std::wstring> chosen = chooser ? chooser(lastConfirmed) : Show(owner);
    // A cancelled or empty answer leaves the previous preset in place.
    if (!chosen || chosen->empty())
        return std::nullopt;
    lastConfirmed = *chosen;
    return chosen;
}

// Replaces the old list. The pair Text and *.txt becomes Text, NUL, *.txt, NUL and a closing NUL;
// no pairs leave the string empty, which Show passes as a null pointer.
void OpenDialog::SetFilters(const std::vector<std::pair<std::wstring, std::wstring>>& filters)
{
    filter.clear();
    for (const auto& [label, pattern] : filters) {
        filter += label;
        filter += L'\0';
        filter += pattern;
        filter += L'\0';
    }
    if (!filter.empty())
        filter += L'\0';
}

std::optional<std::wstring> OpenDialog::Show(HWND owner)
{
    // No folder set: a preset name opens its folder, else the system's
    // choice. A typed name of a missing file is returned as typed.
    std::size_t room = std::max<std::size_t>(MAX_PATH, lastConfirmed.size() + 1);
    for (;;) {
        // Copied afresh each round, since a buffer found too small comes back with the needed size
        // written over its start.
        std::wstring name = lastConfirmed;
        name.resize(room, L'\0');
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = owner;
        dialog.lpstrFile = name.data();
        dialog.nMaxFile = DWORD(room);
        dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
        dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
        dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
        dialog.nFilterIndex = filter.empty() ? 0 : 1;
        // Going through c_str() cuts the name at its first NUL, so the padding is not returned.
        if (systemDialog.show(dialog))
            return std::wstring(name.c_str());
        const DWORD error = systemDialog.lastError();
        if (error == 0)
            return std::nullopt; // cancelled
        // Growth ends at LongestName: with room 260 and 300 needed, doubling wins and gives 520; a
        // buffer already at 32,768 fails.
        if (error != FNERR_BUFFERTOOSMALL || room >= LongestName)
            Fail(error);
        // The first WORD of the buffer holds the size needed; never less than twice as much.
        room = std::min(LongestName, std::max<std::size_t>(std::size_t(static_cast<WORD>(name[0])), 2 * room));
    }
}

} // namespace krlc::win32
