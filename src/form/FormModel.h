// The main window's behaviour without a toolkit: the state its handlers keep
// and what each button does. A window front end builds the form from
// Form1Design, gives its editor as the Document, binds each button to its
// handler here and does what the handlers ask of it through FrontEnd.
#pragma once

#include "files/SystemFile.h"
#include "form/Document.h"
#include "form/FormDesign.h"
#include "recoding/RecodeLines.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace krlc::form {

// What the handlers change of the form; the rest stays as designed.
struct FormState {
    std::string fileStatus;  // Panel2's text
    Colour fileStatusColour; // Panel2's colour
    bool saveVisible;        // whether Button4 ("Записать файл") shows
    std::string lineCount;   // Panel3's text

    friend bool operator==(const FormState&, const FormState&) = default;
};

// What the handlers ask of the window.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // The open dialog, preset to the name last confirmed in it: the name the
    // user confirmed, or nothing when the dialog was cancelled.
    virtual std::optional<files::Path> ChooseFileToOpen() = 0;
    // The modal error box: `text` as it is, the application's title as its
    // caption, one OK button and the stop icon.
    virtual void ShowError(const std::string& text) = 0;
    // Ends the program once the events already waiting are handled.
    virtual void Quit() = 0;
    // Panel2, Button4 and Panel3 as the state says.
    virtual void ShowState(const FormState& state) = 0;
    // The wait cursor, on while a step that can take a while runs (a load, a
    // recoding pass, a save) and off again before an error box shows.
    virtual void ShowBusy(bool busy) = 0;
};

class FormModel : private CountDisplay {
public:
    // Both outlive the model.
    FormModel(FrontEnd& frontEnd, Document& document);

    // Each runs to its end; a failure ends it at the failing step and shows
    // in the error box, leaving what was done before it.
    void Button3Click(); // Открыть файл
    void Button1Click(); // Выход
    void Button4Click(); // Записать файл
    void Button2Click(); // КРЛЦ=>Латиница
    void Button6Click(); // Латиница=>КРЛЦ

    // The full path of the file last loaded, whose text the editor holds;
    // empty until a load succeeds. A save writes to it with "2" appended.
    const files::Path& LoadedFileName() const { return loadedFileName; }
    const FormState& State() const { return state; }

private:
    void Run(const std::function<void()>& handler);
    void Recode(RecodeDirection direction);
    void ShowCount(const std::string& text) override;

    FrontEnd& frontEnd;
    Document& document;
    files::Path loadedFileName;
    FormState state;
};

// Which button of Form1Design runs which handler; every window binds its
// buttons' clicks by this list.
struct ClickBinding {
    std::string_view button;
    void (FormModel::*handler)();
};

inline constexpr ClickBinding Form1Clicks[] = {
    {"Button3", &FormModel::Button3Click},
    {"Button1", &FormModel::Button1Click},
    {"Button4", &FormModel::Button4Click},
    {"Button2", &FormModel::Button2Click},
    {"Button6", &FormModel::Button6Click},
};

} // namespace krlc::form
