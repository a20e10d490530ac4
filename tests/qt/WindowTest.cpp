// The window, headless: layout from the form, focus, the commands and the
// error box, driven through the real widgets.
#include "EditorCodec.h"
#include "FilePaths.h"
#include "TApplication.h"
#include "TMemo.h"
#include "TOpenDialog.h"
#include "Unit1.h"

#include "AnswerNextModal.h"
#include "Cp1251Literal.h"
#include "files/Failures.h"

#include <QClipboard>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using krlc::test::Cp1251;

namespace {

// What one error box would have said. The tests record it in place of a real box, which would wait
// for a click.
struct ShownBox {
    QString text;
    QString caption;
};

QByteArray ReadAll(const QString& name)
{
    QFile file(name);
    // A file that cannot be opened gives a text of its own, so a failed comparison tells it apart
    // from an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// A failed check in here leaves this helper and not the test that called it; the test is marked as
// failed but runs on.
void WriteAll(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Reads the palette role that a label with autoFillBackground is painted with, so no pixels need
// to be looked at.
QColor PanelColour(const QWidget* panel)
{
    return panel->palette().color(QPalette::Window);
}

// Types any text, one character at a time (keyClicks takes Latin-1 only).
void Type(QWidget* widget, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane is two UTF-16 units and must arrive in one key
        // event; sent in halves it would count as two characters.
        const qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
        const QString character = text.mid(i, length);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
        // Skips the second half of a pair; with the loop's own step, i moves on by the full
        // length.
        i += length - 1;
    }
}

} // namespace

// QtTest calls init() before and cleanup() after every test and every data row, so each one gets a
// new window, a new folder and empty records. A typical test queues a file name with Choose(),
// clicks a real button, and then compares the panels, the editor's bytes, the files on disk and
// the boxes recorded. The chooser and the error box stand in for the two modal dialogs; tests
// about those dialogs put the real ones back.
class WindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;
    std::vector<ShownBox> boxes;
    std::deque<std::optional<QString>> answers; // what the "user" picks, in order
    std::unique_ptr<QTemporaryDir> folder; // a fresh one for each test

    QString Path(const QString& name) const { return folder->filePath(name); }

    // Has to come before the click that opens the dialog: each opening takes one answer from the
    // front, and none left means the user cancelled.
    void Choose(std::optional<QString> name) { answers.push_back(std::move(name)); }

    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The text as the line list gives it: Windows-1251 bytes with "\r\n" between lines, whatever
    // breaks the file or the keyboard brought.
    QByteArray EditorBytes() const { return form->Memo1->Lines.Text(); }

