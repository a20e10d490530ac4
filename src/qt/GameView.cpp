#include "GameView.h"

#include "EditorCodec.h"
#include "FilePaths.h"
#include "TApplication.h"
#include "TOpenDialog.h"
#include "files/Failures.h"
#include "files/ShownName.h"
#include "files/SystemFile.h"
#include "game/strings/Markup.h"
#include "game/font/Preview.h"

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
#include <array>
#include <cstdint>

namespace game = krlc::game;
namespace files = krlc::files;

namespace {

// The game's fonts are a few kB; this keeps a wrong file from filling memory.
constexpr std::uint64_t MaxFontSize = std::uint64_t(1) << 20;

// Pixels at scale 1; past this (an odd font, long unwrapped lines) nothing is
// drawn rather than a picture of hundreds of MB.
constexpr std::int64_t MaxPicturePixels = 1'000'000;

const QString FontKey = QStringLiteral("GameView/font");
const QString AreaKey = QStringLiteral("GameView/area");

struct AreaItem {
    game::TextArea area;
    const char* label;
};
const std::array<AreaItem, 3> AreaItems{{
    {game::TextArea::Scroll, "Свиток"},
    {game::TextArea::Conversation, "Разговор"},
    {game::TextArea::None, "Без переноса"},
}};

} // namespace

game::GameFont LoadGameFontFile(const QString& fileName)
{
    const files::Path path = ToFilePath(fileName);
    files::SystemFile file;
    // NoWait: a FIFO without a writer must not hang the window.
    if (const files::SystemError error = files::OpenForReading(path, files::OpenWait::NoWait, file))
        throw files::EFOpenError(path, error);
    files::FileStatus status;
    if (const files::SystemError error = file.Status(status))
        throw files::EFOpenError(path, error);
    if (status.kind != files::FileKind::Regular)
        throw files::EFOpenError(path, status.kind == files::FileKind::Directory ? files::IsADirectoryError()
                                                                                 : files::NotARegularFileError());
    const auto notAFont = [&](const std::string& what) {
        return files::Failure("Cannot open file \"" + files::ShownName(files::AbsoluteName(path)) +
                              "\". Not a game font: " + what);
    };
    if (status.size > MaxFontSize)
        throw notAFont("a file of " + std::to_string(status.size) + " bytes is too large");
    std::string bytes(std::size_t(status.size), '\0');
    const files::IoResult read = file.Read(bytes);
    if (read.error || read.bytes != bytes.size())
        throw files::EReadError();
    game::FontReadResult font = game::ReadGameFont(bytes);
    if (font.error)
        throw notAFont(font.error->message);
    return std::move(*font.font);
}

std::unique_ptr<QSettings> GameViewSettings()
{
    // Fixed names, not the title: that follows the program file's name.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("krlc"),
                                       QStringLiteral("krlc"));
}

// The picture, with a bar in the margin beside the rows of the caret's line.
class GamePicture : public QWidget {
public:
    static constexpr int Gutter = 6;

    using QWidget::QWidget;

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

