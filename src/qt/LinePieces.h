// The lines of an editor's document, where a very long line is held as
// several blocks ("pieces") of about PieceLength characters: the editor lays
// out a whole block on every keystroke, which takes seconds for a line of
// megabytes. The joins between pieces are marked in the block formats, which
// undo and redo restore. Characters here are the document's own; no bytes.
#pragma once

#include <QMetaObject>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <vector>

class QTextBlock;
class QTextCursor;
class QTextDocument;

class LinePieces {
public:
    static constexpr int PieceLength = 2048;

    // Follows every change of the document; the document outlives this.
    explicit LinePieces(QTextDocument* document);
    ~LinePieces();
    LinePieces(const LinePieces&) = delete;
    LinePieces& operator=(const LinePieces&) = delete;

    QTextDocument* Document() const { return document; }

    // The block after a join: it continues the line of the block before.
    static bool ContinuesLine(const QTextBlock& block);

    // An empty document has no line, and the empty block after a final line
    // break is not a line.
    std::size_t LineCount() const;
    QString Line(std::size_t line) const; // its pieces joined
    // The lengths of the line's pieces (one for a line in one block).
    std::vector<int> PieceLengths(std::size_t line) const;

    // Positions in the text as lines see it, where the joins between pieces
    // take no place, and back.
    int LogicalPosition(int position) const;
    int DocumentPosition(int logical) const;

    // Blocks to put into the document: their text joined by paragraph
    // separators, which of them continue a line, and where each line starts.
    struct Blocks {
        QString text;
        std::vector<int> continuing; // block numbers within this run
        std::vector<qsizetype> lineStarts; // in text, one for each line begun here
        int count = 0;

        // Either the block goes in whole, or nothing changes.
        void Append(QStringView block, bool continues);
        // A line as pieces: of the given lengths when they add up to its
        // length and none has grown past twice PieceLength, else of PieceLength.
        // Either the line goes in whole, or nothing changes.
        void AppendLine(QStringView line, const std::vector<int>& pieceLengths = {});
        // The text of the index-th line begun here, its pieces joined.
        QString Line(std::size_t index) const;

    private:
        void MakeRoom(qsizetype characters, int blocks, bool startsLine);
        void Add(QStringView block, bool continues);
    };
    // Appends a line of the document to `blocks` as it is, pieces and all.
    void CopyLine(std::size_t line, Blocks& blocks) const;
    // Replaces lines [first, end), outside the undo history; the older history
    // could no longer be applied to the changed text, so it goes too.
    void ReplaceLines(std::size_t first, std::size_t end, Blocks blocks);

    // True when a line of a text (lines joined by CR LF) needs pieces.
    static bool HasLongLine(QStringView text);
    // The whole document from lines joined by CR LF, long ones as pieces;
    // outside the undo history, which goes.
    void SetText(QString text);

    // The characters between a cursor's anchor and position, a join between
    // pieces as nothing and a line break as "\n"; no-break spaces stay.
    QString SelectedText(const QTextCursor& cursor) const;

    // Edits at a join, which the editor's own keys would get wrong. Each
    // returns false, changing nothing, when the cursor is not at a join.
    // Enter inside a long line's pieces; the cursor ends after the break.
    bool InsertLineBreak(QTextCursor& cursor);
    // Backspace at the start of a piece removes the character before the join.
    bool DeletePreviousCharacter(QTextCursor cursor);
    // Delete at the end of a piece removes the character after the join.
    bool DeleteNextCharacter(QTextCursor cursor);

    // An edit by the user, from its first change of the document to its last;
    // the marks of the pieces it touched are mended at Finish() of the
    // outermost one. One left by a failure mends nothing.
    class Edit {
    public:
        explicit Edit(LinePieces& pieces);
        ~Edit() { --pieces.editing; }
        Edit(const Edit&) = delete;
        Edit& operator=(const Edit&) = delete;
        void Finish();

    private:
        LinePieces& pieces;
    };

private:
    void Changed(int position, int removed, int added);
    void MendJoins();
    void ReplaceBlocks(int first, int end, Blocks blocks);
    void ReplaceDocument(Blocks blocks);

    QTextDocument* document;
    QMetaObject::Connection changes;

    // The first block of every line (and of the empty block after a final
    // line break); rebuilt after any change of the document.
    struct LineIndex {
        bool valid = false;
        std::vector<int> firstBlocks;
        int blockCount = 0;
    };
    const LineIndex& Index() const;
    int FirstBlock(std::size_t line) const { return Index().firstBlocks[line]; }
    int EndBlock(std::size_t line) const; // one past the line's last block
    mutable LineIndex index; // a cache of the document, which is what changes

    // The document's ranges that the edit under way changed, in its current
    // positions.
    int editing = 0;
    int redoStepsBefore = 0;
    struct EditedRange {
        int start;
        int end;
    };
    std::vector<EditedRange> edited;
};
