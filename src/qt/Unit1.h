// The program's one window: the form built from its design (form/FormDesign.h),
// each button bound to its handler in the model (form/FormModel.h), which
// asks this window for its dialog, its error box, the end and what to show.
#pragma once

#include "TMemo.h"
#include "form/FormModel.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <memory>

class GameView;
class TOpenDialog;

class TForm1 : public QWidget, private krlc::form::FrontEnd {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QPushButton* Button1;
    TMemo* Memo1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    TOpenDialog* OpenDialog1;
    QLabel* Panel1;
    QLabel* Panel2;
    QLabel* Panel3;
    QLabel* Panel4;
    QLabel* Panel5;
    QPushButton* Button6;
    QLabel* Panel6;
    // The editor's lines as the game shows them, a window of its own (F3).
    GameView* GameView1;

    void Button3Click(QObject* sender); // Открыть файл
    void Button1Click(QObject* sender); // Выход
    void Button4Click(QObject* sender); // Записать файл
    void Button2Click(QObject* sender); // КРЛЦ=>Латиница
    void Button6Click(QObject* sender); // Латиница=>КРЛЦ

    const krlc::form::FormModel& Model() const { return *model; }

private:
    void BuildForm();
    using Handler = void (krlc::form::FormModel::*)();
    void BindClick(QPushButton* button, Handler handler);

    std::optional<krlc::files::Path> ChooseFileToOpen() override;
    void ShowError(const std::string& text) override;
    void Quit() override;
    void ShowState(const krlc::form::FormState& state) override;
    void ShowBusy(bool busy) override;

    std::unique_ptr<krlc::form::FormModel> model; // made once the editor is
};

extern TForm1* Form1;
