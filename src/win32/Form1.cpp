/*
 * Builds the main window from form::Form1Design and joins it to the form's model. The constructor
 * makes the window, its controls, document and model, then the game view, and lays them out. Run
 * offers each message to HandleKeys before dispatching it; Handle takes the window's own messages,
 * and Command turns button clicks into calls of the model. The editor's messages pass through
 * MemoProc, which filters what is entered and schedules the game view's refresh. Layout, Scroll
 * and UpdateScrollBars share `dpi` and `scrolled`, the offset the controls are currently moved by.
 */
#include "Form1.h"

#include "BoundWindow.h"
#include "Panel.h"
#include "Scrolling.h"
#include "Utf16.h"
#include "form/EditorCodec.h"
#include "form/EditorMenu.h"
#include "form/ErrorText.h"

#include <commctrl.h>
#include <windowsx.h>

#include <stdexcept>
#include <utility>

namespace krlc::win32 {
namespace {

constexpr const wchar_t* FormClass = L"KrlcForm1";
constexpr int FirstComponentId = 100; // a component's control id: this + its index in the design
constexpr int DesignDpi = 96;

const form::FormDesign& Design()
{
    return form::Form1Design;
}

std::size_t IndexOf(std::string_view name)
{
    // An unknown name gives the number of components, one past the last index, which Component
    // turns into nullptr.
    for (std::size_t i = 0; i < Design().components.size(); ++i)
        if (Design().components[i].name == name)
            return i;
    return Design().components.size();
}

// Windows 10 1607 and later tell each window's own resolution; before, the system's.
UINT WindowDpi(HWND window)
{
    using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
    // Looked up at run time, once: linked directly, the program would not start on a Windows whose
    // user32.dll lacks the function.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow)
        return getDpiForWindow(window);
    return UINT(GetDeviceCaps(ScreenContext().Get(), LOGPIXELSY));
}

bool IsLowSurrogate(WPARAM unit)
{
    // The second unit of a character above U+FFFF: U+1F600 arrives as D83D, then DE00.
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void PasteFiltered(HWND edit)
{
    if (!OpenClipboard(edit))
        return;
    std::u16string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (const auto* characters = static_cast<const char16_t*>(GlobalLock(data))) {
            // Copied under the lock, because the memory belongs to the clipboard and may not be
            // used after GlobalUnlock and CloseClipboard. The copy ends at the first zero.
            text = characters;
            GlobalUnlock(data);
        }
    CloseClipboard();
    const std::u16string filtered = form::FilterEntered(text);
    // Goes in at the caret or in place of the selection; TRUE lets the user undo it.
    SendMessageW(edit, EM_REPLACESEL, TRUE, LPARAM(filtered.c_str()));
}

} // namespace

Form1::Form1(HINSTANCE instance, const std::string& programPath)
    : instance(instance), title(Widen(form::ApplicationTitle(programPath)))
{
    RegisterPanelClass(instance);
    WNDCLASSEXW formClass{};
    formClass.cbSize = sizeof formClass;
    // Binds the window to this object: BoundWindowProc fills `window` at WM_NCCREATE, clears it at
    // WM_NCDESTROY and hands the messages in between to Handle.
    formClass.lpfnWndProc = BoundWindowProc<Form1, &Form1::window, &Form1::Handle>;
    formClass.hInstance = instance;
    formClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    formClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    formClass.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    formClass.lpszClassName = FormClass;
    RegisterClassExW(&formClass);

    const form::FormDesign& design = Design();
    // The returned handle is not needed, since `window` is set during the call through the `this`
    // passed last. Handle already gets messages before the call returns, when no control, model or
    // game view exists yet.
    CreateWindowExW(WS_EX_CONTROLPARENT, FormClass, Widen(design.caption).c_str(),
                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL, design.position.x,
                    design.position.y, design.outerSize.width, design.outerSize.height, nullptr, nullptr,
                    instance, this);
    if (!window)
        throw std::runtime_error("the main window could not be made");
    // The resolution can be asked only of a window that exists, so it is made at the design's size
    // and resized after. At 144 dpi a width of 400 becomes 400 * 144 / 96 = 600.
    dpi = WindowDpi(window);
    if (dpi != DesignDpi)
        SetWindowPos(window, nullptr, 0, 0, MulDiv(design.outerSize.width, int(dpi), DesignDpi),
                     MulDiv(design.outerSize.height, int(dpi), DesignDpi), SWP_NOMOVE | SWP_NOZORDER);
    // The order matters: the game view needs the handle of Memo1, and Layout needs both, as the
    // controls are made with no size and the game view gets its font there.
    BuildForm();
    gameView = std::make_unique<GameView>(instance, window, Component("Memo1"), title,
                                          [this](const std::string& text) { ShowError(text); });
    // F3 without Ctrl, Shift or Alt. It arrives as a WM_COMMAND with no control handle, which is
    // what Command looks for.
    ACCEL f3{FVIRTKEY, VK_F3, OpenGameViewCommand};
    shortcuts = CreateAcceleratorTableW(&f3, 1);
    Layout(dpi);
    UpdateScrollBars();
}

Form1::~Form1()
{
    // The game view goes first, while the window and the editor it was given may still exist.
    // MemoProc tests for it, since the editor still gets messages while DestroyWindow runs.
    gameView.reset();
    // Null if the user has closed the window already, as BoundWindowProc cleared it then.
    // Destroying the window destroys its controls too.
    if (window)
        DestroyWindow(window);
    if (shortcuts)
        DestroyAcceleratorTable(shortcuts);
}

HWND Form1::Component(std::string_view name) const
{
    const std::size_t index = IndexOf(name);
    return index < components.size() ? components[index] : nullptr;
}

void Form1::BuildForm()
{
    // Tab and Shift+Tab follow the order of the windows: the tab stops first, in their order.
    const auto& design = Design().components;
    // Design indexes in the order of making. The focus order and the components without a tab stop
    // must together name each component exactly once, since the array has just that many places.
    std::array<std::size_t, form::Form1Design.components.size()> order{};
    std::size_t made = 0;
    for (const form::Component* component : form::Form1FocusOrder)
        order[made++] = IndexOf(component->name);
    for (std::size_t i = 0; i < design.size(); ++i)
        if (design[i].tabOrder == form::NoTabStop)
            order[made++] = i;

    const bool oemConvert = GetACP() == 1251;
    for (const std::size_t index : order) {
        const form::Component& component = design[index];
        const DWORD visible = component.visible ? WS_VISIBLE : 0;
        // Command takes FirstComponentId off again to get back to the index.
        const auto id = reinterpret_cast<HMENU>(INT_PTR(FirstComponentId + int(index)));
        const std::wstring text = Widen(component.text);
        HWND control = nullptr;
        switch (component.kind) {
        case form::ComponentKind::Button:
            // BS_NOTIFY makes the button report focus changes, which Command needs to draw the
            // default button. Position and size stay zero until Layout.
            control = CreateWindowExW(0, L"BUTTON", text.c_str(),
                                      WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY | visible, 0, 0, 0, 0,
                                      window, id, instance, nullptr);
            break;
        case form::ComponentKind::Panel:
            control = CreateWindowExW(0, PanelClass, text.c_str(), WS_CHILD | visible, 0, 0, 0, 0, window, id,
                                      instance, nullptr);
            SetPanelColour(control, component.colour);
            break;
        case form::ComponentKind::Memo:
            control = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text.c_str(),
                                      WS_CHILD | WS_TABSTOP | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL |
                                          ES_WANTRETURN | (oemConvert ? ES_OEMCONVERT : 0) | visible,
                                      0, 0, 0, 0, window, id, instance, nullptr);
            SendMessageW(control, EM_SETLIMITTEXT, 0, 0); // the control's own maximum
            // The subclass keeps a bare pointer to this form, so the form must outlive the control
            // or destroy it, as the destructor does through the window.
            SetWindowSubclass(control, MemoProc, 0, DWORD_PTR(this));
            document = std::make_unique<EditDocument>(control);
            break;
        }
        // Filed under the design's index, not the order of making: Layout, Command and Component
        // rely on both arrays running in step.
        components[index] = control;
    }
    // Made last, because `document` exists only after the loop has come to the memo; a design
    // without one would leave nothing to refer to here.
    model = std::make_unique<form::FormModel>(static_cast<form::FrontEnd&>(*this), *document);
}

// The editor: Tab moves the focus on instead of going in; tabbing in does not
// select everything. Entered characters that the document cannot hold become
// '?'. The control's own OEM conversion, used where the ANSI code page is
// Windows-1251, would turn every Cyrillic letter into one elsewhere, and
// Wine's does nothing at all. Its menu has the
// game view's item; whatever may move the caret or change the text brings
// the game view up to date.
LRESULT CALLBACK Form1::MemoProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR formData)
{
    auto* form = reinterpret_cast<Form1*>(formData);
    switch (message) {
    case WM_GETDLGCODE: {
        // DLGC_HASSETSEL is what makes the dialog code select the whole text when Tab brings the
        // focus. For a pressed Tab the "want" flags go as well, so that IsDialogMessageW moves on;
        // other keys keep them and reach the editor.
        LRESULT code = DefSubclassProc(edit, message, wParam, lParam) & ~DLGC_HASSETSEL;
        const auto* pending = reinterpret_cast<const MSG*>(lParam);
        if (pending && pending->message == WM_KEYDOWN && pending->wParam == VK_TAB)
            code &= ~(DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
        return code;
    }
    case WM_CHAR:
        if (IsLowSurrogate(wParam))
            return 0; // its high half already went in as '?'
        // Only the character is exchanged: DefSubclassProc below then enters the '?' as if it had
        // been typed.
        if (!form::IsEncodable(char16_t(wParam)))
            wParam = L'?';
        break;
    // Answered here in full, since the control's own paste would put the text in without
    // FilterEntered. The menu's paste command sends this message too and so takes the same way.
    case WM_PASTE:
        PasteFiltered(edit);
        return 0;
    case WM_CONTEXTMENU:
        form->ShowMemoMenu(edit, lParam);
        return 0;
    case WM_NCDESTROY:
        // A subclass has to be removed before its window is gone, and this is the window's last
        // message.
        RemoveWindowSubclass(edit, MemoProc, 0);
        return DefSubclassProc(edit, message, wParam, lParam);
    }
    // The control acts first, so the caret and the text are already the new ones when the refresh
    // is scheduled.
    const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
    const bool caretMayMove = message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
                              message == EM_SETSEL || (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON)) ||
                              message == WM_SETTEXT; // a multi-line control gives no EN_CHANGE for it
    // There is no game view yet while BuildForm makes the editor, and none any more once the
    // destructor has begun.
    if (caretMayMove && form->gameView)
        form->gameView->ScheduleRefresh();
    return result;
}

