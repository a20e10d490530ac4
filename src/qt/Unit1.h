// The program's one window.
#pragma once

#include "recoding/RecodeLines.h"
#include "ui_Unit1.h"

#include <QString>
#include <QWidget>

class GameView;
class TOpenDialog;

// The full path of the file last loaded, whose text the editor holds; empty
// until a load succeeds. The save command writes to it with "2" appended.
extern QString LoadedFileName;

class TForm1 : public QWidget, public Ui::TForm1, private krlc::CountDisplay {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    TOpenDialog* OpenDialog1;
    // The editor's lines as the game shows them, a window of its own (F3).
    GameView* GameView1;

    void Button3Click(QObject* sender); // Открыть файл
    void Button1Click(QObject* sender); // Выход
    void Button4Click(QObject* sender); // Записать файл
    void Button2Click(QObject* sender); // КРЛЦ=>Латиница
    void Button6Click(QObject* sender); // Латиница=>КРЛЦ

private:
    using Handler = void (TForm1::*)(QObject*);
    void BindClick(QPushButton* button, Handler handler);

    void Recode(krlc::RecodeDirection direction);
    void ShowCount(const std::string& text) override;
};

extern TForm1* Form1;
