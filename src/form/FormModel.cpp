#include "form/FormModel.h"

#include "files/TextFile.h"
#include "form/ErrorText.h"

#include <utility>

namespace krlc::form {
namespace {

constexpr std::string_view FileLoaded = "Файл есть";

// The wait cursor for a scope, off again also when a failure leaves it.
class Busy {
public:
    explicit Busy(FrontEnd& frontEnd) : frontEnd(frontEnd) { frontEnd.ShowBusy(true); }
    ~Busy() { frontEnd.ShowBusy(false); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    FrontEnd& frontEnd;
};

} // namespace

FormModel::FormModel(FrontEnd& frontEnd, Document& document)
    : frontEnd(frontEnd),
      document(document),
      state{std::string(Form1Component("Panel2").text), *Form1Component("Panel2").colour,
            Form1Component("Button4").visible, std::string(Form1Component("Panel3").text)}
{
}

void FormModel::Run(const std::function<void()>& handler)
{
    RunHandler(handler, [this](const std::string& text) { frontEnd.ShowError(text); });
}

void FormModel::Button3Click()
{
    Run([this] {
        // A cancelled dialog leaves everything as it is.
        const std::optional<files::Path> chosen = frontEnd.ChooseFileToOpen();
        if (!chosen)
            return;
        const Busy busy(frontEnd);
        std::string text = files::LoadText(*chosen);
        // The same text again leaves the editor untouched, caret and all.
        if (!document.HoldsJoinedText(text))
            document.ReplaceText(std::move(text));
        // Only now: after a refused file the editor still holds the earlier
        // file's text, and a save must not put it under the refused name.
        loadedFileName = *chosen;
        state.fileStatus = FileLoaded;
        state.fileStatusColour = Lime;
        state.saveVisible = true;
        state.lineCount = std::to_string(document.LineCount());
        frontEnd.ShowState(state);
    });
}

void FormModel::Button1Click()
{
    Run([this] { frontEnd.Quit(); });
}

void FormModel::Button4Click()
{
    Run([this] {
        const Busy busy(frontEnd);
        files::SaveText(files::OutputFileName(loadedFileName), document.JoinedText());
    });
}

void FormModel::Button2Click()
{
    Recode(RecodeDirection::CyrillicToLatin);
}

void FormModel::Button6Click()
{
    Recode(RecodeDirection::LatinToCyrillic);
}

void FormModel::Recode(RecodeDirection direction)
{
    Run([this, direction] {
        const Busy busy(frontEnd);
        // On a failure the lines recoded so far stay recoded.
        document.AsOneEdit([this, direction] { RecodeLines(direction, document, *this); });
    });
}

void FormModel::ShowCount(const std::string& text)
{
    state.lineCount = text;
    frontEnd.ShowState(state);
}

} // namespace krlc::form
