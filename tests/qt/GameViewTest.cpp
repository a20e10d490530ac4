// The game view, headless: what it draws against the game module's own
// picture, the caret's line and its neighbours, the width against the area,
// the font asked for once and remembered, fonts that cannot be read, and the
// editor's menu.
#include "GameView.h"
#include "TApplication.h"
#include "TMemo.h"
#include "TOpenDialog.h"
#include "Unit1.h"

#include "AnswerNextModal.h"
#include "Cp1251Literal.h"
#include "FontBytes.h"
#include "game/strings/Markup.h"
#include "game/font/Preview.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game = krlc::game;

namespace {

// Pixels of the view for one pixel of the game, in both directions.
constexpr int Scale = krlc::form::GameViewModel::Scale;
constexpr std::size_t MaxLineCharacters = krlc::form::EditorLine::MaxLineCharacters;

std::string TestFontBytes()
{
    return game::test::DistinctGlyphsFont();
}

// The result is dereferenced without a check, so TestFontBytes has to return a font that
// ReadGameFont accepts.
game::GameFont TestFont()
{
    return *game::ReadGameFont(TestFontBytes()).font;
}

// Replaces what the file held, so a shorter text written over a font leaves no old tail. The file
// is closed on return, before the view reads it.
void WriteAll(const QString& name, const std::string& bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

// The game module's own picture of these lines (Latin coding), at the view's scale.
QImage RendererPicture(const std::vector<std::string>& lines, game::TextArea area)
{
    // Parsed on the first call and kept, as the tests compare against this picture many times.
    static const game::GameFont font = TestFont();
    std::vector<game::PreviewRow> rows;
    for (const std::string& line : lines)
        game::AppendRows(line, game::LayOutText(font, line, area), rows);
    const game::PreviewPicture picture(font, std::move(rows), area);
    const std::vector<std::uint8_t> rgb = game::ScaledRgb(picture, Scale);
    const int width = int(picture.Width()) * Scale;
    const int height = int(picture.Height()) * Scale;
    // The rows are packed, so the stride is given as width * 3: QImage would otherwise expect rows
    // padded to 4 bytes, 32 instead of 30 for 10 pixels. The image merely points into rgb, and
    // copy() gives it its own pixels before rgb is freed.
    return QImage(rgb.data(), width, height, width * 3, QImage::Format_RGB888).copy();
}

// Turns a line into the coding the view draws, leaving the markup codes untouched.
std::string Latin(const std::string& cp1251)
{
    return game::RecodedOutsideMarkup(krlc::RecodeDirection::CyrillicToLatin, cp1251);
}

struct ShownBox {
    QString text;
    QString caption;
};

} // namespace

class GameViewTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TForm1> owner;
    // Borrowed from owner, like view. Both are stale once owner is replaced or reset, and MakeHost
    // sets them again.
    TMemo* memo = nullptr;
    GameView* view = nullptr;
    std::vector<ShownBox> boxes;
    // What the font dialog returns, taken from the front: a file name, or nullopt for a cancelled
    // dialog.
    std::deque<std::optional<QString>> answers;
    // Counts the dialogs, answered or not. MakeHost leaves it alone, so a test can count across
    // two starts of the program.
    int asked = 0;
    QStringList presets; // the name each font dialog was preset to

    QString Path(const QString& name) const { return folder->filePath(name); }

    // The main window, as at a start of the program, with its view.
    void MakeHost()
    {
        // The new window is built before the assignment destroys the old one. Calling this a
        // second time in a test stands for a restart, since the settings stay as they were.
        owner = std::make_unique<TForm1>();
        memo = owner->Memo1;
        view = owner->GameView1;
        // Takes the place of the real file dialog, which would wait for a user. It notes the
        // preset name and answers from the queue.
        view->FontDialog->SetChooser([this](const QString& preset) -> std::optional<QString> {
            ++asked;
            presets << preset;
            std::optional<QString> answer;
            // With nothing queued the dialog counts as cancelled. A question the test did not
            // expect therefore shows up in asked.
            if (!answers.empty()) {
                answer = std::move(answers.front());
                answers.pop_front();
            }
            return answer;
        });
        owner->show();
        owner->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
    }

