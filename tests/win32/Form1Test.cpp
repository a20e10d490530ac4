// The window on Win32, driven by messages as Windows would: the form as
// designed, read back from its window handles; the buttons pressed with
// BM_CLICK; a load, the recoding passes and a save through a stand-in open
// dialog; the error box through a stand-in box; the game view against its
// model, its settings in a registry key of the test's own.
#include "Form1.h"
#include "Utf16.h"

#include "files/Failures.h"
#include "files/TextFile.h"
#include "form/EditorCodec.h"
#include "form/ErrorText.h"
#include "form/FormDesign.h"
#include "form/GameViewModel.h"
#include "FontBytes.h"
#include "recoding/RecodeLines.h"

#include <gtest/gtest.h>

#include <cderr.h>
#include <commctrl.h>

#include <chrono>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <thread>
#include <string>
#include <vector>

namespace krlc::win32 {
namespace {

namespace fs = std::filesystem;

int Scaled(HWND window, int pixels)
{
    HDC screen = GetDC(window);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(window, screen);
    return MulDiv(pixels, dpi, 96);
}

// The buffer has one character more for the terminator that Windows writes. The text is then cut
// to the count returned, which leaves the terminator out, so comparisons with literals work.
std::wstring TextOf(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    std::wstring text(std::size_t(length) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// WM_GETFONT gives no handle when a control was never given a font. The structure then stays
// zeroed, and the checks on face name and height fail instead of reading garbage.
LOGFONTW FontOf(HWND control)
{
    LOGFONTW font{};
    GetObjectW(HFONT(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

// The place is relative to the parent's client area, as the design states it. MapWindowPoints
// takes the rectangle as two points, hence the cast and the 2.
RECT PlaceOf(HWND control)
{
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// One byte becomes one character, so the buffer is sized by the bytes. The cast holds because
// wchar_t is 16 bits wide on Windows.
std::wstring Characters(std::string_view bytes)
{
    std::wstring text(bytes.size(), L'\0');
    form::BytesToText(bytes, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

// Every message already waiting, handled as the program's loop would.
void HandleWaiting(HWND window)
{
    MSG message;
    // The null window takes in messages for every window of this thread, the game view included.
    // WM_QUIT is removed and dropped here, so a test that wants to see it must look before calling
    // this.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        if (message.message != WM_QUIT && !Form1::HandleKeys(window, message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
}

struct ShownError {
    std::wstring text;
    std::wstring caption;
};

class Form1Test : public ::testing::Test {
protected:
    Form1Test() : form(GetModuleHandleW(nullptr), "C:\\Programs\\krlc.exe")
    {
        std::random_device random;
        // The random suffix keeps runs at the same time apart.
        folder = fs::temp_directory_path() / (L"krlc-win32-" + std::to_wstring(random()));
        fs::create_directories(folder);
        form.SetChooser([this](const std::wstring& preset) {
            presets.push_back(preset);
            return chosen;
        });
        form.SetErrorBox([this](const std::wstring& text, const std::wstring& caption) {
            errors.push_back({text, caption});
        });
        form.Show(SW_SHOWNORMAL);
        HandleWaiting(form.Window());
    }
    ~Form1Test() override
    {
        std::error_code ignored;
        // The overload with an error code is used because a destructor must not throw when a file
        // cannot be removed.
        fs::remove_all(folder, ignored);
    }

    HWND Component(std::string_view name) const { return form.Component(name); }

    void Click(std::string_view button)
    {
        // BM_CLICK is sent, so the button's handler has finished when the call returns. What the
        // handler posted is dealt with by the next line.
        SendMessageW(Component(button), BM_CLICK, 0, 0);
        HandleWaiting(form.Window());
    }

    fs::path Write(const std::wstring& name, const std::string& bytes) const
    {
        // Binary mode keeps the line breaks as given; text mode would turn each LF into CR LF. The
        // stream closes on return, before the form opens the file.
        std::ofstream file(folder / name, std::ios::binary);
        file << bytes;
        return folder / name;
    }

    // A missing file reads as an empty string, so a save that never happened shows up as a failed
    // comparison.
    static std::string Read(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    Form1 form;
    fs::path folder;
    // Empty means that the user cancelled the dialog.
    std::optional<std::wstring> chosen;
    // One entry for each time the dialog was asked for, holding the name it was preset to; its
    // size therefore counts the openings.
    std::vector<std::wstring> presets;
    std::vector<ShownError> errors;
};

TEST_F(Form1Test, WindowIsPlacedAsDesigned)
{
    const form::FormDesign& design = form::Form1Design;
    EXPECT_EQ(TextOf(form.Window()), Widen(design.caption));
    RECT outer;
    GetWindowRect(form.Window(), &outer);
    // The position is taken as designed, while the size below is scaled with the screen's
    // resolution.
    EXPECT_EQ(outer.left, design.position.x);
    EXPECT_EQ(outer.top, design.position.y);
    EXPECT_EQ(outer.right - outer.left, Scaled(form.Window(), design.outerSize.width));
    EXPECT_EQ(outer.bottom - outer.top, Scaled(form.Window(), design.outerSize.height));

    const LONG style = GetWindowLongW(form.Window(), GWL_STYLE);
    // Compared with the whole value and not just tested for non-zero, because WS_CAPTION is made
    // of two bits, one of which a plain border also sets.
    for (const LONG frame : {WS_THICKFRAME, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_CAPTION})
        EXPECT_EQ(style & frame, frame) << std::hex << frame;
    // A window class may name a system colour instead of a brush; Windows expects the colour's
    // index plus one.
    EXPECT_EQ(HBRUSH(GetClassLongPtrW(form.Window(), GCLP_HBRBACKGROUND)), HBRUSH(COLOR_BTNFACE + 1));
    EXPECT_EQ(GetFocus(), Component("Button1")) << "the focus starts on Выход";
}

TEST_F(Form1Test, EveryComponentIsWhereTheDesignPutsIt)
{
    for (const form::Component& component : form::Form1Design.components) {
        SCOPED_TRACE(std::string(component.name));
        HWND control = Component(component.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(GetParent(control), form.Window());
        const RECT place = PlaceOf(control);
        EXPECT_EQ(place.left, Scaled(control, component.place.left));
        EXPECT_EQ(place.top, Scaled(control, component.place.top));
        EXPECT_EQ(place.right - place.left, Scaled(control, component.place.width));
        EXPECT_EQ(place.bottom - place.top, Scaled(control, component.place.height));
        EXPECT_EQ(TextOf(control), Widen(component.text));
        // Windows calls a control visible only if its parents are too, so this relies on the
        // fixture having shown the form.
        EXPECT_EQ(bool(IsWindowVisible(control)), component.visible);
        EXPECT_EQ((GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) != 0,
                  component.tabOrder != form::NoTabStop);
        const LOGFONTW font = FontOf(control);
        EXPECT_EQ(std::wstring(font.lfFaceName), Widen(form::Form1Design.fontFamily));
        // A negative height asks for the height of the characters without the leading. 8 points at
        // 96 dpi are 8 * 96 / 72 = 10.67, so 11 pixels.
        EXPECT_EQ(font.lfHeight, -Scaled(control, 11)) << "8 points";
        EXPECT_EQ(font.lfCharSet, RUSSIAN_CHARSET);

        const LONG style = GetWindowLongW(control, GWL_STYLE);
        switch (component.kind) {
        case form::ComponentKind::Button:
            EXPECT_EQ(ClassOf(control), L"Button");
            break;
        case form::ComponentKind::Panel:
            EXPECT_EQ(ClassOf(control), L"KrlcPanel");
            break;
        case form::ComponentKind::Memo:
            EXPECT_EQ(ClassOf(control), L"Edit");
            EXPECT_TRUE(style & ES_MULTILINE);
            EXPECT_TRUE(style & ES_WANTRETURN);
            EXPECT_FALSE(style & (WS_HSCROLL | WS_VSCROLL)) << "no scroll bars";
            EXPECT_TRUE(style & ES_AUTOHSCROLL) << "no wrapping";
            EXPECT_TRUE(GetWindowLongW(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
            // The limit an edit control starts with is far lower and would stop the user typing in
            // a long file.
            EXPECT_GT(SendMessageW(control, EM_GETLIMITTEXT, 0, 0), 0x7FFF0000);
            break;
        }
    }
}

TEST_F(Form1Test, TabFollowsTheDesignedOrderSkippingHiddenButtons)
{
    // Built from the design's focus order without the hidden components, because GetNextDlgTabItem
    // passes over controls that are not visible.
    std::vector<const form::Component*> expected;
    for (const form::Component* component : form::Form1FocusOrder)
        if (component->visible)
            expected.push_back(component);

    HWND at = Component(expected.front()->name);
    // Runs one step past the last component. The remainder brings the index back to 0, which
    // checks that Tab goes round to the first.
    for (std::size_t i = 1; i <= expected.size(); ++i) {
        at = GetNextDlgTabItem(form.Window(), at, FALSE);
        EXPECT_EQ(at, Component(expected[i % expected.size()]->name)) << "after " << i << " tabs";
    }
    at = GetNextDlgTabItem(form.Window(), Component(expected.front()->name), TRUE);
    EXPECT_EQ(at, Component(expected.back()->name)) << "Shift+Tab from the first";
}

TEST_F(Form1Test, SmallerClientAreaScrollsTheComponents)
{
    HWND window = form.Window();
    const auto scrollBars = [window] { return GetWindowLongW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL); };
    // Measured from the form's client area, whose origin stays put while the controls move, so
    // scrolling shows as a change of place.
    const auto placeOf = [window](HWND control) {
        RECT place;
        GetWindowRect(control, &place);
        MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&place), 2);
        return place;
    };
    // Once both scroll bars are at their ends, this panel's corner must meet the corner of the
    // client area.
    HWND notice = Component("Panel6"); // the lowest, its right edge the rightmost
    const RECT designed = placeOf(notice);
    EXPECT_EQ(scrollBars(), 0) << "the designed size needs no scroll bars";

    SetWindowPos(window, nullptr, 0, 0, 300, 300, SWP_NOMOVE | SWP_NOZORDER);
    HandleWaiting(window);
    EXPECT_EQ(scrollBars(), WS_HSCROLL | WS_VSCROLL);
    SendMessageW(window, WM_VSCROLL, SB_BOTTOM, 0);
    // SB_BOTTOM has the same value as SB_RIGHT, so it also means the far end of a horizontal bar.
    SendMessageW(window, WM_HSCROLL, SB_BOTTOM, 0);
    RECT client;
    GetClientRect(window, &client);
    const RECT scrolled = placeOf(notice);
    EXPECT_EQ(scrolled.bottom, client.bottom);
    EXPECT_EQ(scrolled.right, client.right);
    // Scrolling may move a control but not resize it.
    EXPECT_EQ(scrolled.bottom - scrolled.top, designed.bottom - designed.top);

    const form::Size outer = form::Form1Design.outerSize;
    // The form is still scrolled to the far corner when it grows again. It must take that
    // scrolling back, or the components would stay shifted with no bar left to return them.
    SetWindowPos(window, nullptr, 0, 0, Scaled(window, outer.width), Scaled(window, outer.height),
                 SWP_NOMOVE | SWP_NOZORDER);
    HandleWaiting(window);
    EXPECT_EQ(scrollBars(), 0);
    const RECT back = placeOf(notice);
    EXPECT_EQ(back.left, designed.left);
    EXPECT_EQ(back.top, designed.top);
}

TEST_F(Form1Test, AnotherResolutionScalesTheLayoutFrom96Dpi)
{
    HWND window = form.Window();
    RECT suggested;
    GetWindowRect(window, &suggested);
    // 144 dpi is 3/2 of 96 dpi, so the suggested window grows by the same factor as the layout.
    suggested.right = suggested.left + MulDiv(suggested.right - suggested.left, 3, 2);
    suggested.bottom = suggested.top + MulDiv(suggested.bottom - suggested.top, 3, 2);
    // Windows passes the new resolution for both axes in the first parameter and a pointer to the
    // suggested window rectangle in the second.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), LPARAM(&suggested));
    HandleWaiting(window);
    for (const form::Component& component : form::Form1Design.components) {
        SCOPED_TRACE(std::string(component.name));
        HWND control = Component(component.name);
        const RECT place = PlaceOf(control);
        EXPECT_EQ(place.left, component.place.left * 3 / 2);
        EXPECT_EQ(place.top, component.place.top * 3 / 2);
        EXPECT_EQ(place.right - place.left, MulDiv(component.place.width, 3, 2));
        EXPECT_EQ(place.bottom - place.top, MulDiv(component.place.height, 3, 2));
        // 8 * 144 / 72 = 16. The font is worked out anew from its points; scaling the rounded 11
        // pixels would give 16.5.
        EXPECT_EQ(FontOf(control).lfHeight, -16) << "8 points at 144 dpi";
    }
}

TEST_F(Form1Test, RecodingKeepsTheCaretTheSelectionAndTheView)
{
    std::string text;
    // Two hundred lines are more than the memo can show, so there is something to scroll.
    for (int line = 0; line < 200; ++line)
        text += "\xcf\xf0\xe8\xe2\xe5\xf2 " + std::to_string(line) + "\r\n";
    chosen = Write(L"long.txt", text).wstring();
    Click("Button3");
    HWND memo = Component("Memo1");
    SendMessageW(memo, EM_SETSEL, 1000, 1010);
    SendMessageW(memo, EM_LINESCROLL, 0, 90);
    const LRESULT firstVisible = SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0);
    ASSERT_GT(firstVisible, 0);

    Click("Button2");
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(memo, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    // The positions can stay the same because recoding replaces each character by one other and
    // does not change the length of the text.
    EXPECT_EQ(start, 1000u);
    EXPECT_EQ(end, 1010u);
    EXPECT_EQ(SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0), firstVisible);
    EXPECT_EQ(TextOf(memo).substr(0, 8), L"Mphber 0");
}

// Keys as the message loop gets them from the keyboard.
void PressKey(HWND window, WPARAM key)
{
    // Posted, not sent, so that the keys pass through HandleKeys and TranslateMessage. The low
    // bits of the last parameter hold the repeat count 1, and the scan code starts at bit 16.
    const UINT scanCode = MapVirtualKeyW(UINT(key), MAPVK_VK_TO_VSC);
    PostMessageW(window, WM_KEYDOWN, key, LPARAM(1 | (scanCode << 16)));
    // Bits 30 and 31 say that the key was down before and is now being released.
    PostMessageW(window, WM_KEYUP, key, LPARAM(1 | (scanCode << 16) | (1u << 30) | (1u << 31)));
    // The key goes to a control, while HandleKeys wants the top-level window that owns it.
    HandleWaiting(GetAncestor(window, GA_ROOT));
}

TEST_F(Form1Test, EditorTakesEnterButTabMovesTheFocusOn)
{
    HWND memo = Component("Memo1");
    SetFocus(memo);
    PressKey(memo, VK_RETURN);
    EXPECT_EQ(TextOf(memo), L"\r\n");
    EXPECT_EQ(GetFocus(), memo);
    PressKey(memo, VK_TAB);
    EXPECT_EQ(TextOf(memo), L"\r\n") << "no tab character goes in";
    // The focus moves to the next control in the tab order because the loop takes the key before
    // the memo can insert it.
    EXPECT_EQ(GetFocus(), Component("Button2"));
}

TEST_F(Form1Test, EnterOrSpacePressesTheFocusedButton)
{
    for (const WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_SPACE)}) {
        SCOPED_TRACE(key);
        // Cleared for each key, so that the count of one belongs to this press alone. `chosen` is
        // unset, so the dialog counts as cancelled and nothing is loaded.
        presets.clear();
        SetFocus(Component("Button3"));
        PressKey(Component("Button3"), key);
        EXPECT_EQ(presets.size(), 1u) << "the open dialog was asked for";
    }
}

TEST_F(Form1Test, LoadRecodeAndSaveKeepEveryByte)
{
    // Every byte but zero, CR and LF, in lines joined by CR LF; the name Cyrillic.
    std::string text;
    // CR and LF are left out because they would add line breaks of their own. A break after every
    // 32nd value spreads the bytes over several lines.
    for (int byte = 1; byte < 256; ++byte) {
        if (byte == '\r' || byte == '\n')
            continue;
        text += char(byte);
        if (byte % 32 == 0)
            text += "\r\n";
    }
    text += "\r\nжук Жук\r\n";
    const std::string original = text;
    const fs::path file = Write(L"текст.txt", text);
    chosen = file.wstring();

    Click("Button3");
    ASSERT_TRUE(errors.empty()) << Narrow(errors.front().text);
    EXPECT_EQ(TextOf(Component("Memo1")), Characters(text));
    EXPECT_EQ(TextOf(Component("Panel2")), L"Файл есть");
    EXPECT_TRUE(IsWindowVisible(Component("Button4")));
    EXPECT_EQ(TextOf(Component("Panel3")), std::to_wstring(files::LineCount(text)));

    // The second pass works on the result of the first, so the order of the pairs matters: `text`
    // always holds what the memo should show by now.
    for (const auto& [button, direction] : {std::pair{"Button2", RecodeDirection::CyrillicToLatin},
                                             std::pair{"Button6", RecodeDirection::LatinToCyrillic}}) {
        SCOPED_TRACE(button);
        Click(button);
        std::string expected;
        for (std::size_t start = 0; start < text.size();) {
            // The last line may have no break, so the search result is limited to the end of the
            // text. Adding 2 then carries `start` past the end, which stops the loop.
            const std::size_t end = std::min(text.find("\r\n", start), text.size());
            expected += RecodeLine(direction, text.substr(start, end - start));
            if (end < text.size())
                expected += "\r\n";
            start = end + 2;
        }
        text = expected;
        EXPECT_EQ(TextOf(Component("Memo1")), Characters(text));
    }

    Click("Button4");
    ASSERT_TRUE(errors.empty()) << Narrow(errors.front().text);
    // Saving adds a 2 to the loaded name, so the file that was opened is left as it was.
    EXPECT_EQ(Read(folder / L"текст.txt2"), text);
    EXPECT_EQ(Read(file), original) << "the loaded file stays";
}

TEST_F(Form1Test, Utf8FileWithByteOrderMarkLoadsAsItsLetters)
{
    // Notepad's UTF-8: "Жук ő" and a line break, the mark first.
    const fs::path file = Write(L"notepad.txt", "\xEF\xBB\xBF\xD0\x96\xD1\x83\xD0\xBA \xC5\x91\n");
    chosen = file.wstring();
    Click("Button3");
    ASSERT_TRUE(errors.empty()) << Narrow(errors.front().text);
    // The mark is gone, the letter that Windows-1251 lacks has become a question mark, and the
    // lone LF has become the CR LF an edit control needs.
    EXPECT_EQ(TextOf(Component("Memo1")), L"Жук ?\r\n");
    Click("Button4");
    // Saved in Windows-1251, one byte a letter: C6, F3 and EA for the three Cyrillic ones, with no
    // mark in front.
    EXPECT_EQ(Read(folder / L"notepad.txt2"), "\xC6\xF3\xEA ?\r\n");
}

TEST_F(Form1Test, TheUsersEditsAreSaved)
{
    chosen = Write(L"a.txt", "one\r\ntwo").wstring();
    Click("Button3");
    HWND memo = Component("Memo1");
    // An empty selection at 3 puts the insertion right after "one", before the line break.
    SendMessageW(memo, EM_SETSEL, 3, 3);
    SendMessageW(memo, EM_REPLACESEL, TRUE, LPARAM(L" и ещё"));
    Click("Button4");
    // The inserted letters are stored as Windows-1251 bytes, and the last line, which had no
    // break, does not gain one.
    EXPECT_EQ(Read(folder / L"a.txt2"), "one \xE8 \xE5\xF9\xB8\r\ntwo");
}

TEST_F(Form1Test, OpenDialogIsPresetToTheLastConfirmedName)
{
    chosen = Write(L"a.txt", "a").wstring();
    Click("Button3");
    chosen.reset(); // cancelled: everything stays
    Click("Button3");
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0], L"");
    // The cancelled second opening was still offered the first name, so the preset comes from the
    // last confirmed choice.
    EXPECT_EQ(presets[1], (folder / L"a.txt").wstring());
    EXPECT_EQ(TextOf(Component("Memo1")), L"a");
}

// The system's dialog stood in for: a name longer than the buffer it is given
// is answered as Windows answers it, FALSE and the size needed in the first WORD.
TEST_F(Form1Test, OpenDialogGrowsItsBufferForALongName)
{
    // 300 letters are more than MAX_PATH, which is 260, so the first buffer cannot hold the name.
    const std::wstring longName = (folder / std::wstring(300, L'д')).wstring() + L".txt";
    std::vector<DWORD> offered;
    DWORD error = 0;
    // Without the chooser the form takes its real path through the system's dialog, whose two
    // calls are replaced next: the dialog itself and the question for its error code.
    form.SetChooser(nullptr);
    form.SetSystemDialog({[&](OPENFILENAMEW& dialog) {
                              offered.push_back(dialog.nMaxFile);
                              // nMaxFile counts the terminator too, so a buffer just as long as
                              // the name is still too small.
                              if (dialog.nMaxFile <= longName.size()) {
                                  dialog.lpstrFile[0] = wchar_t(longName.size() + 1);
                                  error = FNERR_BUFFERTOOSMALL;
                                  return FALSE;
                              }
                              // std::wstring::copy writes no terminator, so the next line adds it.
                              longName.copy(dialog.lpstrFile, longName.size());
                              dialog.lpstrFile[longName.size()] = L'\0';
                              return TRUE;
                          },
                          [&] { return error; }});
    Click("Button3");
    ASSERT_EQ(offered.size(), 2u) << "asked again with room for the name";
    EXPECT_EQ(offered[0], DWORD(MAX_PATH));
    EXPECT_GT(offered[1], longName.size());
    // The long name reached the load: it is missing, and the box names it.
    ASSERT_EQ(errors.size(), 1u);
    // The whole name must be in the box; one cut at the old buffer size would not match.
    EXPECT_NE(errors[0].text.find(std::wstring(300, L'д') + L".txt"), std::wstring::npos) << Narrow(errors[0].text);
}

TEST_F(Form1Test, OpenDialogsOtherFailuresShowInTheErrorBox)
{
    const std::pair<DWORD, std::wstring> cases[] = {
        {CDERR_DIALOGFAILURE, L"The open dialog failed: CDERR_DIALOGFAILURE (0xFFFF)"},
        {CDERR_MEMALLOCFAILURE, L"The open dialog failed: CDERR_MEMALLOCFAILURE (0x0009)"},
        {FNERR_INVALIDFILENAME, L"The open dialog failed: FNERR_INVALIDFILENAME (0x3002)"},
    };
    form.SetChooser(nullptr);
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(Narrow(text));
        errors.clear();
        // FALSE alone does not tell a failure from a cancel. The second function supplies the
        // extended error code, and a code other than 0 makes it a failure.
        form.SetSystemDialog({[](OPENFILENAMEW&) { return FALSE; }, [code = code] { return code; }});
        Click("Button3");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].text, text);
        EXPECT_EQ(errors[0].caption, L"krlc");
        EXPECT_EQ(TextOf(Component("Panel2")), L"Файл не загружен!");
    }
    // A cancelled dialog still says nothing.
    errors.clear();
    // A code of 0 after FALSE is how Windows reports that the user cancelled.
    form.SetSystemDialog({[](OPENFILENAMEW&) { return FALSE; }, [] { return DWORD(0); }});
    Click("Button3");
    EXPECT_TRUE(errors.empty());
}

TEST_F(Form1Test, FailureShowsInTheErrorBoxAndLeavesTheState)
{
    const fs::path missing = folder / L"нет.txt";
    chosen = missing.wstring();
    Click("Button3");
    ASSERT_EQ(errors.size(), 1u);
    std::string message;
    // The expected text comes from the same failing load, run directly, so the wording is not
    // repeated here. If that load did not throw, the message would stay empty and the comparison
    // below would fail.
    try {
        files::LoadText(Narrow(missing.wstring()));
    } catch (const std::exception& failure) {
        message = form::ErrorBoxText(form::FailureMessage(failure));
    }
    EXPECT_EQ(errors[0].text, Widen(message));
    EXPECT_EQ(errors[0].caption, L"krlc");
    EXPECT_EQ(TextOf(Component("Panel2")), L"Файл не загружен!");
    // Button4 saves, and it must not appear while there is no loaded file to save.
    EXPECT_FALSE(IsWindowVisible(Component("Button4")));
}

TEST_F(Form1Test, ExitEndsTheMessageLoop)
{
    // Sent directly and not through Click, whose HandleWaiting would take WM_QUIT off the queue
    // and drop it before the check below.
    SendMessageW(Component("Button1"), BM_CLICK, 0, 0);
    MSG message;
    EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Form1Test, EnteredCharactersTheDocumentLacksBecomeQuestionMarks)
{
    if (GetACP() == 1251)
        GTEST_SKIP() << "the control's own OEM conversion does it here";
    HWND memo = Component("Memo1");
    SetFocus(memo);
    // Windows-1251 has the first two characters but not the third, so only the third may turn into
    // a question mark.
    for (const wchar_t character : {L'ж', L'€', L'中'})
        SendMessageW(memo, WM_CHAR, character, 1);
    EXPECT_EQ(TextOf(memo), L"ж€?");
}

// make test-windows runs the window's tests a second time as on a Russian
// Windows. (What the control's OEM conversion makes of '€', which the OEM
// code page lacks, differs between Windows and Wine.)
TEST_F(Form1Test, OnACyrillicWindowsTheControlsOwnConversionKeepsTheLetters)
{
    // The reverse of the previous test's condition, so on a given system just one of the two runs.
    if (GetACP() != 1251)
        GTEST_SKIP() << "needs a Windows whose ANSI code page is Windows-1251";
    HWND memo = Component("Memo1");
    // With this style the control itself converts what is typed to the OEM code page and back.
    EXPECT_TRUE(GetWindowLongW(memo, GWL_STYLE) & ES_OEMCONVERT);
    SetFocus(memo);
    for (const wchar_t character : std::wstring(L"Съешь ещё ЁЖ 中"))
        SendMessageW(memo, WM_CHAR, character, 1);
    EXPECT_EQ(TextOf(memo), L"Съешь ещё ЁЖ ?");
}

// The game view's settings go to a key of the test's own: HKEY_CURRENT_USER
// is mapped there for the test, and the key goes with it.
class GameViewTest : public Form1Test {
protected:
    static constexpr const wchar_t* SettingsKey = L"Software\\krlc\\krlc\\GameView";

    GameViewTest()
    {
        // The name of the temporary folder is already unique, so the key is as well.
        testKey = L"Software\\krlc-tests\\" + folder.filename().wstring();
        RegCreateKeyExW(HKEY_CURRENT_USER, testKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root,
                        nullptr);
        // From here on HKEY_CURRENT_USER means the test's key for this process, for the form and
        // for Setting and Remember alike. The base class has shown the form by now, so settings
        // count only if they are read later, when the view opens.
        RegOverridePredefKey(HKEY_CURRENT_USER, root);
        form.GameView1().FontDialog.SetChooser([this](const std::wstring&) {
            ++asked;
            return fontChosen;
        });
    }
    ~GameViewTest() override
    {
        // The mapping has to go first. While it lasts, the path deleted below would be looked up
        // inside the test's own key and not found.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegCloseKey(root);
        RegDeleteTreeW(HKEY_CURRENT_USER, testKey.c_str());
        // RegDeleteKeyW fails on a key that still has subkeys, so a test running at the same time
        // keeps its own.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\krlc-tests"); // when no other test's key is left
    }

    GameView& View() { return form.GameView1(); }

    // Gives nothing when the value is missing, is not a string or does not fit 1024 characters,
    // terminator included.
    static std::optional<std::wstring> Setting(const wchar_t* name)
    {
        wchar_t value[1024] = {};
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, SettingsKey, name, RRF_RT_REG_SZ, nullptr, value, &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        return value;
    }
    static void Remember(const wchar_t* name, const std::wstring& value)
    {
        // Creates the key if it is not there yet. The size is in bytes and takes in the
        // terminator.
        RegSetKeyValueW(HKEY_CURRENT_USER, SettingsKey, name, REG_SZ, value.c_str(),
                        DWORD((value.size() + 1) * sizeof(wchar_t)));
    }

    static std::string FontBytes() { return game::test::DistinctGlyphsFont(); }

    // The editor's text, the caret at the start of `line`.
    void SetText(const std::string& cp1251, int line)
    {
        HWND memo = Component("Memo1");
        SetWindowTextW(memo, Characters(cp1251).c_str());
        MoveCaretTo(line);
    }
    void MoveCaretTo(int line)
    {
        HWND memo = Component("Memo1");
        // Turns the line number into the position of its first character. Equal ends make an empty
        // selection, which is just the caret.
        const LRESULT at = SendMessageW(memo, EM_LINEINDEX, WPARAM(line), 0);
        SendMessageW(memo, EM_SETSEL, WPARAM(at), LPARAM(at));
    }

    // What the model draws of these editor lines, `caret` the caret's.
    static form::GameViewDrawing Expected(const std::vector<std::string>& lines, std::size_t caret,
                                          game::TextArea area, bool endsText = true)
    {
        // A new model for each call, so nothing from an earlier drawing can carry over. The tests
        // thus check that the window hands the right lines, font and area to the model, not what
        // the picture itself should look like.
        form::GameViewModel model;
        model.SetFont(*game::ReadGameFont(FontBytes()).font);
        model.SetArea(area);
        form::CaretLines read;
        for (const std::string& line : lines)
            read.lines.push_back({line, false});
        read.caret = caret;
        read.endsText = endsText;
        model.SetLines(std::move(read));
        return *model.Draw();
    }

    void ExpectShown(const form::GameViewDrawing& expected)
    {
        const form::GameViewDrawing& shown = View().Drawing();
        EXPECT_EQ(shown.width, expected.width);
        EXPECT_EQ(shown.height, expected.height);
        // Compared inside EXPECT_TRUE so that a failure does not print every pixel value.
        EXPECT_TRUE(shown.rgb == expected.rgb);
        EXPECT_EQ(shown.caretTop, expected.caretTop);
        EXPECT_EQ(shown.caretBottom, expected.caretBottom);
        EXPECT_EQ(shown.widthOver, expected.widthOver);
        EXPECT_EQ(View().WidthText(), Widen(expected.widthText));
    }

    // Handles messages until `done` or a second has gone.
    bool WaitFor(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        // Sleeps a little between rounds, so that refreshes which come later get their turn
        // without the loop spinning. The condition is asked once more at the end, in case the last
        // round met it.
        while (!done() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            HandleWaiting(form.Window());
        }
        return done();
    }

    std::wstring testKey;
    HKEY root = nullptr;
    std::optional<std::wstring> fontChosen;
    int asked = 0;
};

// The pixels the picture window paints in a row, as far as its client area goes.
std::vector<COLORREF> PaintedRow(HWND picture, int y)
{
    RECT client;
    GetClientRect(picture, &client);
    HDC screen = GetDC(picture);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context on purpose: a new memory context holds a monochrome bitmap,
    // and one compatible with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(picture, screen);
    HGDIOBJ before = SelectObject(dc, bitmap);
    // Asks the window to paint into the bitmap, so other windows lying over it on the screen make
    // no difference.
    SendMessageW(picture, WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT);
    std::vector<COLORREF> row;
    for (int x = 0; x < client.right; ++x)
        row.push_back(GetPixel(dc, x, y));
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, before);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return row;
}

TEST_F(GameViewTest, F3AsksForTheFontAndShowsWhatTheModelDrawsOfTheCaretsLine)
{
    const std::vector<std::string> lines = {"one", "\xc4\xe2\xe0 two", "three", "four four four four", "five",
                                            "six"};
    std::string text;
    // The address tells the last line from the others, so no break follows it and the text gets no
    // empty line at its end.
    for (const std::string& line : lines)
        text += line + (&line == &lines.back() ? "" : "\r\n");
    SetText(text, 1);
    fontChosen = Write(L"шрифт.sys", FontBytes()).wstring();
    HWND memo = Component("Memo1");
    SetFocus(memo);
    PressKey(memo, VK_F3);

    HWND view = View().Window();
    ASSERT_TRUE(IsWindowVisible(view));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(GetFocus(), memo) << "the editor keeps the keyboard";
    // Being owned by the main window keeps the view above it.
    EXPECT_EQ(GetWindow(view, GW_OWNER), form.Window());
    EXPECT_EQ(TextOf(view), L"krlc");
    RECT main;
    RECT beside;
    GetWindowRect(form.Window(), &main);
    GetWindowRect(view, &beside);
    // Beside the main window where the monitor's work area has room, else
    // moved in from its right edge; never beyond it.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(form.Window(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    EXPECT_TRUE(beside.left >= main.right || beside.right <= main.left || beside.right == work.right)
        << beside.left << ".." << beside.right << " beside " << main.left << ".." << main.right;
    EXPECT_GE(beside.left, work.left);
    EXPECT_LE(beside.right, work.right);
    EXPECT_LE(beside.bottom, work.bottom);
    EXPECT_EQ(beside.top, main.top);
    EXPECT_EQ(Setting(L"font"), *fontChosen);

    const form::GameViewDrawing first = Expected({lines[0], lines[1], lines[2], lines[3]}, 1, View().Area());
    ExpectShown(first);
    // The caret's row as painted: the bar, then the picture's own pixels.
    const int y = (first.caretTop + first.caretBottom) / 2;
    const std::vector<COLORREF> painted = PaintedRow(View().PictureWindow(), y);
    ASSERT_GT(painted.size(), std::size_t(form::PictureGutter + 100));
    EXPECT_EQ(painted[0], GetSysColor(COLOR_HIGHLIGHT));
    // Stops at the edge of the client area, since the picture may be wider than the window.
    // Picture column x is painted at PictureGutter + x.
    for (int x = 0; x < first.width && std::size_t(form::PictureGutter + x) < painted.size(); ++x) {
        // The pixels lie row by row with three bytes each, so pixel x of row y starts at (y *
        // width + x) * 3.
        const std::uint8_t* rgb = &first.rgb[(std::size_t(y) * std::size_t(first.width) + std::size_t(x)) * 3];
        ASSERT_EQ(painted[std::size_t(form::PictureGutter + x)], RGB(rgb[0], rgb[1], rgb[2])) << "x " << x;
    }

    // The view follows the caret once the messages of the move are handled.
    MoveCaretTo(4);
    // With the caret on the fifth of six lines, two lines come before it but only one after, so
    // the caret's index is now 2.
    const form::GameViewDrawing moved = Expected({lines[2], lines[3], lines[4], lines[5]}, 2, View().Area());
    // The move only leads to a refresh through later messages, so the test waits for the new width
    // text before comparing the rest.
    ASSERT_TRUE(WaitFor([&] { return View().WidthText() == Widen(moved.widthText); }));
    ExpectShown(moved);

    // Closing hides it; F3 shows it again without asking.
    SendMessageW(view, WM_CLOSE, 0, 0);
    // The window is hidden and not destroyed, so it keeps its font and the next F3 has no reason
    // to ask.
    EXPECT_TRUE(IsWindow(view));
    EXPECT_FALSE(IsWindowVisible(view));
    PressKey(memo, VK_F3);
    EXPECT_TRUE(IsWindowVisible(view));
    EXPECT_EQ(asked, 1);
}

TEST_F(GameViewTest, TheAreaIsRememberedAndTheWidthOverItsLimitIsRed)
{
    const std::string line = std::string(40, 'W'); // 40 glyphs of 3 + 'W' % 4 = 6 pixels, over 160
    SetText(line, 0);
    fontChosen = Write(L"FONT.SYS", FontBytes()).wstring();
    SendMessageW(form.Window(), WM_COMMAND, MAKEWPARAM(Form1::OpenGameViewCommand, 0), 0); // the menu's item
    ASSERT_TRUE(IsWindowVisible(View().Window()));

    HWND box = View().AreaBox();
    for (std::size_t index = 0; index < form::AreaChoices.size(); ++index) {
        const form::AreaChoice& choice = form::AreaChoices[index];
        SCOPED_TRACE(Narrow(Widen(choice.label)));
        SendMessageW(box, CB_SETCURSEL, index, 0);
        // CB_SETCURSEL does not notify the parent, so the message that a user's choice would cause
        // is sent by hand.
        SendMessageW(View().Window(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), CBN_SELCHANGE), LPARAM(box));
        EXPECT_EQ(View().Area(), choice.area);
        EXPECT_EQ(Setting(L"area"), Widen(game::NameOf(choice.area)));
        const form::GameViewDrawing expected = Expected({line}, 0, choice.area);
        ExpectShown(expected);

        HDC dc = GetDC(View().WidthLabel());
        // This is how Windows asks a parent to colour a label before it is drawn. The colour set
        // on the context is the result wanted here.
        SendMessageW(View().Window(), WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(View().WidthLabel()));
        const game::Rgb over = form::WidthOverColour;
        // Checked both ways: the warning colour must be there when the line is too wide and must
        // be absent when it fits.
        EXPECT_EQ(GetTextColor(dc) == RGB(over.r, over.g, over.b), expected.widthOver);
        ReleaseDC(View().WidthLabel(), dc);
    }
    // Makes sure that the loop met at least one area where the line is too wide; otherwise the red
    // label might never have been tried.
    EXPECT_TRUE(Expected({line}, 0, game::TextArea::Conversation).widthOver);
}

TEST_F(GameViewTest, TheCaretsLineAndItsNeighboursAreFoundAnywhereInTheText)
{
    // one CR LF two CR LF (empty) CR LF four CR LF (the empty line after the last break)
    SetText("one\r\ntwo\r\n\r\nfour\r\n", 0);
    fontChosen = Write(L"FONT.SYS", FontBytes()).wstring();
    PressKey(Component("Memo1"), VK_F3);
    ASSERT_TRUE(View().HasFont());
    // Character positions: "one" starts at 0, "two" at 5, the empty line at 10, "four" at 12, and
    // the empty line after the last break at 18. Caret 14 is thus inside "four", whose two lines
    // before are "two" and the empty one, so it has index 2.
    const struct {
        DWORD caret;
        std::vector<std::string> lines;
        std::size_t caretLine;
        bool endsText;
    } cases[] = {
        {0, {"one", "two", ""}, 0, false},
        {7, {"one", "two", "", "four"}, 1, false},
        {10, {"one", "two", "", "four", ""}, 2, true},
        {14, {"two", "", "four", ""}, 2, true},
        {18, {"", "four", ""}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caret);
        SendMessageW(Component("Memo1"), EM_SETSEL, c.caret, c.caret);
        // Refreshes at once, so this test does not depend on messages or timing.
        View().RefreshNow();
        ExpectShown(Expected(c.lines, c.caretLine, View().Area(), c.endsText));
    }
}

TEST_F(GameViewTest, RememberedFontAndAreaAreReadBackOnOpening)
{
    const fs::path font = Write(L"шрифт игры.sys", FontBytes());
    // Both values must be written before F3, because the view reads them as it opens.
    Remember(L"font", font.wstring());
    Remember(L"area", L"conversation");
    SetText("Hello", 0);
    PressKey(Component("Memo1"), VK_F3);

    EXPECT_EQ(asked, 0);
    ASSERT_TRUE(View().HasFont());
    EXPECT_EQ(View().Area(), game::TextArea::Conversation);
    // The box must show the remembered area as well; the view's own value alone would leave the
    // user looking at the wrong choice.
    EXPECT_EQ(SendMessageW(View().AreaBox(), CB_GETCURSEL, 0, 0), 1);
    ExpectShown(Expected({"Hello"}, 0, game::TextArea::Conversation));
}

TEST_F(GameViewTest, FontThatCannotBeReadGivesTheErrorBoxAndNoFont)
{
    // Cuts the font to 12 + 21 - 1 = 32 bytes, so that it ends too early to be read.
    const std::string bad = FontBytes().substr(0, 12 + 7 * 3 - 1);
    const fs::path badFile = Write(L"плохой.sys", bad);
    // Loads the same file directly to get the expected words. If it did load, the empty string
    // returned would not match the box.
    const auto expectedError = [&] {
        try {
            form::LoadGameFontFile(Narrow(badFile.wstring()));
        } catch (const std::exception& failure) {
            return Widen(form::ErrorBoxText(form::FailureMessage(failure)));
        }
        return std::wstring();
    };
    SetText("Hello", 0);

    // Remembered: reported, forgotten, and the view stays closed.
    Remember(L"font", badFile.wstring());
    PressKey(Component("Memo1"), VK_F3);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, expectedError());
    EXPECT_EQ(errors[0].caption, L"krlc");
    EXPECT_FALSE(IsWindowVisible(View().Window()));
    EXPECT_FALSE(View().HasFont());
    // The failed font is taken out of the settings; if it stayed, each F3 would fail on it again
    // and never reach the dialog.
    EXPECT_EQ(Setting(L"font"), std::nullopt);

