#include "TMemo.h"

#include "EditorCodec.h"
#include "files/TextFile.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using krlc::editor::BytesToText;
using krlc::editor::FilterEntered;
using krlc::editor::TextToBytes;

std::size_t TMemoLines::LineCount() const
{
    const QTextDocument* document = memo.document();
    const int blocks = document->blockCount();
    return std::size_t(blocks - (document->lastBlock().length() <= 1 ? 1 : 0));
}

std::string TMemoLines::ReadLine(std::size_t index) const
{
    if (index >= pending.first && index < pending.next)
        const_cast<TMemoLines*>(this)->ApplyPendingLines();
    const QTextBlock block = memo.document()->findBlockByNumber(int(index));
    return TextToBytes(block.text()).toStdString();
}

void TMemoLines::WriteLine(std::size_t index, std::string_view line)
{
    BeginUpdate();
    if (pending.Empty() || index < pending.next) {
        ApplyPendingLines();
        pending.first = pending.next = index;
    }
    const auto append = [this](const QString& text) {
        if (!pending.Empty())
            pending.text += QChar::ParagraphSeparator;
        pending.text += text;
        ++pending.next;
    };
    // Lines skipped since the last write go in as they are.
    for (QTextBlock block = memo.document()->findBlockByNumber(int(pending.next));
         pending.next < index; block = block.next())
        append(block.text());
    append(BytesToText(QByteArrayView(line.data(), qsizetype(line.size()))));
    EndUpdate();
}

void TMemoLines::BeginUpdate()
{
    ++updates;
}

void TMemoLines::EndUpdate()
{
    if (--updates == 0)
        ApplyPendingLines();
}

void TMemoLines::ApplyPendingLines()
{
    if (pending.Empty())
        return;
    QTextDocument* document = memo.document();
    const QTextBlock first = document->findBlockByNumber(int(pending.first));
    const QTextBlock last = document->findBlockByNumber(int(pending.next - 1));
    const QString text = std::exchange(pending.text, QString());
    pending = {};

    // Written lines are not recorded for undo; the older history could no
    // longer be applied to the changed text, so it goes too.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.setPosition(first.position());
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    document->setUndoRedoEnabled(undo);
}

QByteArray TMemoLines::Text() const
{
    // Block by block: toPlainText() would turn no-break spaces into spaces.
    const QTextDocument* document = memo.document();
    QByteArray text;
    text.reserve(document->characterCount() + document->blockCount());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin())
            text += "\r\n";
        text += TextToBytes(block.text());
    }
    return text;
}

bool TMemoLines::Holds(QByteArrayView text) const
{
    qsizetype at = 0;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        if (block != memo.document()->begin()) {
            if (!text.sliced(at).startsWith("\r\n"))
                return false;
            at += 2;
        }
        const QByteArray line = TextToBytes(block.text());
        if (!text.sliced(at).startsWith(line))
            return false;
        at += line.size();
    }
    return at == text.size();
}

void TMemoLines::SetText(QByteArray text)
{
    // The bytes go before the editor builds its document: less at the peak.
    QString plain = BytesToText(std::exchange(text, QByteArray()));
    // Every break is CR LF here; the editor wants one character per break.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo.setPlainText(plain);
}

void TMemoLines::LoadFromFile(const QString& fileName)
{
    QByteArray text = krlc::files::LoadText(fileName);
    if (!Holds(text))
        SetText(std::move(text));
}

void TMemoLines::SaveToFile(const QString& fileName) const
{
    krlc::files::SaveText(fileName, Text());
}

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

TMemo::View TMemo::SaveView() const
{
    const QTextCursor cursor = textCursor();
    return {cursor.anchor(), cursor.position(), horizontalScrollBar()->value(),
            verticalScrollBar()->value()};
}

void TMemo::RestoreView(const View& view)
{
    QTextCursor cursor(document());
    cursor.setPosition(view.anchor);
    cursor.setPosition(view.position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    horizontalScrollBar()->setValue(view.horizontalScroll);
    verticalScrollBar()->setValue(view.verticalScroll);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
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