    QSize sizeHint() const override { return {Gutter + image.width(), image.height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.fillRect(QRect(0, caretTop, Gutter - 2, caretBottom - caretTop), palette().color(QPalette::Highlight));
        painter.drawImage(Gutter, 0, image);
    }

private:
    QImage image;
    int caretTop = 0;
    int caretBottom = 0;
};

namespace {

struct EditorLine {
    QString text;
    bool cut = false;
};

QTextBlock FirstPiece(QTextBlock block, GameView::ContinuesLine continuesLine)
{
    while (continuesLine(block) && block.previous().isValid())
        block = block.previous();
    return block;
}

// The line whose first block is `first`, up to MaxLineCharacters; `next`
// receives the block after its last piece.
EditorLine ReadEditorLine(const QTextBlock& first, GameView::ContinuesLine continuesLine, QTextBlock& next)
{
    EditorLine line;
    QTextBlock block = first;
    do {
        if (!line.cut) {
            const QString text = block.text();
            const qsizetype room = GameView::MaxLineCharacters - line.text.size();
            line.text += QStringView(text).left(room);
            line.cut = text.size() > room;
        }
        block = block.next();
    } while (block.isValid() && continuesLine(block));
    next = block;
    return line;
}

bool NeverContinues(const QTextBlock&)
{
    return false;
}

} // namespace

GameView::GameView(QWidget* owner, QPlainTextEdit* editor, ContinuesLine continuesLine)
    : QWidget(owner, Qt::Window),
      FontDialog(new TOpenDialog(this)),
      owner(owner),
      editor(editor),
      continuesLine(continuesLine ? continuesLine : NeverContinues),
      openAction(new QAction(QStringLiteral("Как в игре…"), owner)),
      areaChoice(new QComboBox(this)),
      fontLabel(new QLabel(this)),
      widthLabel(new QLabel(this)),
      scroller(new QScrollArea(this)),
      picture(new GamePicture),
      refreshTimer(new QTimer(this))
{
    setWindowTitle(TApplication::Instance()->Title());
    // Closing the main window still ends the program, and the view does not
    // take the keyboard from the editor.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating);

    for (const AreaItem& item : AreaItems)
        areaChoice->addItem(QString::fromUtf8(item.label), int(item.area));
    areaChoice->setObjectName(QStringLiteral("areaChoice"));
    widthLabel->setObjectName(QStringLiteral("widthLabel"));
    auto* fontButton = new QPushButton(QStringLiteral("Шрифт…"), this);
    fontButton->setObjectName(QStringLiteral("fontButton"));
    fontButton->setFocusPolicy(Qt::NoFocus);
    areaChoice->setFocusPolicy(Qt::NoFocus);

    scroller->setWidget(picture);
    scroller->setBackgroundRole(QPalette::Window);
    scroller->setFocusPolicy(Qt::NoFocus);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("Область:"), this));
    controls->addWidget(areaChoice);
    controls->addSpacing(12);
    controls->addWidget(fontButton);
    controls->addWidget(fontLabel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(scroller, 1);
    layout->addWidget(widthLabel);

    connect(areaChoice, &QComboBox::activated, this, [this](int index) {
        SetArea(game::TextArea(areaChoice->itemData(index).toInt()));
        GameViewSettings()->setValue(AreaKey, QString::fromLatin1(game::NameOf(area)));
    });
    connect(fontButton, &QPushButton::clicked, this,
            [this] { TApplication::Instance()->Run([this] { ChooseFont(); }); });

    openAction->setShortcut(Qt::Key_F3);
    openAction->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(openAction);
    connect(openAction, &QAction::triggered, this, [this] { TApplication::Instance()->Run([this] { Open(); }); });

    // Typing and moving give many signals in one event; one refresh after them.
    refreshTimer->setSingleShot(true);
    refreshTimer->setInterval(0);
    connect(refreshTimer, &QTimer::timeout, this, &GameView::Refresh);
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &GameView::ScheduleRefresh);
    connect(editor->document(), &QTextDocument::contentsChanged, this, &GameView::ScheduleRefresh);

    editor->installEventFilter(this);
    editor->viewport()->installEventFilter(this);
}

GameView::~GameView() = default;

void GameView::Open()
{
    if (!font) {
        std::unique_ptr<QSettings> settings = GameViewSettings();
        QString fileName = settings->value(FontKey).toString();
        const bool remembered = !fileName.isEmpty();
        if (!remembered) {
            if (!FontDialog->Execute())
                return;
            fileName = FontDialog->FileName();
        }
        try {
            UseFont(LoadGameFontFile(fileName), fileName);
        } catch (...) {
            if (remembered)
                settings->remove(FontKey);
            throw;
        }
        if (const auto named = game::TextAreaNamed(settings->value(AreaKey).toString().toStdString()))
            SetArea(*named);
    }
    RefreshNow();
    if (!placed)
        PlaceBesideOwner();
    show();
    raise();
}

void GameView::ChooseFont()
{
    if (!FontDialog->Execute())
        return;
    const QString fileName = FontDialog->FileName();
    UseFont(LoadGameFontFile(fileName), fileName);
    Redraw();
}

void GameView::UseFont(game::GameFont newFont, const QString& fileName)
{
    font = std::move(newFont);
    const QFileInfo file(fileName);
    GameViewSettings()->setValue(FontKey, file.absoluteFilePath());
    fontLabel->setText(file.fileName());
    fontLabel->setToolTip(file.absoluteFilePath());
}

void GameView::SetArea(game::TextArea newArea)
{
    area = newArea;
    for (int index = 0; index < areaChoice->count(); ++index) {
        if (areaChoice->itemData(index).toInt() == int(area))
            areaChoice->setCurrentIndex(index);
    }
    Redraw();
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
    if (isVisible())
        refreshTimer->start();
}

void GameView::RefreshNow()
{
    refreshTimer->stop();
    Refresh();
}

