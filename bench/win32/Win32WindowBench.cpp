// krlc.exe's own cost beside the EDIT control's, in one run (under Wine or on
// Windows): the load, the recoding pass and the save of a text, each against
// one bare WM_SETTEXT of the same text into an EDIT control made as the
// window's memo is, and one keystroke in each. The control's speed differs a
// hundredfold between Wine and Windows, so the figures that matter are the
// ratios. Wall clock, repetitions interleaved, medians; painting included.
// Timed by hand: Debian has no MinGW build of Google Benchmark.
#include "Form1.h"

#include "FontBytes.h"
#include "form/EditorCodec.h"
#include "form/FormDesign.h"
#include "recoding/RecodeLines.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using krlc::win32::Form1;

struct Sample {
    const char* name;
    std::size_t lines;
    std::size_t width; // bytes of a line before its CR LF
};
// A dump of the game's strings is about 350 kB in 12,800 lines.
constexpr Sample Samples[] = {
    {"game-sized, 350 kB, 12,800 lines", 12'800, 25},
    {"10 MB, 200,000 lines", 200'000, 48},
};

// Russian-looking Windows-1251 text.
std::string MakeText(const Sample& sample)
{
    std::mt19937 random(7);
    std::string text;
    text.reserve(sample.lines * (sample.width + 2));
    for (std::size_t line = 0; line < sample.lines; ++line) {
        for (std::size_t i = 0; i < sample.width; ++i)
            text += (random() % 7 == 0) ? ' ' : char(0xC0 + random() % 64);
        text += "\r\n";
    }
    return text;
}

std::wstring Characters(std::string_view bytes)
{
    std::wstring text(bytes.size(), L'\0');
    krlc::form::BytesToText(bytes, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

// Every message already waiting, painting included, as the program's loop would.
void HandleWaiting()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Wall clock, and the process's own processor time: other work on the
// machine stretches the first, hardly the second. Painting is done partly
// by the X server (under Wine), so it counts in the wall clock alone.
struct Cost {
    double wall = 0;
    double processor = 0;
};

double ProcessorSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto seconds = [](FILETIME time) {
        return double(ULARGE_INTEGER{{time.dwLowDateTime, time.dwHighDateTime}}.QuadPart) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

template <typename Work>
Cost Measured(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = ProcessorSeconds();
    work();
    HandleWaiting();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            ProcessorSeconds() - processorStart};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// An EDIT control as the window's memo is made, at the memo's size, in a
// window of its own.
class BareEdit {
public:
    explicit BareEdit(HWND memo)
    {
        RECT place;
        GetWindowRect(memo, &place);
        frame = CreateWindowExW(0, L"STATIC", L"bare EDIT", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                place.right - place.left + 40, place.bottom - place.top + 60, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        edit = CreateWindowExW(GetWindowLongW(memo, GWL_EXSTYLE), L"EDIT", L"",
                               DWORD(GetWindowLongW(memo, GWL_STYLE)) | WS_VISIBLE, 0, 0,
                               place.right - place.left, place.bottom - place.top, frame, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        SendMessageW(edit, WM_SETFONT, SendMessageW(memo, WM_GETFONT, 0, 0), TRUE);
        SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
        HandleWaiting();
    }
    ~BareEdit() { DestroyWindow(frame); }
    HWND Edit() const { return edit; }

private:
    HWND frame = nullptr;
    HWND edit = nullptr;
};

// Keystrokes in the middle of the text, each handled before the next as a
// typist's are; the cost of one. The line is put back untimed. Twenty of
// them, as the processor time is counted in steps of 10 ms or so.
// `afterKey` is the rest of the program's work for a key.
Cost Keystroke(HWND edit, const std::function<void()>& afterKey = [] {})
{
    constexpr int Keys = 20;
    const LRESULT middleLine = SendMessageW(edit, EM_GETLINECOUNT, 0, 0) / 2;
    const LRESULT at = SendMessageW(edit, EM_LINEINDEX, middleLine, 0) + 3;
    SendMessageW(edit, EM_SETSEL, at, at);
    HandleWaiting();
    const Cost cost = Measured([&] {
        for (int key = 0; key < Keys; ++key) {
            SendMessageW(edit, WM_CHAR, L'ж', 1);
            HandleWaiting();
            afterKey();
        }
    });
    for (int key = 0; key < Keys; ++key)
        SendMessageW(edit, WM_CHAR, VK_BACK, 1);
    HandleWaiting();
    return {cost.wall / Keys, cost.processor / Keys};
}

// Medians over the repetitions, by what was measured.
struct Figures {
    std::map<std::string, std::vector<Cost>> costs;
    void Add(const std::string& what, Cost cost) { costs[what].push_back(cost); }
    Cost operator[](const std::string& what) const
    {
        std::vector<double> wall, processor;
        for (const Cost& cost : costs.at(what)) {
            wall.push_back(cost.wall);
            processor.push_back(cost.processor);
        }
        return {Median(wall), Median(processor)};
    }
};

Figures Measure(const Sample& sample, int repetitions, const fs::path& folder)
{
    const std::string text = MakeText(sample);
    const fs::path file = folder / L"текст.txt";
    std::ofstream(file, std::ios::binary) << text;
    const std::wstring characters = Characters(text);
    // What the recoding pass puts in: the bare control gets it over the same text.
    const std::wstring recoded =
        Characters(krlc::RecodeLine(krlc::RecodeDirection::CyrillicToLatin, text));

    Form1 form(GetModuleHandleW(nullptr), "C:\\krlc\\krlc.exe");
    form.SetChooser([&](const std::wstring&) { return std::optional<std::wstring>(file.wstring()); });
    form.SetErrorBox([](const std::wstring& message, const std::wstring&) {
        std::fwprintf(stderr, L"error box: %ls\n", message.c_str());
        std::exit(1);
    });
    form.Show(SW_SHOWNORMAL);
    HandleWaiting();
    const auto click = [&](const char* button) { SendMessageW(form.Component(button), BM_CLICK, 0, 0); };
    HWND memo = form.Component("Memo1");
    BareEdit bare(memo);

    Figures figures;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        SetWindowTextW(bare.Edit(), L"");
        HandleWaiting();
        figures.Add("bare WM_SETTEXT", Measured([&] { SetWindowTextW(bare.Edit(), characters.c_str()); }));
        figures.Add("bare WM_SETTEXT, recoded over it",
                    Measured([&] { SetWindowTextW(bare.Edit(), recoded.c_str()); }));
        figures.Add("bare keystroke", Keystroke(bare.Edit()));

        // Emptied as a user would: a multi-line EDIT control tells its
        // window of no WM_SETTEXT, so the window would not know.
        SendMessageW(memo, EM_SETSEL, 0, -1);
        SendMessageW(memo, WM_CLEAR, 0, 0);
        HandleWaiting();
        figures.Add("load", Measured([&] { click("Button3"); }));
        figures.Add("recoding pass", Measured([&] { click("Button2"); }));
        figures.Add("save", Measured([&] { click("Button4"); }));
        figures.Add("keystroke", Keystroke(memo));

        figures.Add("save after a keystroke", Measured([&] { click("Button4"); }));
    }

    // The game view open: after each key it reads and draws the lines
    // around the caret (at once here; the window waits for a timer of 10 ms).
    const fs::path font = folder / L"FONT.SYS";
    std::ofstream(font, std::ios::binary) << krlc::game::test::LetterAFont(127, [](unsigned) { return 5; }, false);
    // The view remembers its font: in a key of the benchmark's own, not the user's.
    HKEY settings = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\krlc-bench", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &settings,
                    nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, settings);
    krlc::win32::GameView& view = form.GameView1();
    view.FontDialog.SetChooser([&](const std::wstring&) { return std::optional<std::wstring>(font.wstring()); });
    SendMessageW(form.Window(), WM_COMMAND, MAKEWPARAM(Form1::OpenGameViewCommand, 0), 0);
    HandleWaiting();
    if (!view.HasFont()) {
        std::fprintf(stderr, "the game view did not open\n");
        std::exit(1);
    }
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        figures.Add("keystroke, game view open", Keystroke(memo, [&] {
                        view.RefreshNow();
                        HandleWaiting();
                    }));
        figures.Add("bare keystroke, again", Keystroke(bare.Edit()));
    }
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(settings);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\krlc-bench");
    std::error_code ignored;
    fs::remove(file.wstring() + L"2", ignored);
    return figures;
}

} // namespace

// win32_window_bench [REPETITIONS [SAMPLE]]: SAMPLE 1 or 2 runs that one alone.
int wmain(int argc, wchar_t** argv)
{
    const int repetitions = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
    const int only = argc > 2 ? _wtoi(argv[2]) : 0;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const fs::path folder = fs::temp_directory_path() / (L"krlc-bench-" + std::to_wstring(GetCurrentProcessId()));
    fs::create_directories(folder);

    std::printf("krlc.exe beside a bare EDIT control, median of %d interleaved repetitions, wall clock\n\n",
                repetitions);
    for (const Sample& sample : Samples) {
        if (only != 0 && &sample != &Samples[only - 1])
            continue;
        const Figures figures = Measure(sample, repetitions, folder);
        std::printf("%s\n  %-32s %11s %11s   %s\n", sample.name, "", "wall", "processor",
                    "krlc / the bare control (wall, processor)");
        const struct {
            const char* what;
            const char* against;
        } rows[] = {
            {"bare WM_SETTEXT", nullptr},
            {"bare WM_SETTEXT, recoded over it", nullptr},
            {"bare keystroke", nullptr},
            {"load", "bare WM_SETTEXT"},
            {"recoding pass", "bare WM_SETTEXT, recoded over it"},
            {"save", "bare WM_SETTEXT"},
            {"keystroke", "bare keystroke"},
            {"save after a keystroke", "bare WM_SETTEXT"},
            {"bare keystroke, again", nullptr},
            {"keystroke, game view open", "bare keystroke, again"},
        };
        for (const auto& row : rows) {
            const Cost cost = figures[row.what];
            std::printf("  %-32s %8.2f ms %8.2f ms", row.what, cost.wall * 1e3, cost.processor * 1e3);
            if (row.against) {
                const Cost against = figures[row.against];
                std::printf("   %.2f, %.2f x %s", cost.wall / against.wall, cost.processor / against.processor,
                            row.against);
            }
            std::printf("\n");
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
