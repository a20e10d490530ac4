#include "Unit1.h"

#include "BusyCursor.h"
#include "GameView.h"
#include "TApplication.h"
#include "TOpenDialog.h"
#include "FilePaths.h"
#include "files/TextFile.h"

#include <QColor>
#include <QPalette>

QString LoadedFileName;
TForm1* Form1 = nullptr;

namespace {

const QColor Lime(0, 255, 0);

void SetPanelColour(QWidget* panel, const QColor& colour)
{
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, colour);
    panel->setPalette(colours);
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), OpenDialog1(new TOpenDialog(this))
{
    setupUi(this);
    move(property("designedPosition").toPoint());
    GameView1 = new GameView(this, Memo1, &LinePieces::ContinuesLine);

    BindClick(Button3, &TForm1::Button3Click);
    BindClick(Button1, &TForm1::Button1Click);
    BindClick(Button4, &TForm1::Button4Click);
    BindClick(Button2, &TForm1::Button2Click);
    BindClick(Button6, &TForm1::Button6Click);

    Button1->setFocus();
}

void TForm1::BindClick(QPushButton* button, Handler handler)
{
    connect(button, &QPushButton::clicked, this, [this, button, handler] {
        TApplication::Instance()->Run([&] { (this->*handler)(button); });
    });
}

void TForm1::Button3Click(QObject*)
{
    // A cancelled dialog leaves everything as it is.
    if (!OpenDialog1->Execute())
        return;
    const BusyCursor busy;
    const QString chosen = OpenDialog1->FileName();
    Memo1->Lines.LoadFromFile(chosen);
    // Only now: after a refused file the editor still holds the earlier
    // file's text, and a save must not put it under the refused name.
    LoadedFileName = chosen;
    Panel2->setText(QStringLiteral("Файл есть"));
    SetPanelColour(Panel2, Lime);
    Button2->setVisible(true);
    Button4->setVisible(true);
    Button6->setVisible(true);
    Panel3->setText(QString::number(Memo1->Lines.LineCount()));
}

void TForm1::Button1Click(QObject*)
{
    TApplication::Instance()->Terminate();
}

void TForm1::Button4Click(QObject*)
{
    const BusyCursor busy;
    Memo1->Lines.SaveToFile(FromFilePath(krlc::files::OutputFileName(ToFilePath(LoadedFileName))));
}

void TForm1::Button2Click(QObject*)
{
    Recode(krlc::RecodeDirection::CyrillicToLatin);
}

void TForm1::Button6Click(QObject*)
{
    Recode(krlc::RecodeDirection::LatinToCyrillic);
}

void TForm1::Recode(krlc::RecodeDirection direction)
{
    const BusyCursor busy;
    const TMemo::View view = Memo1->SaveView();
    TMemoLines::Update update(Memo1->Lines); // on a failure the lines recoded so far stay recoded
    krlc::RecodeLines(direction, Memo1->Lines, *this);
    update.End();
    Memo1->RestoreView(view);
}

void TForm1::ShowCount(const std::string& text)
{
    Panel3->setText(QString::fromStdString(text));
}
