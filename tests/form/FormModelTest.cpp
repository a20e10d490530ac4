// The handlers on a stand-in window and a plain document: loads, refused
// loads, saves, failed saves, recoding passes and what each shows.
#include "form/FormModel.h"

#include "Cp1251Literal.h"
#include "TempFolder.h"
#include "files/SystemFile.h"
#include "files/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace krlc::form {
namespace {

using krlc::test::Cp1251;

// The editor as a text whose lines are those of files::LineCount.
class TextDocument final : public Document {
public:
    // Windows-1251 bytes with CR LF between lines, as the editor hands them over.
    std::string text;
    int replaced = 0; // whole new texts
    int edits = 0;    // AsOneEdit runs

    std::size_t LineCount() const override { return files::LineCount(text); }
    std::string ReadLine(std::size_t index) const override
    {
        const auto [start, end] = Line(index);
        return text.substr(start, end - start);
    }
    // Replaces only what lies between the breaks, so a line may change its length without
    // disturbing its neighbours.
    void WriteLine(std::size_t index, std::string_view line) override
    {
        EXPECT_TRUE(inEdit) << "a pass writes inside one edit";
        const auto [start, end] = Line(index);
        text.replace(start, end - start, line);
    }
    std::string JoinedText() const override { return text; }
    bool HoldsJoinedText(std::string_view other) const override { return text == other; }
    void ReplaceText(std::string newText) override
    {
        ++replaced;
        text = std::move(newText);
    }
    // The flag is cleared on a throw too, and the exception goes on to the handler; otherwise a
    // later write outside an edit would pass unnoticed.
    void AsOneEdit(const std::function<void()>& edit) override
    {
        ++edits;
        inEdit = true;
        try {
            edit();
        } catch (...) {
            inEdit = false;
            throw;
        }
        inEdit = false;
    }

private:
    // Returns the start and end offsets of a line, without its break. For "a\r\n\r\nb" and index 2
    // the start moves 0, 3, 5, and with no further break the end is the size, 6. The index must
    // name an existing line: past the last break, npos + 2 would wrap round to 1.
    std::pair<std::size_t, std::size_t> Line(std::size_t index) const
    {
        std::size_t start = 0;
        for (; index > 0; --index)
            start = text.find("\r\n", start) + 2;
        const std::size_t end = text.find("\r\n", start);
        return {start, end == std::string::npos ? text.size() : end};
    }

    bool inEdit = false;
};

// The window: answers the dialog from a queue, keeps every box and state.
class FakeWindow final : public FrontEnd {
public:
    // Functions rather than plain names, so that an answer can also throw from inside the dialog.
    // An empty queue means Cancel.
    std::deque<std::function<std::optional<files::Path>()>> answers;
    std::vector<std::string> errors;
    std::vector<FormState> shown;
    int quits = 0;
    int busySteps = 0;
    bool busy = false;

    std::optional<files::Path> ChooseFileToOpen() override
    {
        EXPECT_FALSE(busy) << "no wait cursor over the dialog";
        if (answers.empty())
            return std::nullopt;
        // Taken off the queue before it runs, so an answer that throws is used up as well and the
        // next click gets the next one.
        const auto answer = std::move(answers.front());
        answers.pop_front();
        return answer();
    }
    void ShowError(const std::string& text) override
    {
        EXPECT_FALSE(busy) << "the usual cursor over the error box";
        errors.push_back(text);
    }
    void Quit() override { ++quits; }
    void ShowState(const FormState& state) override { shown.push_back(state); }
    // Each call must change the state, so a doubled start or end fails the test. Adding the bool
    // counts only the switches to busy, which makes busySteps the number of busy periods.
    void ShowBusy(bool on) override
    {
        EXPECT_NE(on, busy);
        busy = on;
        busySteps += on;
    }
};

const FormState AtStart{"Файл не загружен!", Red, false, "Значение"};

// Members are built in the order of their declaration, so the window and the document must stand
// before the form that is constructed from them.
class FormModelTest : public files::test::TempFolder {
protected:
    TextDocument document;
    FakeWindow window;
    FormModel form{window, document};

