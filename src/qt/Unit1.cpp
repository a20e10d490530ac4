#include "Unit1.h"

#include "FilePaths.h"
#include "GameView.h"
#include "TApplication.h"
#include "TMemo.h"
#include "TOpenDialog.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace form = krlc::form;

TForm1* Form1 = nullptr;

namespace {

QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

void SetPanelColour(QWidget* panel, form::Colour colour)
{
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, QColor(colour.red, colour.green, colour.blue));
    panel->setPalette(colours);
}

// A component as its kind looks here; the rest of the design is the same for all.
QWidget* MakeComponent(const form::Component& component, QWidget* client)
{
    QWidget* widget = nullptr;
    switch (component.kind) {
    case form::ComponentKind::Button: {
        auto* button = new QPushButton(Text(component.text), client);
        button->setAutoDefault(true);
        widget = button;
        break;
    }
    case form::ComponentKind::Panel: {
        auto* panel = new QLabel(Text(component.text), client);
        panel->setAutoFillBackground(true);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        panel->setLineWidth(1);
        panel->setTextFormat(Qt::PlainText);
        panel->setAlignment(Qt::AlignCenter);
        if (component.colour)
            SetPanelColour(panel, *component.colour);
        widget = panel;
        break;
    }
    case form::ComponentKind::Memo: {
        auto* memo = new TMemo(client);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setTabChangesFocus(true);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        widget = memo;
        break;
    }
    }
    widget->setObjectName(Text(component.name));
    const form::Rect& place = component.place;
    widget->setGeometry(place.left, place.top, place.width, place.height);
    if (!component.visible)
        widget->setVisible(false);
    return widget;
}

template <typename Widget>
Widget* Component(const QWidget* form, std::string_view name)
{
    return form->findChild<Widget*>(Text(name));
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    BuildForm();
    OpenDialog1 = new TOpenDialog(this);
    model = std::make_unique<form::FormModel>(static_cast<form::FrontEnd&>(*this), Memo1->Lines);
    GameView1 = new GameView(this, Memo1, &LinePieces::ContinuesLine);

    for (const form::ClickBinding& binding : form::Form1Clicks)
        BindClick(Component<QPushButton>(this, binding.button), binding.handler);
}

TForm1::~TForm1() = default;

void TForm1::BuildForm()
{
    const form::FormDesign& design = form::Form1Design;
    setWindowTitle(Text(design.caption));
    setWindowIcon(QIcon(QStringLiteral(":/icons/krlc.png")));
    QFont font;
    font.setFamilies({Text(design.fontFamily)});
    font.setPointSize(design.fontPoints);
    setFont(font);
    // Qt's size and place leave out the frame: the client size, the frame's corner.
    resize(design.clientSize.width, design.clientSize.height);
    move(design.position.x, design.position.y);

    // Components keep their places; a client area smaller than theirs scrolls.
    auto* clientLayout = new QVBoxLayout(this);
    clientLayout->setSpacing(0);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    auto* clientArea = new QScrollArea(this);
    clientArea->setFocusPolicy(Qt::NoFocus);
    clientArea->setFrameShape(QFrame::NoFrame);
    clientArea->setWidgetResizable(true);
    auto* client = new QWidget;
    client->setMinimumSize(design.clientMinimum.width, design.clientMinimum.height);

    for (const form::Component& component : design.components)
        MakeComponent(component, client);
    const auto& focusOrder = form::Form1FocusOrder;
    for (std::size_t i = 1; i < focusOrder.size(); ++i)
        QWidget::setTabOrder(Component<QWidget>(client, focusOrder[i - 1]->name),
                             Component<QWidget>(client, focusOrder[i]->name));
    clientArea->setWidget(client);
    clientLayout->addWidget(clientArea);

    Button1 = Component<QPushButton>(this, "Button1");
    Memo1 = Component<TMemo>(this, "Memo1");
    Button2 = Component<QPushButton>(this, "Button2");
    Button3 = Component<QPushButton>(this, "Button3");
    Button4 = Component<QPushButton>(this, "Button4");
    Panel1 = Component<QLabel>(this, "Panel1");
    Panel2 = Component<QLabel>(this, "Panel2");
    Panel3 = Component<QLabel>(this, "Panel3");
    Panel4 = Component<QLabel>(this, "Panel4");
    Panel5 = Component<QLabel>(this, "Panel5");
    Button6 = Component<QPushButton>(this, "Button6");
    Panel6 = Component<QLabel>(this, "Panel6");

    Component<QWidget>(this, form::Form1FocusOrder.front()->name)->setFocus();
}

void TForm1::BindClick(QPushButton* button, Handler handler)
{
    connect(button, &QPushButton::clicked, this, [this, handler] { ((*model).*handler)(); });
}

void TForm1::Button3Click(QObject*)
{
    model->Button3Click();
}

void TForm1::Button1Click(QObject*)
{
    model->Button1Click();
}

void TForm1::Button4Click(QObject*)
{
    model->Button4Click();
}

void TForm1::Button2Click(QObject*)
{
    model->Button2Click();
}

void TForm1::Button6Click(QObject*)
{
    model->Button6Click();
}

std::optional<krlc::files::Path> TForm1::ChooseFileToOpen()
{
    if (!OpenDialog1->Execute())
        return std::nullopt;
    return ToFilePath(OpenDialog1->FileName());
}

void TForm1::ShowError(const std::string& text)
{
    TApplication::Instance()->ShowError(QString::fromStdString(text));
}

void TForm1::Quit()
{
    TApplication::Instance()->Terminate();
}

void TForm1::ShowState(const form::FormState& state)
{
    Panel2->setText(QString::fromStdString(state.fileStatus));
    SetPanelColour(Panel2, state.fileStatusColour);
    Button4->setVisible(state.saveVisible);
    Panel3->setText(QString::fromStdString(state.lineCount));
}

void TForm1::ShowBusy(bool busy)
{
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}
