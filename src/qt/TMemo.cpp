#include "TMemo.h"

#include "EditorCodec.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

using krlc::editor::FilterEntered;

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    // The selection shows only while the editor has the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Inactive, QPalette::Base));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, colours.color(QPalette::Inactive, QPalette::Text));
    setPalette(colours);
    // Cyrillic and Latin need no shaping; skipping it halves the layout time
    // of very long lines.
    QFont plain = font();
    plain.setStyleStrategy(QFont::PreferNoShaping);
    setFont(plain);
}

void TMemo::ShowText(QString text)
{
    // The document takes CR LF as one break.
    if (!LinePieces::HasLongLine(text))
        return setPlainText(text);
    pieces.SetText(std::move(text));
    moveCursor(QTextCursor::Start);
}

TMemo::View TMemo::SaveView() const
{
    const QTextCursor cursor = textCursor();
    return {pieces.LogicalPosition(cursor.anchor()), pieces.LogicalPosition(cursor.position()),
            horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void TMemo::RestoreView(const View& view)
{
    QTextCursor cursor(document());
    cursor.setPosition(pieces.DocumentPosition(view.anchor));
    cursor.setPosition(pieces.DocumentPosition(view.position), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    horizontalScrollBar()->setValue(view.horizontalScroll);
    verticalScrollBar()->setValue(view.verticalScroll);
}

bool TMemo::EditAcrossPieces(QKeyEvent* event)
{
    if (isReadOnly())
        return false;
    QTextCursor cursor = textCursor();
    const bool backspace = event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
    if (event == QKeySequence::InsertParagraphSeparator) {
        if (!pieces.InsertLineBreak(cursor))
            return false;
        setTextCursor(cursor);
    } else if (backspace) {
        if (!pieces.DeletePreviousCharacter(cursor))
            return false;
    } else if (event == QKeySequence::Delete) {
        if (!pieces.DeleteNextCharacter(cursor))
            return false;
    } else {
        return false;
    }
    ensureCursorVisible();
    return true;
}

bool TMemo::event(QEvent* event)
{
    return WatchingEdits([&] { return QPlainTextEdit::event(event); });
}

bool TMemo::viewportEvent(QEvent* event)
{
    return WatchingEdits([&] { return QPlainTextEdit::viewportEvent(event); });
}

template <typename Handle>
bool TMemo::WatchingEdits(Handle handle)
{
    LinePieces::Edit edit(pieces);
    const bool handled = handle();
    edit.Finish();
    return handled;
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    // Shift+Enter would put in a line separator, a character Windows-1251
    // lacks; here it breaks the line like Enter.
    if (event == QKeySequence::InsertLineSeparator) {
        QKeyEvent enter(event->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                        event->isAutoRepeat(), ushort(event->count()));
        keyPressEvent(&enter);
        return event->setAccepted(enter.isAccepted());
    }
    if (EditAcrossPieces(event))
        return event->accept();
    const QString filtered = FilterEntered(event->text());
    if (filtered == event->text())
        return QPlainTextEdit::keyPressEvent(event);
    QKeyEvent entered(event->type(), event->key(), event->modifiers(), filtered,
                      event->isAutoRepeat(), ushort(event->count()));
    QPlainTextEdit::keyPressEvent(&entered);
    event->setAccepted(entered.isAccepted());
}

void TMemo::inputMethodEvent(QInputMethodEvent* event)
{
    const QString filtered = FilterEntered(event->commitString());
    if (filtered == event->commitString())
        return QPlainTextEdit::inputMethodEvent(event);
    QInputMethodEvent entered(event->preeditString(), event->attributes());
    entered.setCommitString(filtered, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&entered);
    event->setAccepted(entered.isAccepted());
}

void TMemo::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText())
        return;
    QMimeData entered;
    entered.setText(FilterEntered(source->text()));
    QPlainTextEdit::insertFromMimeData(&entered);
}

QMimeData* TMemo::createMimeDataFromSelection() const
{
    // A no-break space stays one, and joins between pieces are no line breaks.
    auto* data = new QMimeData;
    data->setText(pieces.SelectedText(textCursor()));
    return data;
}

void TMemo::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    // A row that continues the line above gets a bar at the left edge, so
    // that the pieces of a long line do not pass for lines of their own.
    QPainter painter(viewport());
    const QColor bar = palette().color(QPalette::Mid);
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF row = blockBoundingGeometry(block).translated(offset);
        if (row.top() > event->rect().bottom())
            break;
        if (LinePieces::ContinuesLine(block))
            painter.fillRect(QRectF(0, row.top(), ContinuationBarWidth, row.height()), bar);
    }
}