    void Choose(const std::string& name)
    {
        // The name is captured by value because the answer runs later, when the handler opens the
        // dialog.
        window.answers.push_back([name] { return std::optional<files::Path>(name); });
    }

    void Load(const std::string& name)
    {
        Choose(name);
        form.Button3Click();
    }
};

TEST_F(FormModelTest, StartsAsDesigned)
{
    EXPECT_EQ(form.State(), AtStart);
    EXPECT_EQ(form.State().fileStatus, Form1Component("Panel2").text);
    EXPECT_EQ(form.LoadedFileName(), "");
}

TEST_F(FormModelTest, LoadShowsTheTextTheFileAndItsLineCount)
{
    // The breaks are mixed on purpose: a lone LF, then a lone CR followed by CR LF. Each becomes
    // one CR LF, so "\r\r\n" gives two breaks with an empty line between them, and the count is 4.
    const std::string source = Write("intro.txt", Cp1251("Привет, мир!\nДом 30\r\r\nHello"));
    Load(source);
    EXPECT_TRUE(window.errors.empty());
    EXPECT_EQ(document.text, Cp1251("Привет, мир!\r\nДом 30\r\n\r\nHello"));
    EXPECT_EQ(form.LoadedFileName(), source);
    const FormState loaded{"Файл есть", Lime, true, "4"};
    // One entry means that the window was told once, with status, colour and count together, not
    // in steps.
    EXPECT_EQ(window.shown, std::vector<FormState>{loaded});
    EXPECT_EQ(form.State(), loaded);
    EXPECT_EQ(window.busySteps, 1);
    EXPECT_FALSE(window.busy);
}

TEST_F(FormModelTest, SameTextAgainLeavesTheEditorAlone)
{
    const std::string source = Write("same.txt", "one\r\ntwo\r\n");
    Load(source);
    Load(source);
    // The second load finds equal text in the editor and must not hand it over again. The count is
    // still 2: the final break opens no third line.
    EXPECT_EQ(document.replaced, 1);
    EXPECT_EQ(window.shown.back().lineCount, "2");
}

TEST_F(FormModelTest, CancelledDialogChangesNothing)
{
    document.text = "typed by hand";
    form.Button3Click();
    EXPECT_TRUE(window.errors.empty());
    EXPECT_TRUE(window.shown.empty());
    // A cancelled dialog must not even start the wait cursor.
    EXPECT_EQ(window.busySteps, 0);
    EXPECT_EQ(document.text, "typed by hand");
    EXPECT_EQ(form.LoadedFileName(), "");
}

// A refused file after a good one: its message, and the editor, the panels
// and the save target as they were, so a save cannot put the earlier text
// under the refused name.
TEST_F(FormModelTest, RefusedLoadLeavesTheEarlierState)
{
    // The names are made inside the loop, after the good file is loaded, since some cases must
    // first create a directory or a large file.
    struct Case {
        const char* name;
        std::function<std::string()> make; // the refused name
        std::string message;                              // %s: its absolute name
    };
    const std::vector<Case> cases{
        {"missing", [this] { return Path("missing.txt"); },
         "Cannot open file \"%s\". No such file or directory."},
        {"in a missing folder", [this] { return Path("gone/intro.txt"); },
         "Cannot open file \"%s\". No such file or directory."},
        {"a directory", [this] {
             std::filesystem::create_directory(Path("folder"));
             return Path("folder");
         }, "Cannot open file \"%s\". Is a directory."},
        {"over the capacity", [this] {
             const std::string big = Write("big33.txt", "");
             // Growing the file by its size gives one byte more than the limit without writing
             // that much data.
             std::filesystem::resize_file(big, std::uintmax_t(files::MaxTextSize) + 1);
             return big;
         }, "Text exceeds memo capacity."},
    };
    const std::string sample = Write("sample.txt", "sample text");
    Load(sample);
    // Now the text differs from the loaded file, so a refused load that put the old file's text
    // back would show up as well.
    document.text = "edited";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.errors.clear();
        window.shown.clear();
        const std::string refused = c.make();
        Load(refused);
        std::string message = c.message;
        // The capacity message names no file, so it has no %s to replace.
        if (const std::size_t at = message.find("%s"); at != std::string::npos)
            message.replace(at, 2, refused);
        EXPECT_EQ(window.errors, std::vector<std::string>{message});
        EXPECT_TRUE(window.shown.empty());
        EXPECT_EQ(form.State(), (FormState{"Файл есть", Lime, true, "1"}));
        EXPECT_EQ(form.LoadedFileName(), sample);
        EXPECT_EQ(document.text, "edited");
    }
}