    void Open() { TApplication::Instance()->Run([this] { view->Open(); }); }

    // Opens the view with a good font and `text` in the editor, the caret on `line`.
    void OpenWith(const std::string& cp1251, int line = 0)
    {
        WriteAll(Path("FONT.SYS"), TestFontBytes());
        // Text and caret are set before the view opens, so its first picture is already that of
        // the wanted line.
        memo->Lines.SetText(QByteArray::fromStdString(cp1251));
        MoveTo(line);
        // Has to be queued before Open, because the chooser is called during it.
        answers.push_back(Path("FONT.SYS"));
        Open();
        QVERIFY(view->isVisible());
        QVERIFY(boxes.empty());
    }

    // Counts the blocks of the document, not the lines of the game: a line that the editor holds
    // in pieces takes up several numbers. The caret lands at the start of the block.
    void MoveTo(int line)
    {
        QTextCursor cursor(memo->document()->findBlockByNumber(line));
        memo->setTextCursor(cursor);
    }

    void CheckPicture(const std::vector<std::string>& latinLines, game::TextArea area)
    {
        const QImage expected = RendererPicture(latinLines, area);
        // The sizes are compared first, so that a wrong layout is reported as such and not as
        // differing pixels.
        QCOMPARE(view->Picture().size(), expected.size());
        QCOMPARE(view->Picture(), expected);
    }

private:
    // The menu's items as a Russian Windows shows an edit field's, "*" after an enabled one.
    QStringList EditorMenuItems()
    {
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), memo->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(memo->viewport(), &request);
        QMenu* menu = nullptr;
        // The condition also stores the popup in menu, so menu is set once the wait succeeds. The
        // popup stays open on return: EditorMenuAction looks in it, and the caller closes it with
        // ClosePopup.
        if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
            return {};
        QStringList items;
        for (QAction* action : menu->actions())
            items << (action->isSeparator() ? "-" : action->text() + (action->isEnabled() ? "*" : ""));
        return items;
    }

    // Needs the popup that EditorMenuItems left open. The text is matched with its "&" but without
    // the "*" that the list adds. Gives nullptr if there is no popup or no such item.
    QAction* EditorMenuAction(const QString& text)
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* action : menu ? menu->actions() : QList<QAction*>())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    // Triggering an action from code does not close its menu, and a menu left open would be taken
    // for the new one by the next EditorMenuItems.
    static void ClosePopup()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