// An edit field's menu as a Russian Windows words it, whatever the system's
// language, the game view's item added. Item ids are the commands plus one.
HMENU Form1::MemoMenu(HWND edit)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    // Equal ends are a bare caret, with nothing to cut, copy or delete.
    const bool selection = start != end;
    const bool writable = !(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
    HMENU menu = CreatePopupMenu();
    for (const form::EditorMenuItem& item : form::EditorMenuItems) {
        bool on = false;
        switch (item.command) {
        case form::EditorCommand::Undo: on = writable && SendMessageW(edit, EM_CANUNDO, 0, 0); break;
        case form::EditorCommand::Cut: on = writable && selection; break;
        case form::EditorCommand::Copy: on = selection; break;
        // CF_UNICODETEXT is the one format PasteFiltered reads, so the item is greyed without it.
        case form::EditorCommand::Paste: on = writable && IsClipboardFormatAvailable(CF_UNICODETEXT); break;
        case form::EditorCommand::Delete: on = writable && selection; break;
        case form::EditorCommand::SelectAll: on = GetWindowTextLengthW(edit) > 0; break;
        }
        if (item.separatorBefore)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        // The added one keeps the ids clear of 0, which TrackPopupMenu returns when the menu is
        // closed without a choice.
        AppendMenuW(menu, MF_STRING | (on ? MF_ENABLED : MF_GRAYED), UINT_PTR(item.command) + 1,
                    Widen(item.text).c_str());
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, OpenGameViewItem, Widen(form::OpenItemText).c_str());
    return menu;
}