TEST_F(FormModelTest, SaveWritesBesideTheLoadedFile)
{
    const std::string source = Write("intro.txt", "Hello\nworld");
    Load(source);
    document.text = "Hello\r\nthere\r\n";
    form.Button4Click();
    // The second save meets an output that already exists and must replace it without an error.
    form.Button4Click(); // the same output again
    EXPECT_TRUE(window.errors.empty());
    EXPECT_EQ(Read(source + "2"), "Hello\r\nthere\r\n");
    EXPECT_EQ(Read(source), "Hello\nworld");
    // One load and two saves.
    EXPECT_EQ(window.busySteps, 3);
}

// A save that cannot be done: its message, and an earlier output and the
// source as they were, with no temporary file left.
TEST_F(FormModelTest, FailedSaveLeavesTheEarlierOutput)
{
    // Each case prepares its obstacle after the source has been loaded, because one of them
    // removes the folder with the source in it.
    struct Case {
        const char* name;
        std::function<void(const std::string& output)> prepare;
        std::string message; // %s: the output's absolute name
        bool underSizeLimit; // the write stops before its end: File too large
    };
    const std::vector<Case> cases{
        {"output is a directory", [](const std::string& output) { std::filesystem::create_directory(output); },
         "Cannot create file \"%s\". Is a directory.", false},
        {"folder removed", [](const std::string& output) {
             std::filesystem::remove_all(std::filesystem::path(output).parent_path());
         }, "Cannot create file \"%s\". No such file or directory.", false},
        {"file too large", [this](const std::string&) { Write("inner/intro.txt2", "earlier output"); },
         "Stream write error.", true},
    };
    // By default a write beyond RLIMIT_FSIZE raises SIGXFSZ, which ends the process. This call
    // must come first so that the write fails with an error the form can show.
    files::FailWritesBeyondSizeLimit();
    // Twice the 4096-byte limit set below, so the write gets part of the way and then fails.
    const std::string text(8192, 'a');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directory(Path("inner"));
        const std::string source = Write("inner/intro.txt", text);
        const std::string output = source + "2";
        Load(source);
        c.prepare(output);
        window.errors.clear();

        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // Only the soft limit goes down. The hard one stays, so the process may raise the soft
        // limit again after the click.
        small.rlim_cur = 4096;
        if (c.underSizeLimit)
            ::setrlimit(RLIMIT_FSIZE, &small);
        // The limit holds for this click alone; the test's own files are written before it or
        // after it is lifted.
        form.Button4Click();
        ::setrlimit(RLIMIT_FSIZE, &saved);

        std::string message = c.message;
        if (const std::size_t at = message.find("%s"); at != std::string::npos)
            message.replace(at, 2, output);
        EXPECT_EQ(window.errors, std::vector<std::string>{message});
        EXPECT_FALSE(window.busy);
        if (c.underSizeLimit) {
            EXPECT_EQ(Read(output), "earlier output");
            EXPECT_EQ(Read(source), text);
            // The source and the earlier output make two entries; a third would be a temporary
            // file left behind.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("inner")), {}), 2);
        }
        // Each case creates the folder anew. Where the case has already removed it, remove_all
        // finds nothing and does not throw.
        std::filesystem::remove_all(Path("inner"));
    }
}

