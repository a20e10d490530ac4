#include "TMemoLines.h"

#include "EditorCodec.h"
#include "FilePaths.h"
#include "TMemo.h"
#include "files/TextFile.h"

#include <QTextBlock>
#include <QTextDocument>

using krlc::editor::BytesToText;
using krlc::editor::TextToBytes;

std::size_t TMemoLines::LineCount() const
{
    return pieces.LineCount();
}

std::string TMemoLines::ReadLine(std::size_t line) const
{
    const bool held = line >= pending.first && line < pending.next;
    return TextToBytes(held ? pending.blocks.Line(line - pending.first) : pieces.Line(line)).toStdString();
}

void TMemoLines::WriteLine(std::size_t line, std::string_view bytes)
{
    Update update(*this);
    if (pending.Empty() || line < pending.next) {
        ApplyPendingLines();
        pending.first = pending.next = line;
    }
    // Lines skipped since the last write go in as they are.
    for (; pending.next < line; ++pending.next)
        pieces.CopyLine(pending.next, pending.blocks);
    pending.blocks.AppendLine(BytesToText(QByteArrayView(bytes.data(), qsizetype(bytes.size()))),
                              pieces.PieceLengths(line));
    ++pending.next;
    update.End();
}

TMemoLines::Update::~Update()
{
    if (!lines)
        return;
    try {
        lines->EndUpdate();
    } catch (...) {
    }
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
    const std::size_t first = pending.first;
    const std::size_t end = pending.next;
    LinePieces::Blocks blocks = std::exchange(pending.blocks, {});
    pending = {};
    pieces.ReplaceLines(first, end, std::move(blocks));
}

QByteArray TMemoLines::Text() const
{
    // Block by block: toPlainText() would turn no-break spaces into spaces.
    const QTextDocument* document = pieces.Document();
    QByteArray text;
    text.reserve(document->characterCount() + document->blockCount());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin() && !LinePieces::ContinuesLine(block))
            text += "\r\n";
        text += TextToBytes(block.text());
    }
    return text;
}

bool TMemoLines::Holds(QByteArrayView text) const
{
    const QTextDocument* document = pieces.Document();
    qsizetype at = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin() && !LinePieces::ContinuesLine(block)) {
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
    memo.ShowText(BytesToText(std::exchange(text, QByteArray())));
}

void TMemoLines::LoadFromFile(const QString& fileName)
{
    std::string text = krlc::files::LoadText(ToFilePath(fileName));
    const QByteArrayView bytes(text.data(), qsizetype(text.size()));
    if (Holds(bytes))
        return;
    QString plain = BytesToText(bytes);
    text = std::string(); // the bytes go before the editor builds its document
    memo.ShowText(std::move(plain));
}

void TMemoLines::SaveToFile(const QString& fileName) const
{
    const QByteArray text = Text();
    krlc::files::SaveText(ToFilePath(fileName), std::string_view(text.constData(), std::size_t(text.size())));
}