private slots:
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        // The settings outlive a test, so the font and area remembered by the one before are
        // removed before the window is made.
        GameViewSettings()->clear();
        boxes.clear();
        answers.clear();
        asked = 0;
        presets.clear();
        TApplication::Instance()->SetErrorBox([this](const QString& text, const QString& caption) {
            boxes.push_back({text, caption});
        });
        MakeHost();
    }

    void cleanup()
    {
        // The window goes while the error box is still caught, so a message from its destruction
        // would land in boxes and not in a real dialog.
        owner.reset();
        TApplication::Instance()->SetErrorBox(nullptr);
    }

    void shortLineIsTheRenderersPicture_data()
    {
        QTest::addColumn<int>("area");
        QTest::newRow("scroll") << int(game::TextArea::Scroll);
        QTest::newRow("conversation") << int(game::TextArea::Conversation);
        QTest::newRow("none") << int(game::TextArea::None);
    }

    void shortLineIsTheRenderersPicture()
    {
        QFETCH(int, area);
        // Cyrillic, which recoding changes, beside Latin text and markup codes, which it must
        // leave alone.
        const std::string line = krlc::test::Cp1251("Да, \\1Hello@GS8!");
        OpenWith(line);
        view->SetArea(game::TextArea(area));
        QCOMPARE(view->windowTitle(), TApplication::Instance()->Title());
        // Recoded as the game gets it: the picture is not that of the raw bytes.
        CheckPicture({Latin(line)}, game::TextArea(area));
        QVERIFY(view->Picture() != RendererPicture({line}, game::TextArea(area)));

        // And it is what the window shows, pixel for pixel, beside the caret's bar.
        const QImage shown = view->PictureWidget()->grab().toImage().convertToFormat(QImage::Format_RGB888);
        const QImage& picture = view->Picture();
        // The picture is flush with the right edge, so the offset comes from the two widths and
        // the width of the bar need not be known.
        QCOMPARE(shown.copy(shown.width() - picture.width(), 0, picture.width(), picture.height()), picture);
        // There is a single line, so the caret's span is the whole picture without its top and
        // bottom margins.
        QCOMPARE(view->CaretTop(), game::PreviewMargin * Scale);
        QCOMPARE(view->CaretBottom(), picture.height() - game::PreviewMargin * Scale);
    }

    void caretLineAndItsNeighboursFollowTheCaret()
    {
        std::string text;
        std::vector<std::string> lines;
        for (int i = 0; i < 7; ++i) {
            // The tails are 0, 25, 50, 0, 25, 50 and 0 letters long, so neighbouring lines differ
            // in width and a picture of the wrong lines cannot match.
            lines.push_back("line " + std::to_string(i) + std::string(i % 3 * 25, 'w'));
            text += lines.back() + "\r\n";
        }
        OpenWith(text, 3);
        CheckPicture({lines.begin() + 1, lines.begin() + 6}, game::TextArea::Scroll);
        const QImage one = RendererPicture({lines[3]}, game::TextArea::Scroll);
        // The height of the two lines above alone, without the margins of their picture. Adding
        // one top margin gives the place where the caret's line starts.
        const int rowsBefore = RendererPicture({lines[1], lines[2]}, game::TextArea::Scroll).height() -
                               2 * game::PreviewMargin * Scale;
        QCOMPARE(view->CaretTop(), game::PreviewMargin * Scale + rowsBefore);
        QCOMPARE(view->CaretBottom() - view->CaretTop(), one.height() - 2 * game::PreviewMargin * Scale);

        // Moving: at the start there is nothing before.
        MoveTo(0);
        // The view follows the caret with a delay, so the check is repeated until the picture
        // matches or the time runs out. Tests that do not wait call RefreshNow.
        QTRY_COMPARE(view->Picture(), RendererPicture({lines[0], lines[1], lines[2]}, game::TextArea::Scroll));
        QCOMPARE(view->CaretTop(), game::PreviewMargin * Scale);
        // At the end: the empty block after the final line break is no line.
        MoveTo(6);
        QTRY_COMPARE(view->Picture(), RendererPicture({lines[4], lines[5], lines[6]}, game::TextArea::Scroll));

        // Typing: the view follows, in the Latin coding.
        memo->setFocus();
        QTest::keyClicks(memo, "Zz");
        QTRY_COMPARE(view->Picture(),
                     RendererPicture({lines[4], lines[5], "Zz" + lines[6]}, game::TextArea::Scroll));
        QTest::keyClick(memo, Qt::Key_Delete);
        QTRY_COMPARE(view->Picture(),
                     RendererPicture({lines[4], lines[5], "Zz" + lines[6].substr(1)}, game::TextArea::Scroll));
    }

    void widthAgainstTheAreasLimit()
    {
        const game::GameFont font = TestFont();
        // Short enough for the conversation panel, too wide for one line of it
        // when repeated; the scroll takes both.
        const std::string shortLine = "Fits here";
        const std::string longLine(40, 'W');
        OpenWith(shortLine + "\r\n" + longLine);
        const auto width = [&](const std::string& line) { return QString::number(game::LineWidth(font, line)); };
        // The test rests on this: the long line has to be over the conversation's 160 pixels and
        // within the scroll's 290, so that the same text is too wide in one area and fits in the
        // other.
        QVERIFY(game::LineWidth(font, longLine) >= 160 && game::LineWidth(font, longLine) < 290);

        view->SetArea(game::TextArea::Conversation);
        QCOMPARE(view->WidthText(), "Ширина строки: " + width(shortLine) + " из 160 пикс.");
        QVERIFY(!view->WidthOver());
        MoveTo(1);
        // Moving the caret does not update the width at once, so the refresh is forced here.
        // SetArea needs no such call.
        view->RefreshNow();
        QCOMPARE(view->WidthText(), "Ширина строки: " + width(longLine) + " из 160 пикс.");
        QVERIFY(view->WidthOver());
        QCOMPARE(view->findChild<QWidget*>("widthLabel")->palette().color(QPalette::WindowText), QColor(255, 0, 0));

        view->SetArea(game::TextArea::Scroll);
        QCOMPARE(view->WidthText(), "Ширина строки: " + width(longLine) + " из 290 пикс.");
        QVERIFY(!view->WidthOver());
        QVERIFY(view->findChild<QWidget*>("widthLabel")->palette().color(QPalette::WindowText) != QColor(255, 0, 0));
        // Without an area there is no limit: the text loses its "из" part and no width counts as
        // over.
        view->SetArea(game::TextArea::None);
        QCOMPARE(view->WidthText(), "Ширина строки: " + width(longLine) + " пикс.");
        QVERIFY(!view->WidthOver());
    }

    void areaChoiceRedrawsAndIsRemembered()
    {
        const std::string line(60, 'k');
        OpenWith(line);
        auto* choice = view->findChild<QComboBox*>("areaChoice");
        QVERIFY(choice);
        QCOMPARE(choice->count(), 3);
        QCOMPARE(view->Area(), game::TextArea::Scroll);
        choice->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which QComboBox keeps for a choice by the user,
        // so the signal is sent by hand.
        emit choice->activated(1);
        QCOMPARE(view->Area(), game::TextArea::Conversation);
        CheckPicture({line}, game::TextArea::Conversation);

        // A restart with the same settings. No answer is queued, so Open succeeds here just
        // because the font's name was remembered.
        MakeHost();
        Open();
        QCOMPARE(asked, 1); // the font was remembered too
        QCOMPARE(view->Area(), game::TextArea::Conversation);
        QCOMPARE(view->findChild<QComboBox*>("areaChoice")->currentIndex(), 1);
    }

    void longLineShowsItsStartOnly()
    {
        // A line the editor holds in pieces is one line of the game.
        const std::string line = std::string(MaxLineCharacters + 5000, 'i');
        OpenWith("before\r\n" + line + "\r\nafter", 1);
        // "before" and "after" take one block each, so more than three blocks means that the long
        // line really was split.
        QVERIFY(memo->document()->blockCount() > 3);
        MoveTo(2); // a piece in the middle of the long line
        view->RefreshNow();
        view->SetArea(game::TextArea::Scroll);
        // From a middle piece the view must find the start of the whole line and cut it at the
        // limit, and it must take "before" and "after" as the neighbours, not other pieces.
        CheckPicture({"before", line.substr(0, MaxLineCharacters), "after"}, game::TextArea::Scroll);
        // The rest of the line is not measured, so the width is given as a lower bound, "не
        // менее".
        QVERIFY(view->WidthText().startsWith("Ширина строки: не менее "));
    }

    void fontIsAskedForOnceAndRemembered()
    {
        OpenWith("abc");
        QCOMPARE(asked, 1);
        view->close();
        Open();
        QCOMPARE(asked, 1);
        QVERIFY(view->isVisible());
        QCOMPARE(GameViewSettings()->value("GameView/font").toString(), QFileInfo(Path("FONT.SYS")).absoluteFilePath());

        // The next start: no question.
        MakeHost();
        // The new window has an empty editor; the settings bring back the font, not the text.
        memo->Lines.SetText("abc");
        Open();
        QCOMPARE(asked, 1);
        QVERIFY(view->isVisible());
        CheckPicture({"abc"}, game::TextArea::Scroll);
    }

    void cancelledDialogLeavesTheViewClosed()
    {
        // A cancelled dialog is no error: no box appears and no font is remembered.
        answers.push_back(std::nullopt);
        Open();
        QCOMPARE(asked, 1);
        QVERIFY(!view->isVisible());
        QVERIFY(boxes.empty());
        QVERIFY(!GameViewSettings()->contains("GameView/font"));
    }

    void fontThatCannotBeReadGivesTheErrorBox_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // after the quoted absolute name
        const std::string good = TestFontBytes();
        const auto bytes = [](const std::string& text) { return QByteArray::fromStdString(text); };
        QTest::newRow("missing") << false << QByteArray() << ". No such file or directory.";
        // One byte short of the 12-byte header.
        QTest::newRow("too short") << true << bytes(good.substr(0, 11))
                                   << ". Not a game font: 11 bytes, fewer than the 12 of the header.";
        // 12 + 21 - 1 = 32 bytes, of which 20 follow the header: two records of 7 and 6 bytes
        // over.
        QTest::newRow("partial record") << true << bytes(good.substr(0, 12 + 7 * 3 - 1))
                                        << ". Not a game font: 20 bytes after the header are not whole records of 7 "
                                           "bytes (2 records and 6 bytes over)"; // ")" takes no full stop
        QTest::newRow("zero height") << true << bytes(game::test::FontFile(0, 1, 4, 10, {}))
                                     << ". Not a game font: the height is 0.";
    }

    void fontThatCannotBeReadGivesTheErrorBox()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString name = Path("FONT.SYS");
        if (exists)
            WriteAll(name, bytes.toStdString());
        answers.push_back(name);
        Open();
        QVERIFY(!view->isVisible());
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].caption, TApplication::Instance()->Title());
        const QString expected = "Cannot open file \"" + QFileInfo(name).absoluteFilePath() + "\"" + message;
        QCOMPARE(boxes[0].text, expected);
        // A font is remembered once it has been read, so a bad choice does not come back at the
        // next start.
        QVERIFY(!GameViewSettings()->contains("GameView/font"));
    }

    void folderAsFontGivesTheErrorBox()
    {
        answers.push_back(folder->path());
        Open();
        QVERIFY(!view->isVisible());
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].text, "Cannot open file \"" + QDir(folder->path()).absolutePath() + "\". Is a directory.");
    }

    void rememberedFontGoneBadIsForgotten()
    {
        OpenWith("abc");
        // The settings hold the name and not the bytes, so the damage shows when the next window
        // reads the file.
        WriteAll(Path("FONT.SYS"), "broken");
        MakeHost();
        Open();
        QVERIFY(!view->isVisible());
        QCOMPARE(boxes.size(), std::size_t(1));
        QVERIFY(boxes[0].text.contains("Not a game font"));
        QCOMPARE(asked, 1); // the remembered name was tried without asking
        QVERIFY(!GameViewSettings()->contains("GameView/font"));

        // The next time asks again, where the forgotten font was.
        WriteAll(Path("OTHER.SYS"), TestFontBytes());
        answers.push_back(Path("OTHER.SYS"));
        Open();
        QCOMPARE(asked, 2);
        QVERIFY(view->isVisible());
        QCOMPARE(presets.back(), QFileInfo(Path("FONT.SYS")).absoluteFilePath());
    }

    void fontDialogAsksForTheGameFontOffersItsFilesFirst()
    {
        // Without a chooser the component opens its real file dialog.
        view->FontDialog->SetChooser(nullptr);
        QString title;
        QStringList filters;
        // Must be set up before Open, which does not return until the dialog is closed. The title
        // and filters are copied while the dialog still exists, and rejecting it then lets Open go
        // on.
        AnswerNextModal([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                title = dialog->windowTitle();
                filters = dialog->nameFilters();
                dialog->reject();
            } else {
                modal->close();
            }
        });
        Open();
        QCOMPARE(title, QString("Шрифт игры"));
        QCOMPARE(filters, QStringList({"Шрифты игры (*.SYS)", "Все файлы (*.*)"}));
        QVERIFY(!view->isVisible());
    }

    void anotherFontThatCannotBeReadKeepsTheOne()
    {
        OpenWith("abc");
        WriteAll(Path("BAD.SYS"), "bad");
        answers.push_back(Path("BAD.SYS"));
        // Here the view is already open with a good font. The failed choice must leave the window,
        // its picture and the remembered name as they were.
        TApplication::Instance()->Run([this] { view->ChooseFont(); });
        QCOMPARE(boxes.size(), std::size_t(1));
        QVERIFY(view->isVisible());
        CheckPicture({"abc"}, game::TextArea::Scroll);
        QCOMPARE(GameViewSettings()->value("GameView/font").toString(), QFileInfo(Path("FONT.SYS")).absoluteFilePath());
    }

    void contextMenuHoldsTheEditorsItemsInRussianAndTheViewsItem()
    {
        WriteAll(Path("FONT.SYS"), TestFontBytes());
        answers.push_back(Path("FONT.SYS"));
        // An empty clipboard is what makes the paste item disabled in the first two lists.
        QApplication::clipboard()->clear();
        memo->Lines.SetText("abc");
        // Setting the text leaves nothing to undo, and without a selection there is nothing to
        // cut, copy or delete.
        QCOMPARE(EditorMenuItems(), QStringList({"&Отменить", "-", "&Вырезать", "&Копировать", "Вст&авить", "&Удалить",
                                                 "-", "Выделить в&сё*", "-", "Как в игре…*"}));
        EditorMenuAction("Выделить в&сё")->trigger();
        ClosePopup();
        QCOMPARE(memo->textCursor().selectedText(), QString("abc"));

        QCOMPARE(EditorMenuItems(), QStringList({"&Отменить", "-", "&Вырезать*", "&Копировать*", "Вст&авить",
                                                 "&Удалить*", "-", "Выделить в&сё*", "-", "Как в игре…*"}));
        EditorMenuAction("&Вырезать")->trigger();
        ClosePopup();
        QCOMPARE(memo->toPlainText(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QString("abc"));

        // The cut gave an undo step and filled the clipboard, so undo and paste are now enabled.
        // The editor is empty, so selecting all is not.
        QCOMPARE(EditorMenuItems(),
                 QStringList({"&Отменить*", "-", "&Вырезать", "&Копировать", "Вст&авить*", "&Удалить", "-",
                              "Выделить в&сё", "-", "Как в игре…*"}));
        QAction* item = EditorMenuAction("Как в игре…");
        QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F3));
        item->trigger();
        ClosePopup();
        QVERIFY(view->isVisible());
    }

    void f3OnTheMainWindowOpensTheView()
    {
        WriteAll(Path("FONT.SYS"), TestFontBytes());
        answers.push_back(Path("FONT.SYS"));
        memo->setFocus();
        // The shortcut belongs to the main window and works when that window is active, so the key
        // has to wait for it.
        QVERIFY(QTest::qWaitForWindowActive(owner.get()));
        QTest::keyClick(memo, Qt::Key_F3);
        QTRY_VERIFY(view->isVisible());
        // Beside the main window, which keeps the keyboard, inside the
        // screen's work area: the offscreen screen's 800 pixels leave no
        // room right of the window at its designed place, so it goes left.
        const QRect work = owner->screen()->availableGeometry();
        const QRect frame = view->frameGeometry();
        QVERIFY2(work.contains(frame), qPrintable(QString("%1,%2 %3x%4").arg(frame.x()).arg(frame.y())
                                                       .arg(frame.width()).arg(frame.height())));
        // Wholly to the left or wholly to the right: the two frames share no column.
        QVERIFY(frame.right() < owner->frameGeometry().left() || frame.left() > owner->frameGeometry().right());
        QCOMPARE(QApplication::focusWidget(), memo);
    }

    void closingTheMainWindowStillEndsTheProgram()
    {
        OpenWith("abc");
        // Runs once exec has started its loop. Closing the window earlier would leave exec with no
        // close to end it.
        QTimer::singleShot(0, [this] { owner->close(); });
        // If the view, still open, kept the program running, this ends the loop with 99, and the
        // test fails instead of hanging.
        QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
        QCOMPARE(QCoreApplication::exec(), 0);
    }
};

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    // The settings of the tests stay in a folder of their own.
    QTemporaryDir settings;
    // Affects just the QSettings objects made later, so it comes before the tests touch the
    // settings. The folder is declared before test and so is removed after it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    GameViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "GameViewTest.moc"