// Both directions over every line, as one edit, the count shown before any
// line is read; typing-free: nothing but Panel3 changes.
TEST_F(FormModelTest, RecodingShowsTheCountAndRecodesEveryLine)
{
    document.text = Cp1251("Привет, мир!\r\n\r\nДом 30");
    form.Button2Click();
    // Letters go to Latin ones by a fixed mapping, "Дом" to "Enl", while punctuation, digits and
    // the empty line stay.
    EXPECT_EQ(document.text, "Mphber, lhp!\r\n\r\nEnl 30");
    EXPECT_EQ(window.shown, std::vector<FormState>({{"Файл не загружен!", Red, false, "3"}}));
    form.Button6Click();
    // The way back is not an exact inverse: the digits 3 and 0, untouched on the way out, now
    // become the letters З and О.
    EXPECT_EQ(document.text, Cp1251("Привет, мир!\r\n\r\nДом ЗО"));
    // One edit for each pass, however many lines it writes.
    EXPECT_EQ(document.edits, 2);
    EXPECT_EQ(window.busySteps, 2);
    EXPECT_TRUE(window.errors.empty());
    EXPECT_EQ(form.LoadedFileName(), "");

    document.text = "";
    form.Button6Click();
    // An empty text counts as 0 lines, not as one empty line.
    EXPECT_EQ(window.shown.back().lineCount, "0");
}

TEST_F(FormModelTest, EachButtonIsBoundToItsOwnHandler)
{
    for (const Component& component : Form1Design.components) {
        // A button needs exactly one entry in the table. Panels and the editor need none, so a
        // doubled or misplaced binding fails too.
        const auto bindings = std::count_if(std::begin(Form1Clicks), std::end(Form1Clicks),
                                            [&](const ClickBinding& binding) { return binding.button == component.name; });
        EXPECT_EQ(bindings, component.kind == ComponentKind::Button ? 1 : 0) << component.name;
    }

    // Calls the handler through the table's member pointer, so the steps below prove which handler
    // a button has, not only that it has one.
    const auto click = [this](std::string_view button) {
        for (const ClickBinding& binding : Form1Clicks)
            if (binding.button == button)
                (form.*binding.handler)();
    };
    Choose(Write("a.txt", Cp1251("Дом")));
    click("Button3");
    EXPECT_EQ(form.LoadedFileName(), Path("a.txt"));
    click("Button2");
    EXPECT_EQ(document.text, "Enl");
    click("Button6");
    EXPECT_EQ(document.text, Cp1251("Дом"));
    document.text = "saved";
    click("Button4");
    EXPECT_EQ(Read(Path("a.txt2")), "saved");
    click("Button1");
    EXPECT_EQ(window.quits, 1);
    EXPECT_TRUE(window.errors.empty());
}

TEST_F(FormModelTest, ExitAsksTheWindowToQuit)
{
    form.Button1Click();
    EXPECT_EQ(window.quits, 1);
    EXPECT_TRUE(window.errors.empty());
}

// Any failure that leaves a handler shows in the box; the state and the
// text stay.
TEST_F(FormModelTest, OtherFailuresShowInTheBox)
{
    document.text = "typed by hand";
    window.answers.push_back([]() -> std::optional<files::Path> { throw std::bad_alloc(); });
    form.Button3Click();
    // The second failure goes through the same form, which shows that the first one left it
    // usable. Its message gets the full stop that the box adds.
    window.answers.push_back([]() -> std::optional<files::Path> { throw std::runtime_error("Нет строки 7"); });
    form.Button3Click();
    EXPECT_EQ(window.errors, (std::vector<std::string>{"Out of memory.", "Нет строки 7."}));
    EXPECT_EQ(form.State(), AtStart);
    EXPECT_EQ(document.text, "typed by hand");
}

} // namespace
} // namespace krlc::form
