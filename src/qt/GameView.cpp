/*
 * Shows the text around the editor's caret as a picture in a window of its own. Editor signals
 * start a timer whose timeout runs Refresh: it joins text blocks into lines, hands them to the
 * controller's model and calls Redraw, which moves the model's drawing into the picture widget and
 * the width label. The area list, the font button and the F3 action go to the controller instead,
 * which is built over this view and the settings store. The model holds the lines and the area
 * between calls, so a change of area needs only Redraw, while a change of text or caret needs
 * Refresh.
 */
#include "GameView.h"

#include "EditorCodec.h"
#include "FilePaths.h"
#include "TApplication.h"
#include "TOpenDialog.h"
#include "form/EditorMenu.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace game = krlc::game;
namespace form = krlc::form;

namespace {

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString SettingKey(std::string_view name)
{
    return Utf8(form::SettingsGroup) + u'/' + Utf8(name);
}

// The view's choices in QSettings, file names as the system knows them.
class QtGameViewSettings final : public form::GameViewSettingsStore {
public:
    std::optional<std::string> Read(std::string_view name) const override
    {
        // An absent key and a stored empty string both read as no value.
        const QString value = GameViewSettings()->value(SettingKey(name)).toString();
        return value.isEmpty() ? std::nullopt : std::optional<std::string>(ToFilePath(value));
    }
    void Write(std::string_view name, const std::string& value) override
    {
        // The QSettings object lives only for this statement; its destructor writes the change
        // out, so no sync call is needed.
        GameViewSettings()->setValue(SettingKey(name), FromFilePath(value));
    }
    void Remove(std::string_view name) override { GameViewSettings()->remove(SettingKey(name)); }
};

} // namespace

std::unique_ptr<QSettings> GameViewSettings()
{
    // Fixed names, not the title: that follows the program file's name.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       Utf8(form::SettingsOrganisation), Utf8(form::SettingsProgram));
}

// The picture, with a bar in the margin beside the rows of the caret's line.
class GamePicture : public QWidget {
public:
    using QWidget::QWidget;

    // The rows are in image pixels. The scroll area leaves the widget's size to the widget, hence
    // the resize; update is still needed, since a new image of the same size causes no repaint by
    // itself.
    void SetPicture(QImage newImage, int top, int bottom)
    {
        image = std::move(newImage);
        caretTop = top;
        caretBottom = bottom;
        resize(sizeHint());
        update();
    }
    const QImage& Image() const { return image; }
    int CaretTop() const { return caretTop; }
    int CaretBottom() const { return caretBottom; }

