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
    if (const auto pending = pendingLines.find(index); pending != pendingLines.end())
        return TextToBytes(pending->second).toStdString();
    const QTextBlock block = memo.document()->findBlockByNumber(int(index));
    return TextToBytes(block.text()).toStdString();
}

void TMemoLines::WriteLine(std::size_t index, std::string_view line)
{
    BeginUpdate();
    pendingLines[index] = BytesToText(QByteArrayView(line.data(), qsizetype(line.size())));
    EndUpdate();
}

void TMemoLines::BeginUpdate()
{
    ++updates;
}

void TMemoLines::EndUpdate()
{
    if (--updates == 0 && !pendingLines.empty())
        ApplyPendingLines();
}

void TMemoLines::ApplyPendingLines()
{
    // One replacement from the first written line to the last, with the
    // lines between them as they are.
    QTextDocument* document = memo.document();
    const QTextBlock first = document->findBlockByNumber(int(pendingLines.begin()->first));
    const QTextBlock last = document->findBlockByNumber(int(pendingLines.rbegin()->first));
    QString replacement;
    replacement.reserve(last.position() + last.length() - first.position());
    auto pending = pendingLines.begin();
    for (QTextBlock block = first;; block = block.next()) {
        if (pending != pendingLines.end() && pending->first == std::size_t(block.blockNumber()))
            replacement += (pending++)->second;
        else
            replacement += block.text();
        if (block == last)
            break;
        replacement += QChar::ParagraphSeparator;
    }
    pendingLines.clear();

    // Written lines are not recorded for undo; the older history could no
    // longer be applied to the changed text, so it goes too.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.setPosition(first.position());
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(replacement);
    document->setUndoRedoEnabled(undo);
}

QByteArray TMemoLines::Text() const
{
    // Block by block: toPlainText() would turn no-break spaces into spaces.
    QByteArray text;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        if (block != memo.document()->begin())
            text += "\r\n";
        text += TextToBytes(block.text());
    }
    return text;
}

void TMemoLines::SetText(QByteArrayView text)
{
    // Every break is CR LF here; the editor wants one character per break.
    QByteArray lines;
    lines.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            lines += text[i];
    QString plain = BytesToText(lines);
    memo.setPlainText(plain);
}

void TMemoLines::LoadFromFile(const QString& fileName)
{
    const QByteArray text = krlc::files::LoadText(fileName);
    if (text == Text())
        return;
    SetText(text);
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
