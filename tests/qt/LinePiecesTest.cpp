// The model of long lines on a bare document: no widget, no bytes.
#include "LinePieces.h"

#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The lengths below are built from this constant, so the cases stay on the edges (exactly one
// piece, one character more, two pieces and a rest) if the piece length changes.
constexpr int Piece = LinePieces::PieceLength;

// A line of `length` characters that tells where each of them stood.
QString Numbered(int length)
{
    QString line;
    // The letters repeat after 26, and two neighbours always differ, so a character lost or
    // doubled at a join shows up in a comparison.
    for (int i = 0; i < length; ++i)
        line += QChar(u'a' + i % 26);
    return line;
}

// Equal anchor and position give a bare caret, which is how the tests below place one without
// selecting anything.
QTextCursor Selecting(QTextDocument& document, int anchor, int position)
{
    QTextCursor cursor(&document);
    cursor.setPosition(anchor);
    // KeepAnchor moves the position alone; a plain setPosition() would take the anchor along and
    // leave nothing selected.
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

// Each test makes its own document and its own LinePieces on it, so none depends on what another
// left behind. The tests fill the document with SetText(), then compare two views of it: the
// document's blocks, where a long line takes several, and the lines the model reports, where it is
// one. A slot ending in _data supplies the rows for the slot of the same name.
class LinePiecesTest : public QObject {
    Q_OBJECT

private slots:
    void linesAsTheListCountsThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // No text means no lines at all, while a lone break below makes one empty line.
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("one line") << "a" << QStringList{"a"};
        // A final break closes its line and starts no further one, so "a\r\n" and "a" both count
        // as one line.
        QTest::newRow("final break") << "a\r\n" << QStringList{"a"};
        QTest::newRow("only a break") << "\r\n" << QStringList{""};
        QTest::newRow("empty line between") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
        QTest::newRow("a long line") << "x\r\n" + Numbered(2 * Piece + 5) + "\r\ny"
                                     << QStringList{"x", Numbered(2 * Piece + 5), "y"};
        // Piece + 1 is the shortest length that needs a second piece; the final break must still
        // add no line.
        QTest::newRow("long and final break") << Numbered(Piece + 1) + "\r\n" << QStringList{Numbered(Piece + 1)};
    }

    void linesAsTheListCountsThem()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QTextDocument document;
        LinePieces pieces(&document);
        pieces.SetText(text);
        // A failed QCOMPARE leaves the test here, so the loop below never asks for a line the
        // model does not have.
        QCOMPARE(pieces.LineCount(), std::size_t(lines.size()));
        for (qsizetype line = 0; line < lines.size(); ++line)
            QCOMPARE(pieces.Line(line), lines[line]);
        // Filling must not count as an edit, or one undo would take the whole text away.
        QCOMPARE(document.isUndoAvailable(), false);
    }

    void longLinesInPiecesMarkedAtTheirJoins()
    {
        QTextDocument document;
        LinePieces pieces(&document);
        // The limit is inclusive and counted per line: two lines of exactly Piece characters are
        // not long, although the text as a whole is.
        QVERIFY(!LinePieces::HasLongLine(Numbered(Piece) + "\r\n" + Numbered(Piece)));
        QVERIFY(LinePieces::HasLongLine("a\r\n" + Numbered(Piece + 1)));
        pieces.SetText("a\r\n" + Numbered(2 * Piece + 1));
        QCOMPARE(document.blockCount(), 4);
        QCOMPARE(pieces.PieceLengths(1), std::vector<int>({Piece, Piece, 1}));
        // The mark sits on the block that continues a line, not on the one before it: block 1
        // starts the long line and is unmarked, blocks 2 and 3 carry on from it.
        const std::vector<bool> continues = {false, false, true, true};
        for (int block = 0; block < 4; ++block)
            QCOMPARE(LinePieces::ContinuesLine(document.findBlockByNumber(block)), continues[block]);
    }

    // Lines written back keep their pieces while they fit, so positions stay.
    void replacedLinesKeepPiecesThatFit()
    {
        QTextDocument document;
        LinePieces pieces(&document);
        const QString line = Numbered(2 * Piece + 10);
        pieces.SetText("a\r\n" + line + "\r\nb");

        LinePieces::Blocks blocks;
        // The current lengths go along as the wanted cut. Upper case keeps the number of
        // characters here, so Piece, Piece and 10 still fit exactly.
        blocks.AppendLine(line.toUpper(), pieces.PieceLengths(1));
        pieces.CopyLine(2, blocks);
        QCOMPARE(blocks.Line(0), line.toUpper());
        QCOMPARE(blocks.Line(1), QString("b"));
        pieces.ReplaceLines(1, 3, std::move(blocks));
        QCOMPARE(pieces.PieceLengths(1), std::vector<int>({Piece, Piece, 10}));
        QCOMPARE(pieces.Line(1), line.toUpper());
        QCOMPARE(pieces.LineCount(), std::size_t(3));

        // Grown past twice the piece length: cut anew.
        LinePieces::Blocks longer;
        // The text has 4 * Piece + 10 characters; the second wanted length, 3 * Piece + 10, is
        // over the limit, so the wish is not followed.
        longer.AppendLine(line + Numbered(2 * Piece), {Piece, 3 * Piece + 10});
        pieces.ReplaceLines(1, 2, std::move(longer));
        QCOMPARE(pieces.PieceLengths(1), std::vector<int>({Piece, Piece, Piece, Piece, 10}));
        QCOMPARE(pieces.Line(2), QString("b"));
    }

    void positionsWithoutTheJoins()
    {
        QTextDocument document;
        LinePieces pieces(&document);
        pieces.SetText("ab\r\n" + Numbered(Piece + 3) + "\r\nz");
        const int join = document.findBlockByNumber(2).position(); // after the first piece
        QCOMPARE(pieces.LogicalPosition(join - 1), join - 1);
        // The end of one piece and the start of the next are two positions in the document but one
        // place in the line, so both give the same logical position.
        QCOMPARE(pieces.LogicalPosition(join), join - 1);
        QCOMPARE(pieces.DocumentPosition(join - 1), join - 1 + 1); // the start of the next piece
        const int z = document.lastBlock().position();
        // One join lies before "z", so the two counts differ by one; the real line breaks count as
        // a character in both.
        QCOMPARE(pieces.LogicalPosition(z), z - 1);
        QCOMPARE(pieces.DocumentPosition(z - 1), z);
    }

    void selectedTextHasNoBreakAtAJoin()
    {
        QTextDocument document;
        LinePieces pieces(&document);
        QString line = Numbered(Piece + 3);
        line[Piece - 1] = QChar(0xA0);
        pieces.SetText(line + "\r\nz");
        const int join = document.findBlockByNumber(1).position();
        // Three document positions are selected: the last character of the first piece, the join,
        // and the first character after it. Two characters must come out, the no-break space
        // unchanged.
        QCOMPARE(pieces.SelectedText(Selecting(document, join - 2, join + 1)), line.mid(Piece - 1, 2));
        // characterCount() includes the document's closing separator, so one less is the last
        // position a cursor can take.
        QCOMPARE(pieces.SelectedText(Selecting(document, join, document.characterCount() - 1)),
                 line.mid(Piece) + "\nz");
    }

    // Backspace and Delete at a join remove a character; Enter in a piece
    // makes a line.
    void editsAtAJoin()
    {
        QTextDocument document;
        LinePieces pieces(&document);
        const QString line = Numbered(Piece + 3);
        // Every edit shifts positions, so the text is put in afresh and the start of the second
        // piece looked up again before the next one.
        const auto reset = [&] { pieces.SetText(line); return document.findBlockByNumber(1).position(); };

        int join = reset();
        // Away from a join the call declines and must change nothing: the next line uses the same
        // text and the same join.
        QVERIFY(!pieces.DeletePreviousCharacter(Selecting(document, join + 1, join + 1)));
        // Removing the block separator alone would only merge two pieces and leave the line's text
        // as it was, so the character before the join has to go.
        QVERIFY(pieces.DeletePreviousCharacter(Selecting(document, join, join)));
        QCOMPARE(pieces.Line(0), QString(line).remove(Piece - 1, 1));

        join = reset();
        QVERIFY(pieces.DeleteNextCharacter(Selecting(document, join - 1, join - 1)));
        QCOMPARE(pieces.Line(0), QString(line).remove(Piece, 1));

        join = reset();
        QTextCursor cursor = Selecting(document, join + 1, join + 1);
        QVERIFY(pieces.InsertLineBreak(cursor));
        QCOMPARE(pieces.LineCount(), std::size_t(2));
        QCOMPARE(pieces.Line(0), line.left(Piece + 1));
        QCOMPARE(pieces.Line(1), line.mid(Piece + 1));
        // The break takes one position, so the caret moves from join + 1 to join + 2, the start of
        // the new line.
        QCOMPARE(cursor.position(), join + 2);

        pieces.SetText("short\r\nlines");
        cursor = Selecting(document, 2, 2);
        // No line here is in pieces, so the break is declined and the two blocks stay as they are.
        QVERIFY(!pieces.InsertLineBreak(cursor));
        QCOMPARE(document.blockCount(), 2);
    }

    // An edit that merges pieces: once it is finished the marks say one line
    // again, and undo puts the pieces back.
    void anEditIsMendedWhenFinished()
    {
        QTextDocument document;
        LinePieces pieces(&document);
        const QString line = Numbered(2 * Piece + 3);
        pieces.SetText("first\r\n" + line + "\r\nlast");
        // Switched on after the fill, so that the undo below takes back the edit.
        document.setUndoRedoEnabled(true);
        const int join = document.findBlockByNumber(2).position();
        {
            LinePieces::Edit edit(pieces);
            // The last character of one piece, the join and the first character of the next become
            // "X": the two blocks merge into one of 2 * Piece - 1 characters.
            Selecting(document, join - 2, join + 1).insertText("X");
            edit.Finish();
        }
        QCOMPARE(pieces.LineCount(), std::size_t(3));
        QCOMPARE(pieces.Line(1), QString(line).replace(Piece - 1, 2, "X"));
        QCOMPARE(pieces.Line(2), QString("last"));
        // A single undo has to bring back both the text and the cut, so the mending may not be a
        // step of its own.
        document.undo();
        QCOMPARE(pieces.Line(1), line);
        QCOMPARE(pieces.PieceLengths(1), std::vector<int>({Piece, Piece, 3}));
    }
};

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    LinePiecesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LinePiecesTest.moc"