    // With a null image this is the bare gutter, zero rows high.
    QSize sizeHint() const override { return {form::PictureGutter + image.width(), image.height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        // The bottom row is exclusive: top 16 and bottom 32 fill rows 16 to 31.
        painter.fillRect(QRect(0, caretTop, form::CaretBarWidth, caretBottom - caretTop),
                         palette().color(QPalette::Highlight));
        painter.drawImage(form::PictureGutter, 0, image);
    }

private:
    QImage image;
    int caretTop = 0;
    int caretBottom = 0;
};

namespace {

// Walks back from any piece of a line to its first. The document's first block ends the walk even
// if it claims to continue something.
QTextBlock FirstPiece(QTextBlock block, GameView::ContinuesLine continuesLine)
{
    while (continuesLine(block) && block.previous().isValid())
        block = block.previous();
    return block;
}

// The line whose first block is `first`, as far as the model takes it; `next`
// receives the block after its last piece.
form::EditorLine ReadEditorLine(const QTextBlock& first, GameView::ContinuesLine continuesLine, QTextBlock& next)
{
    form::EditorLine line;
    QTextBlock block = first;
    do {
        // Once the line is cut, its other pieces are only stepped over, so that `next` still lands
        // behind the whole line.
        if (!line.cut) {
            const QString text = block.text();
            // No more is converted than the line has room for, but the piece's full length goes
            // along with it: with room for 10, a piece of 25 characters passes 10 bytes and the
            // length 25.
            const QByteArray bytes = krlc::editor::TextToBytes(QStringView(text).left(qsizetype(line.Room())));
            line.AppendPiece(std::string_view(bytes.constData(), std::size_t(bytes.size())), std::size_t(text.size()));
        }
        block = block.next();
    } while (block.isValid() && continuesLine(block));
    next = block;
    return line;
}

// Stands in when the constructor gets no function, so that each block is a line of its own and
// callers need no null check.
bool NeverContinues(const QTextBlock&)
{
    return false;
}

} // namespace

// Members are initialised in the order the class declares them, whatever the order here, so
// `settings` has to be declared before `controller`, which is handed `*settings`. The action is a
// child of the owner, not of this view, because its shortcut and menu item belong to the editor's
// window.
GameView::GameView(QWidget* owner, QPlainTextEdit* editor, ContinuesLine continuesLine)
    : QWidget(owner, Qt::Window),
      FontDialog(new TOpenDialog(this)),
      owner(owner),
      editor(editor),
      continuesLine(continuesLine ? continuesLine : NeverContinues),
      openAction(new QAction(Utf8(form::OpenItemText), owner)),
      areaChoice(new QComboBox(this)),
      fontLabel(new QLabel(this)),
      widthLabel(new QLabel(this)),
      scroller(new QScrollArea(this)),
      picture(new GamePicture),
      refreshTimer(new QTimer(this)),
      settings(std::make_unique<QtGameViewSettings>()),
      controller(*settings, *this)
{
    setWindowTitle(TApplication::Instance()->Title());
    // Closing the main window still ends the program, and the view does not
    // take the keyboard from the editor.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating);

    FontDialog->SetTitle(Utf8(form::FontDialogTitle));
    QStringList filters;
    for (const form::FileFilter& filter : form::FontDialogFilters)
        filters << Utf8(filter.label); // Qt reads the pattern from the label's parentheses
    FontDialog->SetNameFilters(filters);
    // The area itself is kept as the item's data, so the order of the list is free: the handler
    // and ShowArea both go by the data, not by the index.
    for (const form::AreaChoice& choice : form::AreaChoices)
        areaChoice->addItem(Utf8(choice.label), int(choice.area));
    areaChoice->setObjectName(QStringLiteral("areaChoice"));
    widthLabel->setObjectName(QStringLiteral("widthLabel"));
    auto* fontButton = new QPushButton(Utf8(form::FontButtonText), this);
    fontButton->setObjectName(QStringLiteral("fontButton"));
    // Without a focus policy of their own, the controls can be clicked while the caret stays in
    // the editor.
    fontButton->setFocusPolicy(Qt::NoFocus);
    areaChoice->setFocusPolicy(Qt::NoFocus);

    // The scroll area takes ownership of the picture, which was created without a parent.
    scroller->setWidget(picture);
    scroller->setBackgroundRole(QPalette::Window);
    scroller->setFocusPolicy(Qt::NoFocus);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(Utf8(form::AreaLabelText), this));
    controls->addWidget(areaChoice);
    controls->addSpacing(12);
    controls->addWidget(fontButton);
    controls->addWidget(fontLabel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(scroller, 1);
    layout->addWidget(widthLabel);

    // The signal `activated` comes only from the user's choice, so setCurrentIndex in ShowArea
    // does not lead back into the controller.
    connect(areaChoice, &QComboBox::activated, this,
            [this](int index) { controller.ChooseArea(game::TextArea(areaChoice->itemData(index).toInt())); });
    connect(fontButton, &QPushButton::clicked, this,
            [this] { TApplication::Instance()->Run([this] { ChooseFont(); }); });

    openAction->setShortcut(Qt::Key_F3);
    openAction->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only for an action added to a widget; added to the owner, F3 answers while
    // the owner's window is the active one.
    owner->addAction(openAction);
    connect(openAction, &QAction::triggered, this, [this] { TApplication::Instance()->Run([this] { Open(); }); });

    // Typing and moving give many signals in one event; one refresh after them.
    refreshTimer->setSingleShot(true);
    refreshTimer->setInterval(0);
    connect(refreshTimer, &QTimer::timeout, this, &GameView::Refresh);
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &GameView::ScheduleRefresh);
    // This ties the view to the document the editor has now; after a setDocument call the
    // connection would have to be made again.
    connect(editor->document(), &QTextDocument::contentsChanged, this, &GameView::ScheduleRefresh);

    // The viewport is a widget of its own that gets the mouse events over the text, so both are
    // watched.
    editor->installEventFilter(this);
    editor->viewport()->installEventFilter(this);
}

GameView::~GameView() = default;

void GameView::Open()
{
    controller.Open();
}

void GameView::ChooseFont()
{
    controller.ChooseAnotherFont();
}

std::optional<krlc::files::Path> GameView::ChooseGameFontFile(const krlc::files::Path& lastFont)
{
    // The last font is only a starting point for a dialog that has no name yet; afterwards the
    // dialog's own name is kept. A cancelled dialog gives no value.
    if (FontDialog->FileName().isEmpty())
        FontDialog->SetFileName(FromFilePath(lastFont));
    if (!FontDialog->Execute())
        return std::nullopt;
    return ToFilePath(FontDialog->FileName());
}

