// The multi-line editor and its line list, the document of the program.
#pragma once

#include "recoding/RecodeLines.h"

#include <QByteArray>
#include <QString>
#include <QPlainTextEdit>

#include <utility>
#include <vector>

class TMemo;
class QTextBlock;

// The editor's text as lines of Windows-1251 bytes; on the way out they are
// joined by CR LF.
//
// A line is one block of the editor's document, except that a very long line
// is held as several blocks ("pieces") of about PieceLength characters: the
// editor lays out a whole block on every keystroke, which takes seconds for a
// line of megabytes. The joins between pieces are marked in the block formats,
// which undo and redo restore.
class TMemoLines final : public krlc::LineList {
public:
    static constexpr int PieceLength = 2048;

    explicit TMemoLines(TMemo& memo) : memo(memo) {}

    // An empty editor has no line, and the empty text after a final line
    // break is not a line.
    std::size_t LineCount() const override;
    std::string ReadLine(std::size_t index) const override;
    // Replaces the line in place; not recorded for undo.
    void WriteLine(std::size_t index, std::string_view line) override;

    // Between these, written lines are held back and go into the document as
    // one edit: replacing block by block would lay out every block.
    void BeginUpdate();
    void EndUpdate();

    // BeginUpdate until End(); left by a failure, it puts in the lines written
    // so far, and a second failure there gives way to the first.
    class Update {
    public:
        explicit Update(TMemoLines& lines) : lines(&lines) { lines.BeginUpdate(); }
        ~Update();
        Update(const Update&) = delete;
        Update& operator=(const Update&) = delete;
        void End() { std::exchange(lines, nullptr)->EndUpdate(); }

    private:
        TMemoLines* lines;
    };

    QByteArray Text() const;
    void SetText(QByteArray text);
    bool Holds(QByteArrayView text) const; // Text() == text, without making Text()

    // Leaves the editor untouched when the file holds what it shows already.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    // Called on every change of the document.
    void ForgetLineIndex() { index.valid = false; }

    static bool ContinuesLine(const QTextBlock& block);

    // Positions in the text as lines see it, where the joins between pieces
    // take no place, and back.
    int LogicalPosition(int position) const;
    int DocumentPosition(int logical) const;

private:
    void SetPlainText(QString plain);

    TMemo& memo;

    // Blocks to put into the document: their text joined by paragraph
    // separators, and which of them continue a line.
    struct Blocks {
        QString text;
        std::vector<int> continuing; // block numbers within this run
        int count = 0;
        void Append(QStringView block, bool continues);
        // A line as pieces: of the given lengths when they add up to its
        // length and none has grown past twice PieceLength, else of PieceLength.
        void AppendLine(QStringView line, const std::vector<int>& pieceLengths = {});
    };

    // The first block of every line (and of the empty block after a final
    // line break); rebuilt after any change of the document.
    struct LineIndex {
        bool valid = false;
        std::vector<int> firstBlocks;
        int blockCount = 0;
    };
    mutable LineIndex index;
    const LineIndex& Index() const;
    int FirstBlock(std::size_t line) const { return Index().firstBlocks[line]; }
    int EndBlock(std::size_t line) const; // one past the line's last block

    void ApplyPendingLines();
    // Replaces blocks [first, end) of the document, outside the undo history.
    void ReplaceBlocks(int first, int end, Blocks blocks);
    void ReplaceDocument(Blocks blocks);

    int updates = 0;
    // Lines written since BeginUpdate, as one run of the document's lines
    // [first, next).
    struct PendingLines {
        std::size_t first = 0;
        std::size_t next = 0;
        Blocks blocks;
        bool Empty() const { return next == first; }
    } pending;
};

class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    TMemoLines Lines{*this};

    static constexpr int ContinuationBarWidth = 2;

    // Caret, selection and scroll position, kept across a recoding pass.
    struct View {
        int anchor = 0;
        int position = 0;
        int horizontalScroll = 0;
        int verticalScroll = 0;
    };
    View SaveView() const;
    void RestoreView(const View& view);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Backspace and Delete at a join between pieces.
    bool EditAcrossPieces(QKeyEvent* event);

    // After an event has edited the text, the marks of the pieces it touched
    // are mended (see TMemoLines).
    template <typename Handle>
    bool WatchingEdits(Handle handle);
    void NoteEdit(int position, int removed, int added);
    void RepairJoins();

    int watching = 0;
    int redoStepsBefore = 0;
    struct EditedRange {
        int start;
        int end;
    };
    std::vector<EditedRange> edited; // in the document's current positions
};