    // So the next F3 asks; chosen there: reported, nothing remembered.
    fontChosen = badFile.wstring();
    PressKey(Component("Memo1"), VK_F3);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].text, expectedError());
    EXPECT_FALSE(IsWindowVisible(View().Window()));
    // A font is remembered only after it has been read, not when it is chosen.
    EXPECT_EQ(Setting(L"font"), std::nullopt);

    // A good one then draws; a bad one chosen with "Шрифт…" keeps it.
    fontChosen = Write(L"FONT.SYS", FontBytes()).wstring();
    PressKey(Component("Memo1"), VK_F3);
    EXPECT_EQ(errors.size(), 2u);
    fontChosen = badFile.wstring();
    // Unlike the cases above there is a working font by now, and a failed choice must leave both
    // it and the picture in place.
    SendMessageW(View().FontButton(), BM_CLICK, 0, 0);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[2].text, expectedError());
    EXPECT_TRUE(View().HasFont());
    ExpectShown(Expected({"Hello"}, 0, View().Area()));
}

TEST_F(GameViewTest, TheFontDialogAsksForTheGameFontWhereTheLastOneWas)
{
    // Neither the folder nor the file exists, so the first F3 fails to load and reports it.
    const std::wstring gone = (folder / L"ШРИФТЫ" / L"FONT5X6P.SYS").wstring();
    Remember(L"font", gone);
    PressKey(Component("Memo1"), VK_F3);
    ASSERT_EQ(errors.size(), 1u); // the remembered font is gone

    std::wstring title, filter, preset;
    View().FontDialog.SetChooser(nullptr);
    View().FontDialog.SetSystemDialog({[&](OPENFILENAMEW& dialog) {
                                           title = dialog.lpstrTitle ? dialog.lpstrTitle : L"";
                                           // The filter is a row of strings, each ended by a 0
                                           // character, with an empty one as the end mark. They
                                           // are joined with bars so that one comparison covers
                                           // the labels and the patterns.
                                           for (const wchar_t* at = dialog.lpstrFilter; at && *at;
                                                at += std::wcslen(at) + 1)
                                               filter += std::wstring(at) + L"|";
                                           // The dialog starts from the missing file's name, so
                                           // the user begins where the font used to be, although
                                           // loading it has just failed.
                                           preset = dialog.lpstrFile;
                                           EXPECT_EQ(dialog.nFilterIndex, 1u);
                                           return FALSE;
                                       },
                                       [] { return DWORD(0); }});
    PressKey(Component("Memo1"), VK_F3);
    EXPECT_EQ(title, L"Шрифт игры");
    EXPECT_EQ(filter, L"Шрифты игры (*.SYS)|*.SYS|Все файлы (*.*)|*.*|");
    EXPECT_EQ(preset, gone);
    // Cancelling with no font loaded leaves the view closed.
    EXPECT_FALSE(IsWindowVisible(View().Window()));
}

