// The window's operations on large texts, offscreen: load, recoding pass,
// save, one keystroke. Each is timed as the user meets it (wall clock).
#include "GameView.h"
#include "TApplication.h"
#include "TMemo.h"
#include "TOpenDialog.h"
#include "Unit1.h"

#include "FontBytes.h"

#include <benchmark/benchmark.h>

#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <random>
#include <string>

namespace {

// Writes synthetic Windows-1251 files to a temporary folder and times a real TForm1 by calling its
// button handlers and sending it key events. The path goes from MakeText through WriteSample to a
// file, whose path the form's dialog then hands back through a chooser instead of asking a user.
// Load builds a fresh form for each iteration, while the other benchmarks prepare one with
// LoadedForm before their timed loop. WriteSample depends on Folder, so main must set it before
// the benchmarks run.
QTemporaryDir* Folder;

// Russian-looking Windows-1251 text: `lines` lines of `width` bytes.
QByteArray MakeText(qsizetype lines, qsizetype width)
{
    // The fixed seed gives the same bytes on each run, so timings can be compared.
    std::mt19937 random(7);
    QByteArray text;
    // Two extra bytes per line hold the CR LF: 200,000 lines of 50 take 10,400,000 bytes, reserved
    // once.
    text.reserve(lines * (width + 2));
    for (qsizetype line = 0; line < lines; ++line) {
        // About one byte in seven is a space; the others fall in 0xC0-0xFF, the Russian letters
        // without Ё.
        for (qsizetype i = 0; i < width; ++i)
            text += (random() % 7 == 0) ? ' ' : char(0xC0 + random() % 64);
        text += "\r\n";
    }
    return text;
}

// Opening for writing truncates, so benchmarks that share a shape replace each other's file. The
// QFile closes on return, which flushes the text before a caller loads it.
QString WriteSample(const QString& name, const QByteArray& text)
{
    const QString path = Folder->filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

struct Shape {
    const char* name;
    qsizetype lines;
    qsizetype width;
};

std::unique_ptr<TForm1> LoadedForm(const Shape& shape)
{
    auto form = std::make_unique<TForm1>();
    form->show();
    const QString path = WriteSample(shape.name, MakeText(shape.lines, shape.width));
    // The chooser stays with the form after this function returns, so it captures the path by
    // value.
    form->OpenDialog1->SetChooser([path](const QString&) { return std::optional<QString>(path); });
    form->Button3Click(nullptr);
    // Handles the events left by the load here, before the caller's timed loop begins.
    QCoreApplication::processEvents();
    return form;
}

void Load(benchmark::State& state, Shape shape)
{
    const QString path = WriteSample(shape.name, MakeText(shape.lines, shape.width));
    for (auto _ : state) {
        // Building, showing and first painting the form stay out of the measured time.
        state.PauseTiming();
        TForm1 form;
        form.show();
        form.OpenDialog1->SetChooser([path](const QString&) { return std::optional<QString>(path); });
        QCoreApplication::processEvents();
        state.ResumeTiming();
        form.Button3Click(nullptr);
        QCoreApplication::processEvents(); // the one repaint after the load
    }
    // Line ends count too: three iterations of 200,000 lines give 3 * 200,000 * 52 = 31,200,000
    // bytes.
    state.SetBytesProcessed(state.iterations() * shape.lines * (shape.width + 2));
}

void RecodingPass(benchmark::State& state, Shape shape)
{
    auto form = LoadedForm(shape);
    // The sample starts as Cyrillic, and the direction flips after each pass so that the next one
    // has letters to convert again. Four iterations make two passes each way.
    bool toLatin = true;
    for (auto _ : state) {
        toLatin ? form->Button2Click(nullptr) : form->Button6Click(nullptr);
        QCoreApplication::processEvents();
        toLatin = !toLatin;
    }
    state.SetBytesProcessed(state.iterations() * shape.lines * (shape.width + 2));
}

void Save(benchmark::State& state, Shape shape)
{
    auto form = LoadedForm(shape);
    // No events are processed here, so only the time spent inside the handler counts.
    for (auto _ : state)
        form->Button4Click(nullptr);
    state.SetBytesProcessed(state.iterations() * shape.lines * (shape.width + 2));
}

// One character typed in the middle of the text, until it is painted.
void Keystroke(benchmark::State& state, Shape shape)
{
    auto form = LoadedForm(shape);
    form->Memo1->setFocus();
    QTextCursor cursor = form->Memo1->textCursor();
    cursor.setPosition(form->Memo1->document()->characterCount() / 2);
    // textCursor() returns a copy, so the new position takes effect only once it is set back.
    form->Memo1->setTextCursor(cursor);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // sendEvent delivers synchronously and takes no ownership, so an event on the stack is
        // enough.
        QApplication::sendEvent(form->Memo1, &press);
        // repaint() paints at once, where update() would only queue the painting beyond the
        // measured iteration.
        form->Memo1->viewport()->repaint();
    }
}

// The made-up font, written beside the samples.
QString WriteFont()
{
    const std::string font = krlc::game::test::LetterAFont(127, [](unsigned) { return 5; }, false);
    return WriteSample(QStringLiteral("FONT.SYS"), QByteArray(font.data(), qsizetype(font.size())));
}

// The same with the game view open: it redraws the caret's line and its
// neighbours after the keystroke.
void KeystrokeWithGameView(benchmark::State& state, Shape shape)
{
    auto form = LoadedForm(shape);
    const QString font = WriteFont();
    // Forgets a font remembered from an earlier benchmark, so that the choice comes from the
    // chooser set below.
    GameViewSettings()->remove(QStringLiteral("GameView/font"));
    form->GameView1->FontDialog->SetChooser([font](const QString&) { return std::optional<QString>(font); });
    form->GameView1->Open();
    form->Memo1->setFocus();
    QTextCursor cursor = form->Memo1->textCursor();
    cursor.setPosition(form->Memo1->document()->characterCount() / 2);
    form->Memo1->setTextCursor(cursor);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(form->Memo1, &press);
        QCoreApplication::processEvents(); // the view's update
        form->Memo1->viewport()->repaint();
        form->GameView1->repaint();
    }
}

const Shape TenMegabytes{"10mb-200k-lines.txt", 200'000, 50};
// A single line of a million bytes puts the whole text in one paragraph, unlike the many short
// lines above.
const Shape OneMegabyteLine{"1mb-line.txt", 1, 1'000'000};
const Shape FiveMegabyteLine{"5mb-line.txt", 1, 5'000'000};

} // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, because Qt chooses its platform plugin while that is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    QTemporaryDir folder;
    Folder = &folder;
    // The view remembers its font; the user's settings stay untouched.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());

    for (const Shape& shape : {TenMegabytes, OneMegabyteLine, FiveMegabyteLine}) {
        const std::string name = shape.name;
        // The shape is passed by value, so the registered benchmark does not depend on the loop's
        // temporary list. A fixed iteration count keeps the library from choosing its own, which
        // would repeat these slow operations more often.
        benchmark::RegisterBenchmark(("Load/" + name).c_str(), Load, shape)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
        benchmark::RegisterBenchmark(("RecodingPass/" + name).c_str(), RecodingPass, shape)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
        benchmark::RegisterBenchmark(("Save/" + name).c_str(), Save, shape)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
        benchmark::RegisterBenchmark(("Keystroke/" + name).c_str(), Keystroke, shape)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
        benchmark::RegisterBenchmark(("KeystrokeWithGameView/" + name).c_str(), KeystrokeWithGameView, shape)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
