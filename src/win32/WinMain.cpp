/*
 * Starts the program: readies the standard controls, finds its own path, then builds, shows and
 * runs the form, turning a standard exception into an error box and exit code 1.
 */
#include "Form1.h"
#include "Utf16.h"

#include "form/ErrorText.h"

#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <string>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    std::wstring programPath(32768, L'\0');
    // The count returned leaves out the terminator, so the string ends up exactly the path.
    programPath.resize(GetModuleFileNameW(nullptr, programPath.data(), DWORD(programPath.size())));
    // Made before the try, because the handler needs it for the box's title.
    const std::string program = krlc::win32::Narrow(programPath);
    try {
        krlc::win32::Form1 form(instance, program);
        form.Show(showCommand);
        return krlc::win32::Form1::Run(form.Window());
    } catch (const std::exception& failure) {
        // No window to show it in: the error box alone, then out.
        namespace form = krlc::form;
        MessageBoxW(nullptr, krlc::win32::Widen(form::ErrorBoxText(form::FailureMessage(failure))).c_str(),
                    krlc::win32::Widen(form::ApplicationTitle(program)).c_str(), MB_ICONSTOP | MB_OK);
        return 1;
    }
}