TEST_F(GameViewTest, TheEditorsMenuIsAnEditFieldsInRussianWithTheViewsItem)
{
    HWND memo = Component("Memo1");
    const auto items = [&] {
        std::vector<std::wstring> shown;
        // Each call builds a new menu from the memo's present state, so it is called again after
        // the selection changes, and the caller destroys the menu.
        HMENU menu = Form1::MemoMenu(memo);
        for (int index = 0; index < GetMenuItemCount(menu); ++index) {
            wchar_t text[64] = {};
            GetMenuStringW(menu, UINT(index), text, 64, MF_BYPOSITION);
            const UINT state = GetMenuState(menu, UINT(index), MF_BYPOSITION);
            // A star marks an item that can be used and a dash stands for a separator, so one list
            // checks the order, the words and the state.
            shown.push_back(state & MF_SEPARATOR ? L"-" : text + std::wstring(state & MF_GRAYED ? L"" : L"*"));
        }
        DestroyMenu(menu);
        return shown;
    };
    SetText("abc", 0);
    SendMessageW(memo, EM_SETSEL, 0, 0);
    // An empty clipboard is what greys out the paste item. Opening can fail while another program
    // holds the clipboard, hence the condition.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    EXPECT_EQ(items(), (std::vector<std::wstring>{L"&Отменить", L"-", L"&Вырезать", L"&Копировать", L"Вст&авить",
                                                  L"&Удалить", L"-", L"Выделить в&сё*", L"-", L"Как в игре…*"}));
    // The range 0 to -1 selects the whole text, which should enable cut, copy and delete, at
    // indexes 2, 3 and 5.
    SendMessageW(memo, EM_SETSEL, 0, -1);
    const std::vector<std::wstring> selected = items();
    EXPECT_EQ(selected[2], L"&Вырезать*");
    EXPECT_EQ(selected[3], L"&Копировать*");
    EXPECT_EQ(selected[5], L"&Удалить*");
}

} // namespace
} // namespace krlc::win32
