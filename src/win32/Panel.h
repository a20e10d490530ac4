// The form's caption panel as a window class: its caption in one line,
// centred both ways, on its colour inside a one-pixel raised bevel. The
// caption is the window's text; WM_SETFONT sets its font.
#pragma once

#include "form/FormDesign.h"

#include <windows.h>

#include <optional>

namespace krlc::win32 {

inline constexpr const wchar_t* PanelClass = L"KrlcPanel";

void RegisterPanelClass(HINSTANCE instance);

// Nothing: the system's button face.
void SetPanelColour(HWND panel, std::optional<form::Colour> colour);

} // namespace krlc::win32