void GameView::Refresh()
{
    // Only the lines around the caret are read: the cost of a keystroke does
    // not grow with the text.
    const QTextBlock caretBlock = editor->textCursor().block();
    const QTextBlock caretFirst = FirstPiece(caretBlock, continuesLine);

    std::vector<EditorLine> before;
    for (QTextBlock block = caretFirst.previous(); block.isValid() && int(before.size()) < LinesAround;) {
        const QTextBlock first = FirstPiece(block, continuesLine);
        QTextBlock next;
        before.push_back(ReadEditorLine(first, continuesLine, next));
        block = first.previous();
    }
    std::vector<EditorLine> shown(before.rbegin(), before.rend());
    caretLine = shown.size();
    QTextBlock next;
    shown.push_back(ReadEditorLine(caretFirst, continuesLine, next));
    for (int after = 0; after < LinesAround && next.isValid(); ++after) {
        // The empty block after a final line break is no line of the text.
        if (!next.next().isValid() && next.text().isEmpty())
            break;
        const QTextBlock first = next;
        shown.push_back(ReadEditorLine(first, continuesLine, next));
    }

    lines.clear();
    for (const EditorLine& line : shown) {
        const QByteArray bytes = krlc::editor::TextToBytes(line.text);
        // The game gets the Latin coding, its markup untouched; Latin text
        // stays as it is.
        lines.push_back(game::RecodedOutsideMarkup(krlc::RecodeDirection::CyrillicToLatin,
                                                   std::string_view(bytes.constData(), std::size_t(bytes.size()))));
    }
    caretLineCut = shown[caretLine].cut;
    Redraw();
}

void GameView::Redraw()
{
    if (!font || lines.empty())
        return;
    std::vector<game::PreviewRow> rows;
    std::size_t caretFirstRow = 0;
    std::size_t caretEndRow = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index == caretLine)
            caretFirstRow = rows.size();
        game::AppendRows(lines[index], game::LayOutText(*font, lines[index], area), rows);
        if (index == caretLine)
            caretEndRow = rows.size();
    }
    const game::PreviewPicture drawn(*font, std::move(rows), area);
    QImage image;
    if (drawn.Width() * drawn.Height() <= MaxPicturePixels) {
        const std::vector<std::uint8_t> rgb = game::ScaledRgb(drawn, Scale);
        const int width = int(drawn.Width()) * Scale;
        const int height = int(drawn.Height()) * Scale;
        image = QImage(rgb.data(), width, height, width * 3, QImage::Format_RGB888).copy();
    }
    const int top = int(drawn.RowTop(caretFirstRow)) * Scale;
    const int bottom = int(drawn.RowTop(caretEndRow)) * Scale;
    picture->SetPicture(std::move(image), top, bottom);
    // The caret's rows in sight; the sideways scroll stays where the user put it.
    scroller->ensureVisible(scroller->horizontalScrollBar()->value(), (top + bottom) / 2, 0,
                            std::max(0, (bottom - top) / 2));

    const std::int64_t width = game::LineWidth(*font, lines[caretLine]);
    const int limit = game::ShapeOf(area).limit;
    widthOver = limit > 0 && width >= limit;
    const QString pixels = caretLineCut ? QStringLiteral("не менее %1").arg(width) : QString::number(width);
    widthLabel->setText(limit > 0 ? QStringLiteral("Ширина строки: %1 из %2 пикс.").arg(pixels).arg(limit)
                                  : QStringLiteral("Ширина строки: %1 пикс.").arg(pixels));
    QPalette colours = widthLabel->palette();
    colours.setColor(QPalette::WindowText, widthOver ? QColor(255, 0, 0) : palette().color(QPalette::WindowText));
    widthLabel->setPalette(colours);
}

void GameView::PlaceBesideOwner()
{
    placed = true;
    const QRect frame = owner->frameGeometry();
    const QSize content = picture->sizeHint();
    int width = content.width() + 2 * scroller->frameWidth() + scroller->verticalScrollBar()->sizeHint().width() + 24;
    int height = std::clamp(content.height() + 120, 240, 600);
    if (const QScreen* screen = owner->screen())
        width = std::min(width, screen->availableGeometry().width() / 2);
    resize(std::max(width, 400), height);
    move(frame.right() + 8, frame.top());
}

bool GameView::eventFilter(QObject* watched, QEvent* event)
{
    // The editor's own menu with one more item.
    if (event->type() == QEvent::ContextMenu && (watched == editor || watched == editor->viewport())) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        const QPoint where = request->reason() == QContextMenuEvent::Keyboard
                                 ? editor->viewport()->mapToGlobal(editor->cursorRect().center())
                                 : request->globalPos();
        QMenu* menu = editor->createStandardContextMenu();
        menu->addSeparator();
        menu->addAction(openAction);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(where);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
