/*
 * Draws the caption panel from state kept in the window itself: two slots of extra bytes for
 * colour and font, and the window's text. SetPanelColour and PanelProc change that state and ask
 * for a repaint where needed; Paint then reads it all again on WM_PAINT. The class must be
 * registered before a panel is created.
 */
#include "Panel.h"

#include "GdiHandles.h"

#include <string>

namespace krlc::win32 {
namespace {

// The window's extra bytes: the fill colour, or SystemFace.
constexpr int ColourSlot = 0;
constexpr int FontSlot = int(sizeof(LONG_PTR));
// RGB values stay within 0x00FFFFFF, so -1 cannot be mistaken for a colour.
constexpr LONG_PTR SystemFace = -1;

void Paint(HWND panel)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(panel, &paint);
    RECT area;
    GetClientRect(panel, &area);

    const LONG_PTR colour = GetWindowLongPtrW(panel, ColourSlot);
    if (colour == SystemFace) {
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    } else {
        const GdiObject<HBRUSH> fill(CreateSolidBrush(COLORREF(colour)));
        FillRect(dc, &area, fill.Get());
    }
    DrawEdge(dc, &area, BDR_RAISEDINNER, BF_RECT);

    const int length = GetWindowTextLengthW(panel);
    std::wstring caption(std::size_t(length) + 1, L'\0');
    // The length asked for may be an overestimate, so the count really copied decides; this also
    // drops the terminator.
    caption.resize(std::size_t(GetWindowTextW(panel, caption.data(), length + 1)));
    const auto font = HFONT(GetWindowLongPtrW(panel, FontSlot));
    {
        // The inner scope puts the old font back before EndPaint gives up dc. With no font set,
        // the context keeps its own.
        const Selection withFont(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        DrawTextW(dc, caption.c_str(), int(caption.size()), &area,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    EndPaint(panel, &paint);
}

LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // Extra bytes start as zero, which would read as black.
        SetWindowLongPtrW(panel, ColourSlot, SystemFace);
        return 0;
    case WM_PAINT:
        Paint(panel);
        return 0;
    case WM_ERASEBKGND:
        return 1; // WM_PAINT fills every pixel
    case WM_SETFONT:
        // Keeps just the handle: the font must stay alive while the panel uses it.
        SetWindowLongPtrW(panel, FontSlot, LONG_PTR(wParam));
        if (LOWORD(lParam))
            InvalidateRect(panel, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(panel, FontSlot);
    case WM_SETTEXT: {
        // Stores the text first, so that the repaint reads the new caption.
        const LRESULT result = DefWindowProcW(panel, message, wParam, lParam);
        InvalidateRect(panel, nullptr, TRUE);
        return result;
    }
    case WM_NCHITTEST:
        return HTTRANSPARENT; // no click of its own
    }
    return DefWindowProcW(panel, message, wParam, lParam);
}

} // namespace

void RegisterPanelClass(HINSTANCE instance)
{
    WNDCLASSEXW panelClass{};
    panelClass.cbSize = sizeof panelClass;
    panelClass.lpfnWndProc = PanelProc;
    // Room for both slots: 16 bytes on 64-bit Windows, the font at offset 8.
    panelClass.cbWndExtra = 2 * int(sizeof(LONG_PTR));
    panelClass.hInstance = instance;
    panelClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panelClass.lpszClassName = PanelClass;
    RegisterClassExW(&panelClass);
}

void SetPanelColour(HWND panel, std::optional<form::Colour> colour)
{
    SetWindowLongPtrW(panel, ColourSlot,
                      colour ? LONG_PTR(RGB(colour->red, colour->green, colour->blue)) : SystemFace);
    InvalidateRect(panel, nullptr, TRUE);
}

} // namespace krlc::win32