void GameView::ShowChoices()
{
    ShowArea();
    const QString absolute = FromFilePath(controller.FontFileName());
    fontLabel->setText(QFileInfo(absolute).fileName());
    fontLabel->setToolTip(absolute);
}

void GameView::SetArea(game::TextArea newArea)
{
    // The model comes first, since ShowArea and Redraw both read from it. The lines it already
    // holds are drawn again without reading the editor.
    controller.Model().SetArea(newArea);
    ShowArea();
    Redraw();
}

void GameView::ShowArea()
{
    for (int index = 0; index < areaChoice->count(); ++index) {
        if (areaChoice->itemData(index).toInt() == int(controller.Model().Area()))
            areaChoice->setCurrentIndex(index);
    }
}

const QImage& GameView::Picture() const
{
    return picture->Image();
}

QString GameView::WidthText() const
{
    return widthLabel->text();
}

QWidget* GameView::PictureWidget() const
{
    return picture;
}

int GameView::CaretTop() const
{
    return picture->CaretTop();
}

int GameView::CaretBottom() const
{
    return picture->CaretBottom();
}

void GameView::ScheduleRefresh()
{
    // Starting a running timer restarts it, so a burst of signals ends in one timeout. Nothing is
    // scheduled while the view is hidden, so edits made then need a refresh once it shows.
    if (isVisible())
        refreshTimer->start();
}

void GameView::RefreshNow()
{
    Refresh();
}

void GameView::Refresh()
{
    // A direct call makes a pending timeout needless, so it is dropped and the text is not read
    // twice.
    refreshTimer->stop();
    // Only the lines around the caret are read: the cost of a keystroke does
    // not grow with the text.
    const QTextBlock caretFirst = FirstPiece(editor->textCursor().block(), continuesLine);
    form::CaretLines read;
    for (QTextBlock block = caretFirst.previous();
         block.isValid() && read.lines.size() < std::size_t(form::GameViewModel::LinesAround);) {
        // `block` is the last piece of the line above, so its first piece must be found before the
        // line can be read forwards.
        const QTextBlock first = FirstPiece(block, continuesLine);
        QTextBlock next;
        read.lines.push_back(ReadEditorLine(first, continuesLine, next));
        block = first.previous();
    }
    // The lines above were collected nearest first. With the caret in the third line and both
    // lines above read, the order 2, 1 becomes 1, 2, and the caret's line is then added at index
    // 2.
    std::reverse(read.lines.begin(), read.lines.end());
    read.caret = read.lines.size();
    QTextBlock next;
    read.lines.push_back(ReadEditorLine(caretFirst, continuesLine, next));
    for (int after = 0; after < form::GameViewModel::LinesAround && next.isValid(); ++after) {
        // A copy, because the call below overwrites `next` with the block behind the line it
        // reads.
        const QTextBlock first = next;
        read.lines.push_back(ReadEditorLine(first, continuesLine, next));
    }
    read.endsText = !next.isValid();
    controller.Model().SetLines(std::move(read));
    Redraw();
}

void GameView::Redraw()
{
    // Without a drawing, the previous picture, label and widthOver stay as they are.
    const std::optional<form::GameViewDrawing> drawing = controller.Model().Draw();
    if (!drawing)
        return;
    QImage image;
    if (!drawing->rgb.empty()) {
        // Rows are packed without padding, so the stride is given: 101 pixels take 303 bytes,
        // where QImage would otherwise expect 304. The image only points into the drawing's
        // buffer, which ends with this method, hence the deep copy.
        image = QImage(drawing->rgb.data(), drawing->width, drawing->height, drawing->width * 3,
                       QImage::Format_RGB888)
                    .copy();
    }
    const int top = drawing->caretTop;
    const int bottom = drawing->caretBottom;
    // This comes before the scrolling because it resizes the widget, and that bounds how far the
    // view can scroll. For rows 100 to 116 the point aimed at is then 108 with a margin of 8,
    // which covers the whole line.
    picture->SetPicture(std::move(image), top, bottom);
    // The caret's rows in sight; the sideways scroll stays where the user put it.
    scroller->ensureVisible(scroller->horizontalScrollBar()->value(), (top + bottom) / 2, 0,
                            std::max(0, (bottom - top) / 2));

    widthOver = drawing->widthOver;
    widthLabel->setText(Utf8(drawing->widthText));
    const game::Rgb over = form::WidthOverColour;
    QPalette colours = widthLabel->palette();
    // Set in both cases, so the usual colour returns once the width fits again.
    colours.setColor(QPalette::WindowText,
                     widthOver ? QColor(over.r, over.g, over.b) : palette().color(QPalette::WindowText));
    widthLabel->setPalette(colours);
}