void Form1::ShowMemoMenu(HWND edit, LPARAM where)
{
    HMENU menu = MemoMenu(edit);
    POINT at{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
    // WM_CONTEXTMENU carries -1 instead of a position when a key opened the menu. The caret's
    // place is in client coordinates and the menu wants screen ones, hence the conversion.
    if (where == -1) { // from the keyboard: at the caret
        GetCaretPos(&at);
        ClientToScreen(edit, &at);
    }
    SetFocus(edit);
    // TPM_RETURNCMD gives the chosen id back here instead of sending the editor a WM_COMMAND.
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, edit, nullptr);
    DestroyMenu(menu);
    if (chosen == int(OpenGameViewItem)) {
        // Sent without a control handle, as F3 arrives, so that both end in the same branch of
        // Command.
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(OpenGameViewCommand, 0), 0);
        return;
    }
    // Undoes the one that MemoMenu added to the command.
    switch (form::EditorCommand(chosen - 1)) {
    case form::EditorCommand::Undo: SendMessageW(edit, WM_UNDO, 0, 0); break;
    case form::EditorCommand::Cut: SendMessageW(edit, WM_CUT, 0, 0); break;
    case form::EditorCommand::Copy: SendMessageW(edit, WM_COPY, 0, 0); break;
    case form::EditorCommand::Paste: SendMessageW(edit, WM_PASTE, 0, 0); break;
    case form::EditorCommand::Delete: SendMessageW(edit, WM_CLEAR, 0, 0); break;
    case form::EditorCommand::SelectAll: SendMessageW(edit, EM_SETSEL, 0, -1); break;
    }
}

