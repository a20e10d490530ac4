/*
 * Shows the lines around an EDIT control's caret as the game draws them, in a tool window, and
 * keeps the view's settings as registry strings. ScheduleRefresh starts a timer whose tick runs
 * RefreshNow; that hands the lines to the model, and Redraw turns the model's RGB pixels into
 * `bits`, which PaintPicture copies to the screen. The controller is given the settings store and
 * this view, and reaches the window through the private overrides. Redrawing, scrolling and
 * painting share `drawing`, `bits` and `scrolled`, so a change to one of them has to be followed
 * by a repaint of the picture.
 */
#include "GameView.h"

#include "BoundWindow.h"
#include "Scrolling.h"
#include "Utf16.h"
#include "form/CaretLinesInText.h"
#include "form/EditorCodec.h"
#include "form/ErrorText.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace krlc::win32 {
namespace {

constexpr const wchar_t* ViewClass = L"KrlcGameView";
constexpr const wchar_t* PictureClass = L"KrlcGamePicture";
// One fixed id, so SetTimer on a timer still pending restarts it instead of adding a second one.
constexpr UINT_PTR RefreshTimer = 1;
constexpr int AreaBoxId = 10;
constexpr int FontButtonId = 11;

// The settings as Qt's QSettings keeps them on Windows:
// HKCU\Software\<organisation>\<program>\<group>, each value a REG_SZ.
std::wstring SettingsKey()
{
    return L"Software\\" + Widen(form::SettingsOrganisation) + L"\\" + Widen(form::SettingsProgram) + L"\\" +
           Widen(form::SettingsGroup);
}

// Asks first for the size, then for the text. A missing value, one that is not a REG_SZ and an
// empty one all give nullopt, so a caller cannot tell them apart.
std::optional<std::wstring> ReadSetting(std::string_view name)
{
    const std::wstring key = SettingsKey();
    const std::wstring value = Widen(name);
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The size is in bytes and counts the terminator: "abc" reported as 8 bytes gives 4
    // characters, plus one to spare.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    // The size is read as well as written by the call, so it must hold the buffer's capacity in
    // bytes again.
    size = DWORD(text.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr, text.data(), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // Drops the terminator and the spare characters, which would otherwise stay in the string as
    // NULs.
    text.resize(wcsnlen(text.c_str(), text.size()));
    if (text.empty())
        return std::nullopt;
    return text;
}

// Settings are a convenience: one that cannot be written is left out, as Qt's are.
void WriteSetting(std::string_view name, const std::wstring& text)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey().c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    // A REG_SZ is stored with its terminating NUL and measured in bytes, so "abc" is written as 8.
    RegSetValueExW(key, Widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

void RemoveSetting(std::string_view name)
{
    HKEY key = nullptr;
    // Opens without creating: when the key does not exist there is nothing to remove, and none is
    // left behind.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKey().c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueW(key, Widen(name).c_str());
    RegCloseKey(key);
}

class RegistrySettings final : public form::GameViewSettingsStore {
public:
    std::optional<std::string> Read(std::string_view name) const override
    {
        const std::optional<std::wstring> value = ReadSetting(name);
        return value ? std::optional<std::string>(Narrow(*value)) : std::nullopt;
    }
    void Write(std::string_view name, const std::string& value) override { WriteSetting(name, Widen(value)); }
    void Remove(std::string_view name) override { RemoveSetting(name); }
};

// The part after the last separator of either kind: "C:\Fonts\a.ttf" gives "a.ttf". A name without
// a separator comes back whole, one that ends in a separator gives an empty string.
std::wstring FileNamePart(const std::wstring& name)
{
    const std::size_t slash = name.find_last_of(L"\\/");
    return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

// The results are not looked at: registering a class name again for the same instance fails and
// the first registration stays in use.
void RegisterClasses(HINSTANCE instance, WNDPROC viewProc, WNDPROC pictureProc)
{
    WNDCLASSEXW view{};
    view.cbSize = sizeof view;
    view.lpfnWndProc = viewProc;
    view.hInstance = instance;
    view.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A class background given as a system colour is its index plus one, so that index 0 differs
    // from no brush.
    view.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    view.lpszClassName = ViewClass;
    RegisterClassExW(&view);
    WNDCLASSEXW picture = view;
    picture.lpfnWndProc = pictureProc;
    picture.lpszClassName = PictureClass;
    RegisterClassExW(&picture);
}

} // namespace

// The controller takes a reference to the settings store, so `settings` must stay declared before
// `controller`: members are built in the order of their declaration and destroyed in reverse.
GameView::GameView(HINSTANCE instance, HWND owner, HWND memo, const std::wstring& title,
                   std::function<void(const std::string& text)> showError)
    : instance(instance), owner(owner), memo(memo), showError(std::move(showError)),
      settings(std::make_unique<RegistrySettings>()), controller(*settings, *this)
{
    FontDialog.SetTitle(Widen(form::FontDialogTitle));
    std::vector<std::pair<std::wstring, std::wstring>> filters;
    for (const form::FileFilter& filter : form::FontDialogFilters)
        filters.emplace_back(Widen(filter.label), Widen(filter.pattern));
    FontDialog.SetFilters(filters);
    RegisterClasses(instance, BoundWindowProc<GameView, &GameView::window, &GameView::Handle>,
                    BoundWindowProc<GameView, &GameView::picture, &GameView::HandlePicture>);
    // The returned handle is not kept here. The bound procedure is given the member `window` to
    // work with and `this` as the creation parameter, and the children created below already need
    // `window` as their parent.
    CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT, ViewClass, title.c_str(),
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN, 0, 0, 400, 240, owner,
                    nullptr, instance, this);
    // Children start with no size and get theirs from Layout. For a child window the menu argument
    // carries the control's id, which WM_COMMAND brings back.
    const auto child = [&](const wchar_t* windowClass, std::string_view text, DWORD style, int id = 0,
                           DWORD extended = 0) {
        return CreateWindowExW(extended, windowClass, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0,
                               0, window, reinterpret_cast<HMENU>(INT_PTR(id)), instance, this);
    };
    areaLabel = child(L"STATIC", form::AreaLabelText, SS_LEFT | SS_CENTERIMAGE);
    areaBox = child(L"COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, AreaBoxId);
    // Without CBS_SORT the entries keep this order, so an index in the box is also an index into
    // AreaChoices; Handle and ShowChoices rely on that.
    for (const form::AreaChoice& choice : form::AreaChoices)
        SendMessageW(areaBox, CB_ADDSTRING, 0, LPARAM(Widen(choice.label).c_str()));
    fontButton = child(L"BUTTON", form::FontButtonText, BS_PUSHBUTTON | WS_TABSTOP, FontButtonId);
    // SS_NOPREFIX shows an ampersand in a file name as it is, instead of underlining the next
    // letter.
    fontLabel = child(L"STATIC", "", SS_LEFT | SS_CENTERIMAGE | SS_PATHELLIPSIS | SS_NOPREFIX);
    picture = child(PictureClass, "", WS_HSCROLL | WS_VSCROLL, 0, WS_EX_CLIENTEDGE);
    widthLabel = child(L"STATIC", "", SS_LEFT | SS_NOPREFIX);
    ShowChoices();
}

GameView::~GameView()
{
    // The child windows go with it. Their procedures can still run on this object meanwhile, which
    // works because the members live until the destructor's body has ended.
    if (window)
        DestroyWindow(window);
}

// The controls use the font without owning it, so the caller must keep it alive as long as they
// do. The picture is left out because it draws pixels, not text.
void GameView::SetFont(HFONT font, UINT newDpi)
{
    dpi = newDpi;
    for (HWND control : {areaLabel, areaBox, fontButton, fontLabel, widthLabel})
        SendMessageW(control, WM_SETFONT, WPARAM(font), TRUE);
    Layout();
}

void GameView::Layout()
{
    // Sizes are written for 96 dpi and rounded to the nearest pixel: at 144 dpi, 8 becomes 12 and
    // 23 becomes 35.
    const auto scale = [this](int pixels) { return MulDiv(pixels, int(dpi), 96); };
    RECT client{};
    GetClientRect(window, &client);
    const int margin = scale(8);
    const int row = scale(23);
    int x = margin;
    const auto place = [&](HWND control, int width, int height = 0) {
        SetWindowPos(control, nullptr, x, margin, width, height ? height : row, SWP_NOZORDER | SWP_NOACTIVATE);
        x += width + scale(6);
    };
    place(areaLabel, scale(56));
    // For a drop-down box the height includes the opened list, so it is larger than the row.
    place(areaBox, scale(120), scale(120));
    x += scale(6);
    place(fontButton, scale(75));
    // The font's name takes what is left of the row: at 96 dpi `x` is 283 here, so a client 400
    // wide leaves 109. A narrower window gives 0, not a negative width.
    place(fontLabel, std::max(0, int(client.right) - margin - x));
    // The width text is placed from the bottom up and the picture fills the space between: at 96
    // dpi a client 240 high puts the text at 216 and the picture at 37, with a height of 175.
    const int widthTop = client.bottom - margin - scale(16);
    const int pictureTop = margin + row + scale(6);
    SetWindowPos(picture, nullptr, margin, pictureTop, std::max(0, int(client.right) - 2 * margin),
                 std::max(0, widthTop - scale(4) - pictureTop), SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(widthLabel, nullptr, margin, widthTop, std::max(0, int(client.right) - 2 * margin), scale(16),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void GameView::Open()
{
    // The view may still be hidden, so a font dialog asked for during Open belongs to the main
    // window. It must be set before the controller runs.
    askFrom = owner;
    controller.Open();
}

void GameView::ShowOnTop()
{
    // The editor keeps the keyboard.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // HWND_TOP raises the view once; it does not become a window that stays above others.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void GameView::ChooseFont()
{
    askFrom = window;
    controller.ChooseAnotherFont();
}

std::optional<files::Path> GameView::ChooseGameFontFile(const files::Path& lastFont)
{
    // The last font only fills in a dialog that has no file name yet; a name it already holds is
    // kept.
    if (FontDialog.FileName().empty())
        FontDialog.SetFileName(Widen(lastFont));
    const std::optional<std::wstring> chosen = FontDialog.Execute(askFrom);
    return chosen ? std::optional<files::Path>(Narrow(*chosen)) : std::nullopt;
}

void GameView::ShowChoices()
{
    SetWindowTextW(fontLabel, FileNamePart(Widen(controller.FontFileName())).c_str());
    // CB_SETCURSEL sends no CBN_SELCHANGE, so showing the choice does not come back as a choice by
    // the user.
    for (std::size_t index = 0; index < form::AreaChoices.size(); ++index)
        if (form::AreaChoices[index].area == controller.Model().Area())
            SendMessageW(areaBox, CB_SETCURSEL, index, 0);
}

void GameView::ChooseArea(game::TextArea area)
{
    controller.ChooseArea(area);
}

// A hidden view starts no timer, so its drawing is not brought up to date by typing until it is
// shown and refreshed again.
void GameView::ScheduleRefresh()
{
    // Typing and moving give several messages; one refresh after them.
    if (window && IsWindowVisible(window))
        SetTimer(window, RefreshTimer, USER_TIMER_MINIMUM, nullptr);
}

void GameView::RefreshNow()
{
    // A window timer repeats until it is killed. This also drops a pending tick's timer when the
    // refresh is called directly.
    KillTimer(window, RefreshTimer);
    // With a selection, its first line counts.
    DWORD caret = 0;
    // The position is taken through the pointer because the message's return value has only 16
    // bits for it.
    SendMessageW(memo, EM_GETSEL, WPARAM(&caret), 0);
    // The text is read in place, and only around the caret: the cost of a
    // keystroke does not grow with the text. (EM_LINEINDEX and its kin
    // walk the control's lines from the first in Wine, which in a text of
    // 200,000 lines costs more than all the rest of the view.)
    form::CaretLines read;
    // The memory belongs to the EDIT control: it is only locked for reading, and unlocked before
    // anything is drawn. Without a handle, or when the lock fails, the model gets empty lines.
    const auto handle = HLOCAL(SendMessageW(memo, EM_GETHANDLE, 0, 0));
    if (const auto* characters = handle ? static_cast<const char16_t*>(LocalLock(handle)) : nullptr) {
        bool endsText = false;
        const std::size_t end = form::CaretLinesEnd(characters, caret, endsText);
        // The view points into the locked memory and is valid only until LocalUnlock.
        read = form::CaretLinesInText(std::u16string_view(characters, end), caret, endsText);
        LocalUnlock(handle);
    }
    controller.Model().SetLines(std::move(read));
    Redraw();
}

void GameView::Redraw()
{
    std::optional<form::GameViewDrawing> drawn = controller.Model().Draw();
    // When the model has nothing to draw, an empty drawing replaces the old one, so no stale
    // picture remains.
    drawing = drawn ? std::move(*drawn) : form::GameViewDrawing{};
    // A DIB's rows are blue, green, red, each padded to 4 bytes.
    const std::size_t stride = (std::size_t(drawing.width) * 3 + 3) & ~std::size_t(3);
    // A row 5 pixels wide has 15 bytes of colour and a stride of 16; the padding byte stays 0.
    bits.assign(stride * std::size_t(drawing.height), 0);
    for (int y = 0; y < drawing.height; ++y) {
        const std::uint8_t* from = drawing.rgb.data() + std::size_t(y) * std::size_t(drawing.width) * 3;
        std::uint8_t* to = bits.data() + std::size_t(y) * stride;
        for (int x = 0; x < drawing.width; ++x, from += 3, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    SetWindowTextW(widthLabel, Widen(drawing.widthText).c_str());
    // The text's colour is chosen when the label paints, so it must repaint even if only
    // `widthOver` has changed.
    InvalidateRect(widthLabel, nullptr, TRUE);
    UpdatePictureScroll(true);
    InvalidateRect(picture, nullptr, TRUE);
}

std::wstring GameView::WidthText() const
{
    const int length = GetWindowTextLengthW(widthLabel);
    // One character more for the terminating NUL, which the count returned by GetWindowTextW
    // leaves out.
    std::wstring text(std::size_t(length) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(widthLabel, text.data(), length + 1)));
    return text;
}

void GameView::UpdatePictureScroll(bool caretInSight)
{
    RECT client{};
    GetClientRect(picture, &client);
    if (caretInSight) {
        // The caret's rows in sight; the sideways scroll stays where the user put it.
        if (drawing.caretBottom - scrolled.y > client.bottom)
            scrolled.y = drawing.caretBottom - client.bottom;
        // Tested last, so when the caret's rows are taller than the window their top is what
        // shows. For rows 150 to 180 in a window 100 high, the step before scrolls from 0 to 80
        // and this one changes nothing.
        if (drawing.caretTop < scrolled.y)
            scrolled.y = drawing.caretTop;
    }
    const int extent[] = {form::PictureGutter + drawing.width, drawing.height};
    for (const int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The range includes its end: 300 pixels give 299, and with a page of 200 the furthest
        // position is 100.
        info.nMax = extent[bar == SB_VERT] - 1;
        info.nPage = UINT(bar == SB_HORZ ? client.right : client.bottom);
        LONG& offset = bar == SB_HORZ ? scrolled.x : scrolled.y;
        info.nPos = offset;
        std::array<int, 3>& shown = shownScroll[bar == SB_VERT];
        if (shown == std::array<int, 3>{info.nMax, int(info.nPage), info.nPos})
            continue;
        // A bar hidden before and after (the picture fits) needs no drawing.
        const bool showing = shown[0] >= shown[1] || info.nMax >= int(info.nPage);
        SetScrollInfo(picture, bar, &info, showing);
        info.fMask = SIF_POS;
        // SetScrollInfo limits the position to the range, so it is read back: an offset of 150
        // becomes 100 once the content is 300 and the page 200. Painting then uses the offset that
        // the bar shows.
        GetScrollInfo(picture, bar, &info);
        offset = info.nPos;
        shown = {info.nMax, int(info.nPage), info.nPos};
    }
}

void GameView::ScrollPicture(int bar, int request)
{
    const std::optional<int> position = RequestedScrollPosition(picture, bar, request);
    if (!position)
        return;
    LONG& offset = bar == SB_HORZ ? scrolled.x : scrolled.y;
    offset = *position;
    // False, or the picture would jump back to the caret's rows while the user scrolls away from
    // them.
    UpdatePictureScroll(false);
    InvalidateRect(picture, nullptr, TRUE);
}

void GameView::PaintPicture(HDC dc)
{
    RECT client{};
    GetClientRect(picture, &client);
    // The whole area is filled here because WM_ERASEBKGND leaves it untouched.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (drawing.caretBottom > drawing.caretTop && controller.Model().HasFont()) {
        const RECT bar{-scrolled.x, drawing.caretTop - scrolled.y, form::CaretBarWidth - scrolled.x,
                       drawing.caretBottom - scrolled.y};
        FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    if (bits.empty())
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = drawing.width;
    info.bmiHeader.biHeight = -drawing.height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // The picture starts right of the gutter that holds the caret's bar, and both move with the
    // scroll offset. The whole bitmap is passed and GDI clips what falls outside.
    SetDIBitsToDevice(dc, form::PictureGutter - scrolled.x, -scrolled.y, DWORD(drawing.width),
                      DWORD(drawing.height), 0, 0, 0, UINT(drawing.height), bits.data(), &info, DIB_RGB_COLORS);
}

void GameView::PlaceBesideOwner()
{
    RECT frame;
    GetWindowRect(owner, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    // Besides the gutter and the pixels, the width leaves room for the picture's two sunken edges
    // and a vertical scroll bar.
    const form::Size content{form::PictureGutter + drawing.width + 2 * GetSystemMetrics(SM_CXEDGE) +
                                 GetSystemMetrics(SM_CXVSCROLL),
                             drawing.height};
    // The place's size is the view's inside, as Qt sizes a window: the work
    // area it is kept in is smaller by the frame.
    RECT frameOnly{0, 0, 0, 0};
    // An empty rectangle grows to just the frame: borders of 8 on both sides give -8 to 8, a frame
    // width of 16.
    AdjustWindowRectEx(&frameOnly, DWORD(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongW(window, GWL_EXSTYLE)));
    const int frameWidth = int(frameOnly.right - frameOnly.left);
    const int frameHeight = int(frameOnly.bottom - frameOnly.top);
    const RECT& work = monitor.rcWork;
    const form::Rect place = form::GameViewPlace(
        {int(frame.left), int(frame.top), int(frame.right - frame.left), int(frame.bottom - frame.top)}, content,
        {int(work.left), int(work.top), int(work.right - work.left) - frameWidth,
         int(work.bottom - work.top) - frameHeight});
    // The frame taken off the work area is added back: with a work area 1920 wide and a frame of
    // 16, the inside is kept within 1904 and the window within 1920.
    SetWindowPos(window, nullptr, place.left, place.top, place.width + frameWidth, place.height + frameHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT GameView::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // Closing only hides the window, so its controls, font and drawing are still there when it
        // is opened again.
        ShowWindow(window, SW_HIDE);
        return 0;
    case WM_SIZE:
        Layout();
        // Must follow Layout, since it measures the picture's new client area. The caret is not
        // brought into sight, so resizing keeps the user's scroll position unless the range forces
        // another.
        UpdatePictureScroll(false);
        return 0;
    case WM_TIMER:
        if (wParam == RefreshTimer) {
            // An exception must not leave a window procedure, so work that can throw runs through
            // RunHandler, with `showError` to report it.
            form::RunHandler([this] { RefreshNow(); }, showError);
            return 0;
        }
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == FontButtonId && HIWORD(wParam) == BN_CLICKED) {
            form::RunHandler([this] { ChooseFont(); }, showError);
            return 0;
        }
        if (LOWORD(wParam) == AreaBoxId && HIWORD(wParam) == CBN_SELCHANGE) {
            const LRESULT index = SendMessageW(areaBox, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives -1 when nothing is selected, which must not be used as an index.
            if (index >= 0 && std::size_t(index) < form::AreaChoices.size())
                form::RunHandler([&] { ChooseArea(form::AreaChoices[std::size_t(index)].area); }, showError);
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
        if (HWND(lParam) == widthLabel) {
            const auto dc = HDC(wParam);
            const game::Rgb over = form::WidthOverColour;
            SetTextColor(dc, drawing.widthOver ? RGB(over.r, over.g, over.b) : GetSysColor(COLOR_BTNTEXT));
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            // The system owns this brush, so it is returned on each paint and must not be deleted.
            return LRESULT(GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT GameView::HandlePicture(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(picture, &paint);
        PaintPicture(dc);
        EndPaint(picture, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        // Draws into the caller's device context, so BeginPaint and EndPaint have no place here.
        PaintPicture(HDC(wParam));
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint fills it
    case WM_HSCROLL:
        ScrollPicture(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_VSCROLL:
        ScrollPicture(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        // Each wheel message moves one line whatever its size: a delta of 240 scrolls as far as
        // one of 120.
        ScrollPicture(SB_VERT, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN);
        return 0;
    }
    return DefWindowProcW(picture, message, wParam, lParam);
}

} // namespace krlc::win32
