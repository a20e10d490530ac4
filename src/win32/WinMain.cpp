#include "Form1.h"
#include "Utf16.h"

#include <windows.h>

#include <commctrl.h>

#include <string>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    std::wstring programPath(32768, L'\0');
    programPath.resize(GetModuleFileNameW(nullptr, programPath.data(), DWORD(programPath.size())));

    krlc::win32::Form1 form(instance, krlc::win32::Narrow(programPath));
    form.Show(showCommand);
    return krlc::win32::Form1::Run(form.Window());
}