// Sets `dpi`, which UpdateScrollBars reads, so callers update the bars after this and not before.
// The font's height is negative to ask for the height of the characters instead of the whole cell:
// 8 points at 96 dpi are 8 * 96 / 72, rounded to 11, so -11.
void Form1::Layout(UINT newDpi)
{
    dpi = newDpi;
    const auto scale = [this](int pixels) { return MulDiv(pixels, int(dpi), DesignDpi); };
    // The controls take the new font before the old one is given back.
    GdiObject<HFONT> oldFont = std::move(font);
    // Asked for with the Cyrillic character set, so that Windows picks a face that has it.
    font = GdiObject<HFONT>(CreateFontW(-MulDiv(Design().fontPoints, int(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                       RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, Widen(Design().fontFamily).c_str()));
    for (std::size_t i = 0; i < components.size(); ++i) {
        const form::Rect& place = Design().components[i].place;
        // Scrolling moves the controls themselves, so their place is the design's less the offset.
        // Without it, a new layout of a scrolled form would put them where an unscrolled one has
        // them.
        SetWindowPos(components[i], nullptr, scale(place.left) - scrolled.x, scale(place.top) - scrolled.y,
                     scale(place.width), scale(place.height), SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(components[i], WM_SETFONT, WPARAM(font.Get()), TRUE);
    }
    if (gameView)
        gameView->SetFont(font.Get(), dpi);
}

void Form1::UpdateScrollBars()
{
    // A client area smaller than the components' extent scrolls. A bar that
    // shows or goes resizes the client area: that WM_SIZE is this call's.
    if (updatingScrollBars)
        return;
    // Guards against the WM_SIZE that SetScrollInfo can cause below, which would come back into
    // this method through Handle.
    updatingScrollBars = true;
    const POINT extent{MulDiv(Design().clientMinimum.width, int(dpi), DesignDpi),
                       MulDiv(Design().clientMinimum.height, int(dpi), DesignDpi)};
    const POINT before = scrolled;
    // Twice: one bar showing or going changes the room the other has.
    for (int pass = 0; pass < 2; ++pass)
        for (const int bar : {SB_HORZ, SB_VERT}) {
            RECT client;
            GetClientRect(window, &client);
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_PAGE;
            info.nMin = 0;
            // nMax is the last unit, not the count. An extent of 600 with a page of 400 gives nMax
            // 599 and a last position of 599 - 400 + 1 = 200, just the hidden part. A page that
            // covers the extent makes Windows hide the bar.
            info.nMax = (bar == SB_HORZ ? extent.x : extent.y) - 1;
            info.nPage = UINT(bar == SB_HORZ ? client.right : client.bottom);
            SetScrollInfo(window, bar, &info, TRUE);
            // Read back instead of kept, because a larger page can push the position down: when
            // the window grows, the offset has to shrink with it.
            info.fMask = SIF_POS;
            GetScrollInfo(window, bar, &info);
            (bar == SB_HORZ ? scrolled.x : scrolled.y) = info.nPos;
        }
    updatingScrollBars = false;
    // Old less new: an offset falling from 50 to 20 moves the contents 30 pixels right or down.
    // SW_SCROLLCHILDREN takes the controls along.
    if (scrolled.x != before.x || scrolled.y != before.y)
        ScrollWindowEx(window, before.x - scrolled.x, before.y - scrolled.y, nullptr, nullptr, nullptr, nullptr,
                       SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

void Form1::Scroll(int bar, int request)
{
    const std::optional<int> position = RequestedScrollPosition(window, bar, request);
    if (!position)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = *position;
    SetScrollInfo(window, bar, &info, TRUE);
    // Windows holds the position within the range, so the one it settled on counts, not the one
    // asked for.
    GetScrollInfo(window, bar, &info);
    LONG& offset = bar == SB_HORZ ? scrolled.x : scrolled.y;
    // From 30 to 50 gives -20, so the contents move left or up by 20. At either end of the range
    // the difference is 0 and nothing is redrawn.
    const int delta = offset - info.nPos;
    offset = info.nPos;
    if (delta != 0)
        ScrollWindowEx(window, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr, nullptr,
                       nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

void Form1::Show(int showCommand)
{
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    // Kept in `focused` as well, which WM_ACTIVATE uses to bring the focus back.
    focused = Component(form::Form1FocusOrder.front()->name);
    SetFocus(focused);
}

int Form1::Run(HWND window)
{
    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; the comparison ends the loop for
    // both, where a plain truth test would go on after an error.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!HandleKeys(window, message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The exit code given to PostQuitMessage, carried by WM_QUIT.
    return int(message.wParam);
}

bool Form1::HandleKeys(HWND window, MSG& message)
{
    // F3 while the main window or one of its controls has the keyboard.
    const auto* form = BoundObject<Form1>(window);
    if (form && (message.hwnd == window || IsChild(window, message.hwnd)) &&
        TranslateAcceleratorW(window, form->shortcuts, &message))
        return true;
    // Handles Tab and the other dialog keys. When it returns true it has already dispatched the
    // message, so Run must not do so again.
    return IsDialogMessageW(window, &message);
}

LRESULT Form1::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_ACTIVATE:
        // The focus comes back to the control that had it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Only a control of this window is remembered; with the focus elsewhere, the earlier
            // one stays.
            if (HWND current = GetFocus(); current && IsChild(window, current))
                focused = current;
        } else if (focused && IsWindowVisible(focused)) {
            // A control hidden in the meantime is passed over, as ShowState can hide Button4.
            SetFocus(focused);
        }
        return 0;
    case WM_SETCURSOR:
        // The system asks for a cursor at each mouse move. TRUE ends the matter, so neither the
        // class's arrow nor a control's own cursor replaces the hourglass.
        if (busy) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_SIZE:
        UpdateScrollBars();
        return 0;
    case WM_HSCROLL:
        Scroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_VSCROLL:
        Scroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        // The WM_SIZE from SetWindowPos has already updated the scroll bars, but with the old
        // `dpi`. Layout sets the new one, and the call after it works the bars out again.
        Layout(HIWORD(wParam));
        UpdateScrollBars();
        return 0;
    }
    case WM_DESTROY:
        // Posts the WM_QUIT that ends Run, whether the user closed the window or the destructor
        // did.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Form1::Command(int id, int notification, HWND control)
{
    // A control passes its handle along, so a command without one is from F3 or the editor's menu.
    if (id == OpenGameViewCommand && !control) {
        OpenGameView();
        return;
    }
    // An id below FirstComponentId wraps round to a huge index; the next test refuses it, as it
    // does an id whose handle is not that component's.
    const std::size_t index = std::size_t(id - FirstComponentId);
    if (id < FirstComponentId || index >= components.size() || control != components[index])
        return;
    const form::Component& component = Design().components[index];
    if (component.kind == form::ComponentKind::Memo) {
        if (notification == EN_CHANGE) {
            document->TextChanged();
            gameView->ScheduleRefresh();
        }
        return;
    }
    if (component.kind != form::ComponentKind::Button)
        return;
    switch (notification) {
    case BN_SETFOCUS: // the button with the focus is drawn as the default one; Enter presses it
        SendMessageW(control, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        break;
    case BN_KILLFOCUS:
        SendMessageW(control, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        break;
    case BN_CLICKED:
        // The click is matched by the component's name, and the bound member function is called on
        // the model.
        for (const form::ClickBinding& binding : form::Form1Clicks)
            if (binding.button == component.name)
                ((*model).*binding.handler)();
        break;
    }
}

std::optional<files::Path> Form1::ChooseFileToOpen()
{
    const std::optional<std::wstring> chosen = openDialog.Execute(window);
    // Cancelled, or nothing chosen: the caller gets nullopt instead of an empty path.
    if (!chosen)
        return std::nullopt;
    return Narrow(*chosen);
}

void Form1::OpenGameView()
{
    form::RunHandler([this] { gameView->Open(); }, [this](const std::string& text) { ShowError(text); });
}

void Form1::ShowError(const std::string& text)
{
    const std::wstring message = Widen(text);
    // When set, errorBox takes the message in place of the modal box, which would wait for the
    // user.
    if (errorBox)
        errorBox(message, title);
    else
        MessageBoxW(window, message.c_str(), title.c_str(), MB_ICONSTOP | MB_OK);
}

void Form1::Quit()
{
    // Ends Run's loop but leaves the window standing; the destructor takes it down.
    PostQuitMessage(0);
}

void Form1::ShowState(const form::FormState& state)
{
    HWND fileStatus = Component("Panel2");
    SetWindowTextW(fileStatus, Widen(state.fileStatus).c_str());
    SetPanelColour(fileStatus, state.fileStatusColour);
    // SW_SHOWNA shows the button without activating it, so the focus stays where it is.
    ShowWindow(Component("Button4"), state.saveVisible ? SW_SHOWNA : SW_HIDE);
    SetWindowTextW(Component("Panel3"), Widen(state.lineCount).c_str());
}

void Form1::ShowBusy(bool on)
{
    // `busy` holds the hourglass through WM_SETCURSOR, while SetCursor shows it at once, without
    // waiting for the mouse to move. Each true needs its false before the next true, or the
    // hourglass itself would be remembered as the cursor to put back.
    busy = on;
    if (on)
        cursorBeforeBusy = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    else
        SetCursor(cursorBeforeBusy ? cursorBeforeBusy : LoadCursorW(nullptr, IDC_ARROW));
}

} // namespace krlc::win32