    QString LoadedFileName() const { return FromFilePath(form->Model().LoadedFileName()); }

private slots:
    void init()
    {
        // Assigning drops the previous test's folder, and QTemporaryDir deletes it from the disk
        // with its contents.
        folder = std::make_unique<QTemporaryDir>();
        boxes.clear();
        answers.clear();
        form = std::make_unique<TForm1>();
        // The global only points at the form; the unique_ptr owns it, so cleanup() has to clear
        // both.
        Form1 = form.get();
        form->OpenDialog1->SetChooser([this](const QString&) -> std::optional<QString> {
            std::optional<QString> answer;
            // front() on an empty deque is undefined, so the empty case is kept apart and returns
            // no name.
            if (!answers.empty()) {
                answer = std::move(answers.front());
                answers.pop_front();
            }
            return answer;
        });
        TApplication::Instance()->SetErrorBox([this](const QString& text, const QString& caption) {
            boxes.push_back({text, caption});
        });
        form->show();
        form->activateWindow();
        // Focus, scroll bars and visibility are settled once the window is on screen; a failure
        // here skips the test itself.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup()
    {
        // The form goes first, while the global and the error box are still in place for anything
        // its destruction may touch.
        form.reset();
        Form1 = nullptr;
        // The box holds a pointer to this object, and the application outlives it, so the box must
        // not stay installed. Null brings back the real message box.
        TApplication::Instance()->SetErrorBox(nullptr);
    }

    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour"); // invalid: the system's own
        QTest::addColumn<bool>("visible");
        // A default-made QColor is invalid, which serves as the sign for "no colour of its own".
        const QColor system;
        auto row = [&](const char* name, QRect geometry, const char* text, QColor colour, bool visible) {
            QTest::newRow(name) << QString(name) << geometry << QString::fromUtf8(text) << colour << visible;
        };
        // The rectangles are x, y, width and height inside the form. Captions go through
        // fromUtf8() because they are not ASCII.
        row("Panel4", {16, 16, 345, 25}, "Редакция V 1.0 - перекодировка Eng =>Rus =>Eng", QColor(255, 0, 255), true);
        row("Panel5", {48, 48, 81, 17}, "Кол-во строк:", system, true);
        row("Panel3", {136, 48, 121, 17}, "Значение", system, true);
        row("Memo1", {24, 72, 345, 281}, "", system, true);
        row("Panel1", {24, 368, 121, 25}, "Состояние", QColor(255, 255, 0), true);
        row("Panel2", {152, 368, 217, 25}, "Файл не загружен!", QColor(255, 0, 0), true);
        row("Button3", {24, 408, 105, 25}, "Открыть файл", system, true);
        row("Button2", {136, 408, 129, 25}, "КРЛЦ=>Латиница", system, true);
        row("Button1", {272, 408, 97, 25}, "Выход", system, true);
        // The one control that starts hidden; it appears after the first successful load.
        row("Button4", {24, 440, 105, 25}, "Записать файл", system, false);
        row("Button6", {136, 440, 129, 25}, "Латиница=>КРЛЦ", system, true);
        row("Panel6", {24, 488, 345, 25}, "Только для Ultima Underworld 1(Floppy Version) - Font5x6p.sys!!!", system, true);
    }

    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QFETCH(bool, visible);
        // Looks the control up by its object name, so the first column must match the names the
        // form sets.
        auto* widget = form->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
        QCOMPARE(widget->isVisible(), visible);
        // Labels and buttons have further checks by type; the editor is neither, so for it the
        // place and visibility are enough.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->alignment(), Qt::AlignCenter);
            QCOMPARE(label->frameShape(), QFrame::Panel);
            QCOMPARE(label->frameShadow(), QFrame::Raised);
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
            QVERIFY(label->autoFillBackground());
            // A label without a colour of its own must look like the form around it.
            QCOMPARE(PanelColour(label), colour.isValid() ? colour : form->palette().color(QPalette::Window));
            // One line, and the caption fits inside the bevel.
            QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= geometry.width() - 2, qPrintable(name));
            QVERIFY(label->fontMetrics().height() <= geometry.height() - 2);
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            QCOMPARE(button->text(), text);
            // Buttons need more room than panels: 8 pixels in all, 4 on either side of the
            // caption.
            QVERIFY2(button->fontMetrics().horizontalAdvance(text) <= geometry.width() - 8, qPrintable(name));
        }
    }

    void window()
    {
        QCOMPARE(form->windowTitle(), QString::fromUtf8("Конвертер Кириллица => Латиница (Murqend 2007)"));
        QCOMPARE(form->size(), QSize(437, 517));
        QCOMPARE(form->pos(), QPoint(422, 200));
        // font() gives the family that was asked for, even where it is not installed; QFontInfo
        // below tells which one is really drawn with.
        QCOMPARE(form->font().family(), QString("MS Sans Serif"));
        QCOMPARE(form->font().pointSize(), 8);
        QVERIFY(QFontInfo(form->Panel4->font()).family() == "Liberation Sans" ||
                QFontInfo(form->Panel4->font()).family() == "DejaVu Sans");
        QVERIFY(!form->windowIcon().isNull());
        // The same text is expected as the caption of the error boxes.
        QCOMPARE(TApplication::Instance()->Title(), QString("window_tests"));
    }

    void scrollsWhenSmallerStaysWhenLarger()
    {
        auto* area = form->findChild<QScrollArea*>();
        QVERIFY(area);
        // Smaller than the form's 437 by 517 in both directions, so both bars are needed.
        form->resize(300, 400);
        // The layout is redone through the event loop, so the first check waits; by then the
        // second bar must be there too.
        QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
        QVERIFY(area->verticalScrollBar()->isVisible());
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        // The lowest panel lies at y = 488, out of sight at a height of 400 until the area is
        // scrolled down.
        QTRY_VERIFY(form->Panel6->mapTo(form.get(), QPoint(0, 0)).y() < 400);
        form->resize(800, 700);
        QTRY_VERIFY(!area->verticalScrollBar()->isVisible());
        // In a larger window the controls neither move nor grow; the check after this one also
        // proves that no scroll offset is left.
        QCOMPARE(form->Panel6->geometry(), QRect(24, 488, 345, 25));
        QCOMPARE(form->Panel6->mapTo(form.get(), QPoint(0, 0)), QPoint(24, 488));
    }

    void focusStartsOnExitAndFollowsTheOrder()
    {
        // The focus arrives with the window's activation, which may come a little after it is
        // shown.
        QTRY_COMPARE(QApplication::focusWidget(), form->Button1);
        // The order wraps round: from the last control, Button1, Tab goes to the editor. The
        // hidden Button4 is passed over.
        const std::vector<QWidget*> forwards = {form->Memo1, form->Button2, form->Button3,
                                                form->Button6, form->Button1};
        for (QWidget* expected : forwards) {
            // Keys go to whatever holds the focus now, so a wrong step shows at the control where
            // it happened.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), form->Button6);

        // Once shown, "Записать файл" takes its place in the order.
        form->Button4->setVisible(true);
        // The walk starts again from the control before the one just shown.
        form->Button3->setFocus();
        QTest::keyClick(form->Button3, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->Button4);
    }

    void enterRightAfterStartEndsTheProgram()
    {
        QTRY_COMPARE(QApplication::focusWidget(), form->Button1);
        // Run from a timer so that the key comes when exec() is already running; a quit before
        // that would have no effect.
        QTimer::singleShot(0, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
        // A guard that ends with this test: left running, it would end the
        // event loop of a later test's dialog.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(5000);
        // 0 means that the button ended the loop; 99 would come from the guard after five seconds.
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    void editorKeys()
    {
        form->Memo1->setFocus();
        QTest::keyClicks(form->Memo1, "ab");
        QTest::keyClick(form->Memo1, Qt::Key_Return);
        // Five UTF-16 units but four characters: two that Windows-1251 has and two it lacks.
        Type(form->Memo1, QString::fromUtf8("é€Ё😀"));
        QTest::keyClick(form->Memo1, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(form->Memo1, "c");
        // "é" and the emoji become one "?" each. Return and Shift+Return both give "\r\n", so no
        // line separator gets into the text.
        QCOMPARE(EditorBytes(), QByteArray("ab\r\n?") + Cp1251("€Ё").c_str() + "?\r\nc");
        // Tab leaves the editor and puts nothing into it.
        QTest::keyClick(form->Memo1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->Button2);
        QCOMPARE(form->Panel3->text(), QString::fromUtf8("Значение")); // typing changes no panel
    }

    void pastedTextIsFilteredToo()
    {
        // A line separator and a letter, both without a place in Windows-1251. The separator must
        // become "?" and not a line break.
        QApplication::clipboard()->setText(QString::fromUtf8("я\u2028ü"));
        form->Memo1->paste();
        QCOMPARE(EditorBytes(), QByteArray(Cp1251("я").c_str()) + "??");
    }

    void openRecodeSave()
    {
        const QString source = Path("intro.txt");
        // Mixed breaks: a bare "\n", then "\r\r\n", which is a lone "\r" followed by "\r\n" and so
        // leaves an empty line. That makes four lines.
        const QByteArray original = QByteArray(Cp1251("Привет, мир!\nДом 30\r\r\nHello").c_str());
        WriteAll(source, original);
        Choose(source);
        Click(form->Button3);
        QVERIFY(boxes.empty());
        QCOMPARE(LoadedFileName(), source);
        QCOMPARE(form->Panel2->text(), QString::fromUtf8("Файл есть"));
        QCOMPARE(PanelColour(form->Panel2), QColor(0, 255, 0));
        QVERIFY(form->Button4->isVisible());
        QCOMPARE(form->Panel3->text(), QString("4"));

        Click(form->Button2);
        QCOMPARE(form->Panel3->text(), QString("4"));
        // This pass changes Cyrillic letters alone: the digits, the punctuation and the Latin
        // "Hello" stay. The breaks have become "\r\n".
        QCOMPARE(EditorBytes(), QByteArray("Mphber, lhp!\r\nEnl 30\r\n\r\nHello"));
        Click(form->Button4);
        QVERIFY(boxes.empty());
        // The save goes to the loaded name with "2" added, so the file that was opened is never
        // written to.
        QCOMPARE(ReadAll(source + "2"), QByteArray("Mphber, lhp!\r\nEnl 30\r\n\r\nHello"));
        QCOMPARE(ReadAll(source), original);

        // The way back is no exact inverse: it also turns "30" and "Hello", which the first pass
        // left alone, into Cyrillic. The second save replaces the first output.
        Click(form->Button6);
        Click(form->Button4);
        QCOMPARE(ReadAll(source + "2"), QByteArray(Cp1251("Привет, мир!\r\nДом ЗО\r\n\r\nИеммп").c_str()));
    }

    void everyByteSurvivesLoadAndSave()
    {
        QByteArray all;
        // The 255 values without the two break characters leave 253 bytes, taken twice so that the
        // text has two full lines.
        for (int byte = 1; byte < 256; ++byte)
            if (byte != '\r' && byte != '\n')
                all += char(byte);
        // Line, break, line, break: 510 bytes in all. The final break must survive the save
        // without counting as a third line.
        all += "\r\n" + all + "\r\n";
        const QString source = Path("all.bin");
        WriteAll(source, all);
        Choose(source);
        Click(form->Button3);
        // None of the control characters in the line may count as a break.
        QCOMPARE(form->Panel3->text(), QString("2"));
        Click(form->Button4);
        QVERIFY(boxes.empty());
        QCOMPARE(ReadAll(source + "2"), all);
    }

    void utf8FileWithByteOrderMarkLoadsAsItsLetters()
    {
        // Notepad's UTF-8: "Жук ő" and a line break, the mark first.
        const QString source = Path("notepad.txt");
        // The bytes after the mark are valid UTF-8. "Ж", "у" and "к" exist in Windows-1251, the
        // last letter does not, and the break is a bare "\n".
        const QByteArray original("\xEF\xBB\xBF\xD0\x96\xD1\x83\xD0\xBA \xC5\x91\n");
        WriteAll(source, original);
        Choose(source);
        Click(form->Button3);
        QVERIFY(boxes.empty());
        // The mark is gone, the three letters are one byte each, the missing one is "?", and the
        // break is "\r\n".
        QCOMPARE(EditorBytes(), QByteArray("\xC6\xF3\xEA ?\r\n"));
        Click(form->Button4);
        // The output is in the editor's encoding and not in the source's, so here it differs from
        // the file that was loaded.
        QCOMPARE(ReadAll(source + "2"), QByteArray("\xC6\xF3\xEA ?\r\n"));
        QCOMPARE(ReadAll(source), original);
    }

    void failedLoadChangesNoPanel()
    {
        const QString missing = Path("missing.txt");
        Choose(missing);
        Click(form->Button3);
        QCOMPARE(boxes.size(), size_t(1));
        // The whole path stands in the message, followed by the system's reason.
        QCOMPARE(boxes[0].text, QString("Cannot open file \"%1\". No such file or directory.").arg(missing));
        QCOMPARE(boxes[0].caption, QString("window_tests"));
        // The name the model saves to and the name the dialog remembers are separate: a failed
        // load changes the second alone.
        QVERIFY(LoadedFileName().isEmpty()); // nothing loaded, nothing to save to
        QCOMPARE(form->OpenDialog1->FileName(), missing); // the next dialog offers it again
        QCOMPARE(form->Panel2->text(), QString::fromUtf8("Файл не загружен!"));
        QCOMPARE(PanelColour(form->Panel2), QColor(255, 0, 0));
        QCOMPARE(form->Panel3->text(), QString::fromUtf8("Значение"));
        QVERIFY(!form->Button4->isVisible());
    }

    // A refused file after a good one: the box, the file state as it was, and
    // the save still aimed at the file whose text the editor holds, so an
    // earlier output of the refused file survives.
    void failedLoadAfterSuccessKeepsTheSaveTarget_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("over the capacity") << "big";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("missing") << "missing";
    }

    void failedLoadAfterSuccessKeepsTheSaveTarget()
    {
        QFETCH(QString, kind);
        const QString sample = Path("sample.txt");
        const QString big = Path("big33.txt");
        WriteAll(sample, "sample text");
        // Planted where a save would land if the refused file had become the target.
        WriteAll(big + "2", "earlier output of big33");
        if (kind == "big") {
            QFile file(big);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Resizing gives the file its 33 MiB without writing them, so the test stays quick.
            QVERIFY(file.resize(qint64(33) << 20));
        }
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(big).constData(), 0600), 0);
        Choose(sample);
        Click(form->Button3);
        Choose(big);
        // The second load is the one refused; for "missing" nothing was created under that name.
        Click(form->Button3);
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(LoadedFileName(), sample);
        QCOMPARE(form->OpenDialog1->FileName(), big); // the next dialog offers it again
        QCOMPARE(form->Panel2->text(), QString::fromUtf8("Файл есть"));
        QVERIFY(form->Button4->isVisible());

        Click(form->Button4);
        // Still one box: the save that followed reported no error of its own.
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(ReadAll(sample + "2"), QByteArray("sample text"));
        QCOMPARE(ReadAll(big + "2"), QByteArray("earlier output of big33"));
    }

    // Whatever the user points the dialog at: an exact message, and the editor,
    // the panels and the folder as they were.
    void loadFailures_data()
    {
        // The %1 in a message stands for the full path, which is not known until the test has its
        // folder.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing" << "Cannot open file \"%1\". No such file or directory.";
        QTest::newRow("gone after the dialog") << "vanished" << "Cannot open file \"%1\". No such file or directory.";
        QTest::newRow("directory") << "directory" << "Cannot open file \"%1\". Is a directory.";
        QTest::newRow("fifo, no hang") << "fifo" << "Cannot open file \"%1\". Invalid argument.";
        QTest::newRow("4 GB sparse") << "sparse" << "Text exceeds memo capacity.";
    }

    void loadFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString name = Path("input");
        if (kind == "directory")
            QVERIFY(QDir().mkdir(name));
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        if (kind == "sparse") {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A sparse file claims 4 GiB without taking the room; reading it whole is not an
            // option, so it must be refused.
            QVERIFY(file.resize(qint64(4) << 30));
        }
        if (kind == "vanished") {
            WriteAll(name, "here while the dialog was open");
            // Deletes the file inside the chooser, that is, after it was picked and before it is
            // opened.
            form->OpenDialog1->SetChooser([name](const QString&) {
                QFile::remove(name);
                return std::optional<QString>(name);
            });
        } else {
            Choose(name);
        }
        // Text that never came from a file, so the checks below can tell that a failed load did
        // not clear or replace it.
        form->Memo1->setPlainText("typed by hand");
        // Taken before the click, so that anything the failed load creates in the folder shows as
        // a difference.
        QStringList before = QDir(folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        if (kind == "vanished")
            before.removeAll("input");

        Click(form->Button3);
        QCOMPARE(boxes.size(), size_t(1));
        // For the message without a %1, arg() finds nothing to replace and gives the text back as
        // it is.
        QCOMPARE(boxes[0].text, message.arg(name));
        QVERIFY(LoadedFileName().isEmpty());
        QCOMPARE(EditorBytes(), QByteArray("typed by hand"));
        QCOMPARE(form->Panel2->text(), QString::fromUtf8("Файл не загружен!"));
        QCOMPARE(form->Panel3->text(), QString::fromUtf8("Значение"));
        QVERIFY(!form->Button4->isVisible());
        QCOMPARE(QDir(folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // A save that cannot be done: the exact message, an earlier output and
    // the source as they were, and no temporary file left.
    void saveFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("output is a directory") << "directory" << "Cannot create file \"%1\". Is a directory.";
        QTest::newRow("folder removed") << "folder removed" << "Cannot create file \"%1\". No such file or directory.";
        QTest::newRow("disk full") << "disk full" << "Stream write error.";
    }

    void saveFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // A folder of its own inside the test's: one case removes it entirely, and the listing at
        // the end should hold nothing else.
        QTemporaryDir inner(Path("inner-XXXXXX"));
        const QString source = inner.filePath("intro.txt");
        const QString output = source + "2";
        // 14 bytes a line, 14,000 in all, well above the 4096 bytes that the full-disk case
        // allows.
        const QByteArray text = QByteArray(Cp1251("Привет, мир!\r\n").c_str()).repeated(1000);
        WriteAll(source, text);
        Choose(source);
        Click(form->Button3);
        QVERIFY(boxes.empty());
        // Remembered to show that the save does not write to the source, not even with the same
        // content.
        const QDateTime sourceTime = QFileInfo(source).lastModified();
        if (kind == "directory")
            QVERIFY(QDir().mkdir(output));
        else
            WriteAll(output, "earlier output");
        // Removed after the load, so the text is in the editor and the save alone meets the
        // missing folder.
        if (kind == "folder removed")
            QVERIFY(QDir(inner.path()).removeRecursively());

        // Beyond RLIMIT_FSIZE the kernel sends SIGXFSZ, which by default ends the process.
        // Ignored, it lets the write return an error that the program can report.
        if (kind == "disk full") {
            // Room for less than the text; the write fails with EFBIG.
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit saved{};
            ::getrlimit(RLIMIT_FSIZE, &saved);
            // Only the soft limit is lowered. The hard one stays, so an ordinary process may raise
            // the soft limit again afterwards.
            rlimit small = saved;
            small.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &small);
            // The limit holds for every file this process writes, so it is in force for this one
            // click and lifted right after it.
            Click(form->Button4);
            ::setrlimit(RLIMIT_FSIZE, &saved);
        } else {
            Click(form->Button4);
        }

        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, message.arg(output));
        // The source and the earlier output went with the folder, so there is nothing left to
        // compare.
        if (kind == "folder removed")
            return;
        if (kind == "disk full")
            QCOMPARE(ReadAll(output), QByteArray("earlier output"));
        QCOMPARE(ReadAll(source), text);
        QCOMPARE(QFileInfo(source).lastModified(), sourceTime);
        // The source and whatever stood under the output's name, and nothing more: a temporary
        // file left over would be a third entry.
        QCOMPARE(QDir(inner.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"intro.txt", "intro.txt2"}));
    }

    void cancelledDialogChangesNothing()
    {
        // No answer was queued, so the chooser reports a cancelled dialog.
        Click(form->Button3); // first use, cancelled: no error either
        QVERIFY(boxes.empty());
        QCOMPARE(form->Panel2->text(), QString::fromUtf8("Файл не загружен!"));

        const QString source = Path("edit.txt");
        WriteAll(source, "from disk");
        Choose(source);
        Click(form->Button3);
        form->Memo1->setPlainText("edited by hand");
        // The queue is empty again, so this is a cancel after a good load: the edited text and the
        // file to save to must both stay.
        Click(form->Button3);
        QVERIFY(boxes.empty());
        QCOMPARE(EditorBytes(), QByteArray("edited by hand"));
        QCOMPARE(LoadedFileName(), source);
    }

    void reloadingTheSameTextKeepsTheCaret()
    {
        const QString source = Path("same.txt");
        WriteAll(source, "line one\r\nline two\r\n");
        Choose(source);
        Click(form->Button3);
        QTextCursor cursor = form->Memo1->textCursor();
        cursor.setPosition(3);
        // Selects four characters of the first line. Replacing the text with itself would collapse
        // the selection, which is how a needless refill would show.
        cursor.setPosition(7, QTextCursor::KeepAnchor);
        form->Memo1->setTextCursor(cursor);
        Choose(source);
        Click(form->Button3);
        QCOMPARE(form->Memo1->textCursor().anchor(), 3);
        QCOMPARE(form->Memo1->textCursor().position(), 7);
        // The line count is that of the file; the final break adds none.
        QCOMPARE(form->Panel3->text(), QString("2"));
    }

    void recodingKeepsTheViewAndCannotBeUndone()
    {
        form->Memo1->setFocus();
        Type(form->Memo1, QString::fromUtf8("мир"));
        QTextCursor cursor = form->Memo1->textCursor();
        // The caret goes into the middle of the word, since at either end a reset could pass
        // unnoticed.
        cursor.setPosition(1);
        form->Memo1->setTextCursor(cursor);
        Click(form->Button2);
        QCOMPARE(EditorBytes(), QByteArray("lhp"));
        QCOMPARE(form->Memo1->textCursor().position(), 1);
        QCOMPARE(form->Panel3->text(), QString("1"));
        // Undo after a pass has nothing to take back, neither the recoding nor the typing before
        // it.
        form->Memo1->undo();
        QCOMPARE(EditorBytes(), QByteArray("lhp"));
    }

    void recodingKeepsTheScrollPosition()
    {
        QByteArray text;
        // Enough lines, and long enough ones, to scroll in both directions. The number at the end
        // keeps them apart.
        for (int line = 0; line < 500; ++line)
            text += QByteArray(Cp1251("строка длиной побольше, чтобы было что листать вбок, и ещё немного длиннее ").c_str()) + QByteArray::number(line) + "\r\n";
        form->Memo1->Lines.SetText(text);
        // The bars get their ranges from the layout, which may lag behind the text, so these
        // checks wait.
        QTRY_VERIFY(form->Memo1->verticalScrollBar()->maximum() > 200);
        QTRY_VERIFY(form->Memo1->horizontalScrollBar()->maximum() > 30);
        form->Memo1->verticalScrollBar()->setValue(200);
        form->Memo1->horizontalScrollBar()->setValue(30);
        // The values are read back, as a scroll bar limits what it is given. The check that
        // follows keeps the test from comparing zero with zero.
        const int vertical = form->Memo1->verticalScrollBar()->value();
        const int horizontal = form->Memo1->horizontalScrollBar()->value();
        QVERIFY(vertical > 0 && horizontal > 0);
        Click(form->Button2);
        QCOMPARE(form->Panel3->text(), QString("500"));
        QCOMPARE(form->Memo1->verticalScrollBar()->value(), vertical);
        QCOMPARE(form->Memo1->horizontalScrollBar()->value(), horizontal);
    }

    // The wait cursor shows while a load, a recoding pass or a save runs, not
    // while the dialog is open, and is gone before an error box shows.
    void busyCursorDuringLongSteps()
    {
        const auto cursorNow = [] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            // No override cursor at all is reported as CustomCursor, a shape the wait cursor
            // cannot be mistaken for.
            return cursor ? cursor->shape() : Qt::CustomCursor; // none held
        };
        std::vector<Qt::CursorShape> seen;
        // The signal comes while the document is being changed, so it samples the cursor in the
        // middle of a load or a recoding pass.
        connect(form->Memo1->document(), &QTextDocument::contentsChange, form.get(),
                [&] { seen.push_back(cursorNow()); });
        // Replaces the box set in init() with one that also notes the cursor at the moment it
        // shows.
        TApplication::Instance()->SetErrorBox([&](const QString& text, const QString&) {
            boxes.push_back({text, {}});
            seen.push_back(cursorNow());
        });

        const QString source = Path("long.txt");
        // 16 bytes a line make 1,600,000 bytes, so a save into a pipe has to wait for its reader.
        const QByteArray text = QByteArray("a line of text\r\n").repeated(100'000); // more than a pipe holds
        WriteAll(source, text);
        form->OpenDialog1->SetChooser([&](const QString&) {
            seen.push_back(cursorNow());
            return std::optional<QString>(source);
        });
        Click(form->Button3);
        // The chooser ran before any change to the document, so its sample is the first. It is
        // taken out, and the rest must show the wait cursor.
        QCOMPARE(seen.front(), Qt::CustomCursor); // the dialog
        seen.erase(seen.begin());
        QVERIFY(!seen.empty());
        QVERIFY(std::all_of(seen.begin(), seen.end(), [](Qt::CursorShape shape) { return shape == Qt::WaitCursor; }));
        QCOMPARE(cursorNow(), Qt::CustomCursor);

        seen.clear();
        Click(form->Button2);
        QVERIFY(!seen.empty());
        QVERIFY(std::all_of(seen.begin(), seen.end(), [](Qt::CursorShape shape) { return shape == Qt::WaitCursor; }));
        QCOMPARE(cursorNow(), Qt::CustomCursor);

        // A save into a FIFO whose reader looks at the cursor before it takes
        // any byte: the save cannot have ended then.
        const QString output = source + "2";
        QCOMPARE(::mkfifo(QFile::encodeName(output).constData(), 0600), 0);
        // A non-blocking open for reading succeeds without a writer, and with this reader in place
        // the save does not hang when it opens the FIFO.
        const int reader = ::open(QFile::encodeName(output).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        std::optional<Qt::CursorShape> whileSaving;
        qsizetype received = 0;
        std::thread drain([&] {
            pollfd ready{reader, POLLIN, 0};
            // Wakes when the first bytes are there. If none come within ten seconds, whileSaving
            // stays empty and the comparison below fails.
            if (::poll(&ready, 1, 10'000) != 1)
                return;
            whileSaving = cursorNow();
            ::fcntl(reader, F_SETFL, 0);
            // The descriptor blocks by now, so read() waits for more data and returns 0 once the
            // writer has closed its end.
            char buffer[65536];
            for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
                received += got;
        });
        Click(form->Button4);
        // The thread writes whileSaving and received without a lock, so they may be read only
        // after the join.
        drain.join();
        ::close(reader);
        QVERIFY(boxes.empty());
        QCOMPARE(whileSaving, std::optional(Qt::WaitCursor));
        // The whole text went through the pipe, so the sample was taken during a save that
        // succeeded.
        QCOMPARE(received, form->Memo1->Lines.Text().size());
        QCOMPARE(cursorNow(), Qt::CustomCursor);

        // Failures: the box shows the usual cursor.
        seen.clear();
        // A directory in place of the FIFO makes the next save fail; the load after it fails on a
        // missing file.
        QVERIFY(QFile::remove(output));
        QVERIFY(QDir().mkdir(output));
        Click(form->Button4);
        form->OpenDialog1->SetChooser([&](const QString&) { return std::optional<QString>(Path("missing.txt")); });
        Click(form->Button3);
        QCOMPARE(boxes.size(), size_t(2));
        // One sample for each box and none from the document, which neither failure may touch.
        QCOMPARE(seen, std::vector<Qt::CursorShape>({Qt::CustomCursor, Qt::CustomCursor}));
        QCOMPARE(cursorNow(), Qt::CustomCursor);
    }

    // A failure inside an update still puts in the lines written so far, and
    // leaves no update open.
    void updateLeftByAFailure()
    {
        TMemoLines& lines = form->Memo1->Lines;
        lines.SetText("one\r\ntwo\r\nthree");
        try {
            // The exception destroys this object on its way out, and that has to close the update.
            TMemoLines::Update update(lines);
            lines.WriteLine(0, "ONE");
            lines.WriteLine(1, "TWO");
            throw std::runtime_error("in the middle");
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(lines.Text(), QByteArray("ONE\r\nTWO\r\nthree"));
        // Takes effect at once, which it would not do if the update were still open.
        lines.WriteLine(2, "THREE");
        QCOMPARE(lines.Text(), QByteArray("ONE\r\nTWO\r\nTHREE"));
    }

    // Lines written in an update read back as written before they go in,
    // a long one whole.
    void writtenLinesReadBackInAnUpdate()
    {
        TMemoLines& lines = form->Memo1->Lines;
        // Two full pieces and a rest of 7, so the line would be spread over three blocks once it
        // is in the document.
        const std::string longLine(2 * TMemoLines::PieceLength + 7, 'w');
        lines.SetText("one\r\n\r\nthree\r\nfour");
        lines.BeginUpdate();
        lines.WriteLine(0, "ONE");
        lines.WriteLine(2, longLine);
        // Text() shows the document, where nothing has changed yet, while ReadLine() already gives
        // what was written.
        QCOMPARE(lines.Text(), QByteArray("one\r\n\r\nthree\r\nfour")); // not in yet
        QCOMPARE(lines.ReadLine(0), std::string("ONE"));
        // Lines not written in this update, the empty one included, still come from the document.
        QCOMPARE(lines.ReadLine(1), std::string());
        QCOMPARE(lines.ReadLine(2), longLine);
        QCOMPARE(lines.ReadLine(3), std::string("four"));
        lines.EndUpdate();
        QCOMPARE(lines.Text(), "ONE\r\n\r\n" + QByteArray::fromStdString(longLine) + "\r\nfour");
    }

    // The editor's line list on its own: counts, reads, writes in any order,
    // inside and outside an update.
    void lineList()
    {
        TMemoLines& lines = form->Memo1->Lines;
        // The final break closes the fourth line, and the empty second line counts.
        lines.SetText("one\r\n\r\nthree\r\nfour\r\n");
        QCOMPARE(lines.LineCount(), std::size_t(4));
        QCOMPARE(lines.ReadLine(2), std::string("three"));

        lines.WriteLine(3, "FOUR"); // outside an update: at once
        QCOMPARE(lines.ReadLine(3), std::string("FOUR"));

        lines.BeginUpdate();
        lines.WriteLine(2, "THREE");
        lines.WriteLine(0, "ONE"); // backwards
        // A read between two writes must neither put the lines in nor disturb those already
        // waiting.
        QCOMPARE(lines.ReadLine(2), std::string("THREE"));
        lines.WriteLine(1, "");
        lines.WriteLine(3, "4");
        lines.EndUpdate();
        // Writing lines leaves the breaks alone, the final one included.
        QCOMPARE(lines.Text(), QByteArray("ONE\r\n\r\nTHREE\r\n4\r\n"));
        QCOMPARE(lines.LineCount(), std::size_t(4));
        QVERIFY(lines.Holds("ONE\r\n\r\nTHREE\r\n4\r\n"));
        // Holds() is exact: a missing final break is a different text, and so is one extra
        // character after it.
        QVERIFY(!lines.Holds("ONE\r\n\r\nTHREE\r\n4"));
        QVERIFY(!lines.Holds("ONE\r\n\r\nTHREE\r\n4\r\nx"));

        lines.SetText("");
        QCOMPARE(lines.LineCount(), std::size_t(0));
        QVERIFY(lines.Holds(""));
    }

    // A very long line is held in pieces; lines, edits, the clipboard, undo
    // and the recoding pass must all see one line.
    void longLineIsOneLine()
    {
        constexpr int Piece = TMemoLines::PieceLength;
        TMemo* memo = form->Memo1;
        QByteArray line;
        // Ten letters in turn, so neighbours always differ and a character lost at a join is
        // noticed.
        for (int i = 0; i < 2 * Piece + 10; ++i)
            line += char(0xE0 + i % 10); // а б в ... й
        const QByteArray original = "first\r\n" + line + "\r\nlast";
        // These three build the expected bytes from the untouched line, with offsets counted in
        // the line itself, where joins do not exist.
        const auto with = [&](const QByteArray& newLine) { return "first\r\n" + newLine + "\r\nlast"; };
        const auto without = [&](int at, int count) { return with(QByteArray(line).remove(at, count)); };
        const auto inserted = [&](int at, const QByteArray& bytes) { return with(QByteArray(line).insert(at, bytes)); };
        // Block 0 is "first", so piece n is block 1 + n: joinAt(0) is the start of the long line
        // and joinAt(3) the start of "last".
        const auto joinAt = [memo](int piece) { return memo->document()->findBlockByNumber(1 + piece).position(); };
        // Positions here are the document's, which count a join as one. Without an anchor the
        // result is a bare caret.
        const auto caretAt = [memo](int position, int anchor = -1) {
            QTextCursor cursor(memo->document());
            cursor.setPosition(anchor < 0 ? position : anchor);
            cursor.setPosition(position, QTextCursor::KeepAnchor);
            memo->setTextCursor(cursor);
        };

        struct Edit {
            const char* name;
            std::function<void()> act;
            QByteArray expected;
            QString clipboard; // what a cut leaves there, when it is one
        };
        // The cut shows how the offsets relate: from joinAt(1) - 3 to joinAt(1) + 2 are five
        // positions, one of them the join, so four characters go, starting at Piece - 2.
        const std::vector<Edit> edits = {
            {"backspace at a join", [&] { caretAt(joinAt(1)); QTest::keyClick(memo, Qt::Key_Backspace); },
             without(Piece - 1, 1), {}},
            {"delete at a join", [&] { caretAt(joinAt(1) - 1); QTest::keyClick(memo, Qt::Key_Delete); },
             without(Piece, 1), {}},
            {"enter in a piece", [&] { caretAt(joinAt(1) + 3); QTest::keyClick(memo, Qt::Key_Return); },
             inserted(Piece + 3, "\r\n"), {}},
            {"typing in a piece", [&] { caretAt(joinAt(2)); QTest::keyClicks(memo, "x"); },
             inserted(2 * Piece, "x"), {}},
            {"cut across a join", [&] { caretAt(joinAt(1) + 2, joinAt(1) - 3); QTest::keySequence(memo, QKeySequence::Cut); },
             without(Piece - 2, 4), krlc::editor::BytesToText(line.mid(Piece - 2, 4))},
            {"paste of two lines", [&] {
                 // The clipboard brings a bare "\n", which the editor's bytes show as "\r\n".
                 QApplication::clipboard()->setText("y\nz");
                 caretAt(joinAt(1) + 1);
                 QTest::keySequence(memo, QKeySequence::Paste);
             }, inserted(Piece + 1, "y\r\nz"), {}},
            {"enter at a join", [&] { caretAt(joinAt(1)); QTest::keyClick(memo, Qt::Key_Return); },
             inserted(Piece, "\r\n"), {}},
            // The document keeps the last block's format when a removal starts
            // where a block starts.
            {"typing over the line's start", [&] { caretAt(joinAt(1) + 1, joinAt(0)); QTest::keyClicks(memo, "x"); },
             with("x" + line.mid(Piece + 1)), {}},
            {"deleting from a join into the next line", [&] { caretAt(joinAt(3) + 1, joinAt(1)); QTest::keyClick(memo, Qt::Key_Delete); },
             "first\r\n" + line.left(Piece) + "ast", {}},
        };
        for (const Edit& edit : edits) {
            // Filled again for every edit, so each starts from the same pieces and has an undo
            // list of its own.
            memo->Lines.SetText(original);
            QCOMPARE(memo->Lines.LineCount(), std::size_t(3));
            QVERIFY2(memo->document()->blockCount() == 5, edit.name); // "first", three pieces, "last"
            memo->setFocus();
            edit.act();
            QVERIFY2(EditorBytes() == edit.expected, edit.name);
            if (!edit.clipboard.isEmpty())
                QCOMPARE(QApplication::clipboard()->text(), edit.clipboard);
            // One undo must restore the text and the line count, so the edit and any repair of the
            // pieces have to be a single step.
            QTest::keySequence(memo, QKeySequence::Undo);
            QVERIFY2(EditorBytes() == original, edit.name);
            QCOMPARE(memo->Lines.LineCount(), std::size_t(3));
            QTest::keySequence(memo, QKeySequence::Redo);
            QVERIFY2(EditorBytes() == edit.expected, edit.name);
        }

        // A pass over a line whose first piece was emptied keeps it one line.
        memo->Lines.SetText(original);
        // Selects the first piece's text up to the join but not the join itself, which leaves an
        // empty block that still belongs to the line.
        caretAt(joinAt(1) - 1, joinAt(0));
        QTest::keyClick(memo, Qt::Key_Delete);
        Click(form->Button2);
        QCOMPARE(form->Panel3->text(), QString("3"));
        QCOMPARE(EditorBytes().count("\r\n"), 2);
        // Recoding replaces one byte by one byte, so the size falls by the deleted piece and
        // nothing else.
        QCOMPARE(EditorBytes().size(), original.size() - Piece);

        // The line list reads and writes the whole line.
        memo->Lines.SetText(original);
        QCOMPARE(memo->Lines.ReadLine(1), line.toStdString());
        QVERIFY(memo->Lines.Holds(original));
        memo->Lines.WriteLine(1, "short");
        QCOMPARE(EditorBytes(), with("short"));
        // The short line needs one block, so the two blocks that continued the old one must be
        // gone.
        QCOMPARE(memo->document()->blockCount(), 3);

        // A copy keeps a no-break space and has no break at a join.
        line[Piece - 1] = char(0xA0);
        memo->Lines.SetText(with(line));
        // Three positions are selected, the join among them, and two characters are expected.
        caretAt(joinAt(1) + 1, joinAt(1) - 2);
        QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), krlc::editor::BytesToText(line.mid(Piece - 1, 2)));
        QCOMPARE(QApplication::clipboard()->text().front(), QChar(0xA0));
    }

    void recodingALongLineKeepsTheCaretOnItsCharacter()
    {
        constexpr int Piece = TMemoLines::PieceLength;
        QByteArray russian, latin;
        // Both texts grow in step, four bytes at a time, so a character has the same place before
        // and after recoding.
        while (russian.size() < 3 * Piece) {
            russian += Cp1251("мир ").c_str();
            latin += "lhp ";
        }
        form->Memo1->Lines.SetText("1\r\n" + russian);
        const int blocks = form->Memo1->document()->blockCount();
        QVERIFY(blocks > 2);
        QTextCursor cursor = form->Memo1->textCursor();
        // A place inside the last piece, behind the joins, where an error in the mapping of
        // positions would add up.
        const int position = form->Memo1->document()->lastBlock().position() + 5;
        cursor.setPosition(position);
        form->Memo1->setTextCursor(cursor);
        const QChar before = form->Memo1->document()->characterAt(position);
        Click(form->Button2);
        QCOMPARE(EditorBytes(), "1\r\n" + latin);
        QCOMPARE(form->Panel3->text(), QString("2"));
        // A line of unchanged length keeps its cuts, which is why the caret can stay at the same
        // number.
        QCOMPARE(form->Memo1->document()->blockCount(), blocks);
        QCOMPARE(form->Memo1->textCursor().position(), position);
        QVERIFY(before != form->Memo1->document()->characterAt(position)); // recoded in its place
        // This text holds nothing but letters and spaces that survive both passes, so the way back
        // gives the original.
        Click(form->Button6);
        QCOMPARE(EditorBytes(), "1\r\n" + russian);
        QCOMPARE(form->Memo1->document()->characterAt(form->Memo1->textCursor().position()), before);

        // Rows that continue a line are marked at the left edge.
        const QImage shown = form->Memo1->viewport()->grab().toImage();
        // Gives the height of a block's row inside the viewport, which is what the grabbed image
        // shows.
        const auto rowMiddle = [&](int block) {
            const QTextCursor row(form->Memo1->document()->findBlockByNumber(block));
            return form->Memo1->cursorRect(row).center().y();
        };
        const QColor bar = form->Memo1->palette().color(QPalette::Mid);
        // Block 2 is the second piece and has the bar at x = 0; block 1 starts the line and has
        // none.
        QCOMPARE(shown.pixelColor(0, rowMiddle(2)).rgb(), bar.rgb());
        QVERIFY(shown.pixelColor(0, rowMiddle(1)).rgb() != bar.rgb());
    }

    void emptyEditorCountsZero()
    {
        Click(form->Button6);
        // The pass ran and counted no lines, so the panel shows a number and no longer its first
        // caption.
        QCOMPARE(form->Panel3->text(), QString("0"));
    }

    // Any exception that leaves a handler is shown like a file's failure; the
    // program and the editor's text go on.
    void otherExceptionsShowInTheBox_data()
    {
        // The rows carry the throwing itself as a function, so that each type of exception leaves
        // the handler as it is.
        QTest::addColumn<std::function<void()>>("fail");
        QTest::addColumn<QString>("text");
        // A full stop is added to a message without closing punctuation; the next row shows that
        // "!" is left alone.
        QTest::newRow("runtime error") << std::function<void()>([] { throw std::runtime_error("Something odd"); })
                                       << "Something odd.";
        QTest::newRow("ends in !") << std::function<void()>([] { throw std::logic_error("Bad state!"); })
                                   << "Bad state!";
        QTest::newRow("UTF-8") << std::function<void()>([] { throw std::out_of_range("Нет строки 7"); })
                               << QString::fromUtf8("Нет строки 7.");
        // Memory running out has a wording of its own and does not show what the exception says.
        QTest::newRow("out of memory") << std::function<void()>([] { throw std::bad_alloc(); })
                                       << "Out of memory.";
    }

    void otherExceptionsShowInTheBox()
    {
        QFETCH(std::function<void()>, fail);
        QFETCH(QString, text);
        form->Memo1->setPlainText("typed by hand");
        // The chooser throws from inside the dialog's call, so the exception travels through the
        // button's handler, as one from the program's own code would.
        form->OpenDialog1->SetChooser([fail](const QString&) -> std::optional<QString> {
            fail();
            // Never reached, since each of the functions above throws; the lambda needs a value to
            // return all the same.
            return std::nullopt;
        });
        Click(form->Button3);
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, text);
        QCOMPARE(boxes[0].caption, QString("window_tests"));
        QCOMPARE(EditorBytes(), QByteArray("typed by hand"));
        QCOMPARE(form->Panel2->text(), QString::fromUtf8("Файл не загружен!"));
    }

    // The real box, as the user meets it: its message as plain text, so a
    // name that looks like markup shows as it is.
    void errorBoxIsAModalStopBox_data()
    {
        QTest::addColumn<QString>("name"); // a missing file to open; empty: a write error
        QTest::addColumn<QString>("text");
        QTest::newRow("write error") << QString() << "Stream write error.";
        // Tags and entities together: shown as rich text, the name would lose its brackets and
        // read differently.
        QTest::newRow("markup in the name") << "<b>bold</b> a&lt;b>&amp;.txt"
                                            << "Cannot open file \"%1\". No such file or directory.";
    }

    void errorBoxIsAModalStopBox()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        TApplication::Instance()->SetErrorBox(nullptr); // the real one
        QString shown, title, label;
        Qt::TextFormat format = Qt::AutoText, labelFormat = Qt::AutoText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        // Has to be arranged before the box opens, because the call that opens it does not return
        // until it is closed.
        AnswerNextModal([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                shown = box->text();
                format = box->textFormat();
                title = box->windowTitle();
                icon = box->icon();
                buttons = box->standardButtons();
                // The label inside QMessageBox is what the user really sees, so its text and
                // format are checked besides the box's own properties.
                if (auto* message = box->findChild<QLabel*>("qt_msgbox_label")) {
                    label = message->text();
                    labelFormat = message->textFormat();
                }
            }
            // Closes whatever dialog came up, of the expected type or not, as the test would
            // otherwise wait for ever.
            modal->close();
        });
        if (name.isEmpty()) {
            // A write error needs no file here: it is thrown inside Run(), which must catch it and
            // show the box.
            TApplication::Instance()->Run([] { throw krlc::files::EWriteError(); });
        } else {
            text = text.arg(Path(name));
            Choose(Path(name));
            Click(form->Button3);
        }
        // Filled in by the function above. Had another kind of dialog appeared, this would still
        // be empty and the check would fail.
        QCOMPARE(shown, text);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(label, text);
        QCOMPARE(labelFormat, Qt::PlainText);
        QCOMPARE(title, QString("window_tests"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void realDialogAcceptsATypedMissingName()
    {
        // Null puts the real file dialog back in place of the queue of answers.
        form->OpenDialog1->SetChooser(nullptr);
        const QString missing = Path("typed-name.txt");
        AnswerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog) {
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText(missing);
                // QFileDialog makes accept() protected, but QDialog has it public. It is virtual,
                // so the file dialog's own version runs.
                static_cast<QDialog*>(dialog)->accept();
            } else {
                modal->close();
            }
        });
        // Accepting a name that does not exist is right here: the error belongs to the load that
        // follows, not to the dialog.
        QVERIFY(form->OpenDialog1->Execute());
        QCOMPARE(form->OpenDialog1->FileName(), missing);
    }
};

int main(int argc, char** argv)
{
    // Made before the test object and so destroyed after it, as init() and cleanup() reach it
    // through Instance().
    TApplication application(argc, argv);
    WindowTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "WindowTest.moc"