void GameView::ShowOnTop()
{
    show();
    raise();
}

// The size is taken from the current picture, so a drawing must be in place first; before that the
// picture is only the gutter wide.
void GameView::PlaceBesideOwner()
{
    const QRect frame = owner->frameGeometry();
    const QSize content = picture->sizeHint();
    // Room for the vertical scroll bar is counted in: a picture 300 wide with a frame of 1 and a
    // bar of 15 needs 317.
    const form::Size needed{content.width() + 2 * scroller->frameWidth() +
                                scroller->verticalScrollBar()->sizeHint().width(),
                            content.height()};
    const QScreen* screen = owner->screen();
    // With no screen known, an area of about a million pixels each way stands for no limit.
    const QRect work = screen ? screen->availableGeometry() : QRect(frame.topLeft(), QSize(1 << 20, 1 << 20));
    // The place's size is the view's inside: the work area it is kept in is
    // smaller by a frame, taken as the main window's (the view has none yet).
    const QSize frameOnly = frame.size() - owner->size();
    // For an owner of 800 by 600 inside a frame of 816 by 639, a work area of 1920 by 1040 is
    // passed as 1904 by 1001.
    const form::Rect place = form::GameViewPlace(
        {frame.left(), frame.top(), frame.width(), frame.height()}, needed,
        {work.left(), work.top(), work.width() - frameOnly.width(), work.height() - frameOnly.height()});
    // For a window, resize sets the inside while move places the corner of the outer frame.
    resize(place.width, place.height);
    move(place.left, place.top);
}

QMenu* GameView::EditorMenu()
{
    // Built here, not Qt's own: an edit field's items as a Russian Windows
    // words them, whatever the system's language.
    auto* menu = new QMenu(editor);
    // The states are read once, as the menu is built, so a fresh menu is needed for each request.
    const bool writable = !editor->isReadOnly();
    const bool selection = editor->textCursor().hasSelection();
    for (const form::EditorMenuItem& item : form::EditorMenuItems) {
        if (item.separatorBefore)
            menu->addSeparator();
        QAction* action = menu->addAction(Utf8(item.text));
        switch (item.command) {
        case form::EditorCommand::Undo:
            action->setEnabled(writable && editor->document()->isUndoAvailable());
            connect(action, &QAction::triggered, editor, &QPlainTextEdit::undo);
            break;
        case form::EditorCommand::Cut:
            action->setEnabled(writable && selection);
            connect(action, &QAction::triggered, editor, &QPlainTextEdit::cut);
            break;
        case form::EditorCommand::Copy:
            action->setEnabled(selection);
            connect(action, &QAction::triggered, editor, &QPlainTextEdit::copy);
            break;
        case form::EditorCommand::Paste:
            action->setEnabled(writable && editor->canPaste());
            connect(action, &QAction::triggered, editor, &QPlainTextEdit::paste);
            break;
        case form::EditorCommand::Delete:
            action->setEnabled(writable && selection);
            // textCursor returns a copy, but removing through it edits the document itself, as one
            // step that can be undone.
            connect(action, &QAction::triggered, editor, [this] { editor->textCursor().removeSelectedText(); });
            break;
        case form::EditorCommand::SelectAll:
            action->setEnabled(!editor->document()->isEmpty());
            connect(action, &QAction::triggered, editor, &QPlainTextEdit::selectAll);
            break;
        }
    }
    return menu;
}

bool GameView::eventFilter(QObject* watched, QEvent* event)
{
    // The editor's own menu with one more item.
    if (event->type() == QEvent::ContextMenu && (watched == editor || watched == editor->viewport())) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        // A request from the keyboard has no useful pointer position, so the menu opens at the
        // caret, whose rectangle is in viewport coordinates.
        const QPoint where = request->reason() == QContextMenuEvent::Keyboard
                                 ? editor->viewport()->mapToGlobal(editor->cursorRect().center())
                                 : request->globalPos();
        QMenu* menu = EditorMenu();
        menu->addSeparator();
        // The menu only refers to the action, which the owner keeps, so deleting the menu leaves
        // F3 working.
        menu->addAction(openAction);
        // popup returns at once, so the menu has to delete itself when it closes. Returning true
        // then keeps the editor from opening its standard menu as well.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(where);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
