#include "TMemoLines.h"

#include "EditorCodec.h"
#include "TMemo.h"
#include "form/EditorCodec.h"

#include <QTextBlock>
#include <QTextDocument>

using krlc::editor::BytesToText;
using krlc::editor::Utf16;

namespace {

// The block's characters as bytes, after those already in `bytes`.
void AppendBytes(std::string& bytes, const QTextBlock& block)
{
    const QString text = block.text();
    const std::size_t at = bytes.size();
    bytes.resize(at + std::size_t(text.size()));
    krlc::form::TextToBytes(Utf16(text), bytes.data() + at);
}

} // namespace

std::size_t TMemoLines::LineCount() const
{
    return pieces.LineCount();
}

std::string TMemoLines::ReadLine(std::size_t line) const
{
    const bool held = line >= pending.first && line < pending.next;
    return krlc::form::TextToBytes(Utf16(held ? pending.blocks.Line(line - pending.first) : pieces.Line(line)));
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

std::string TMemoLines::JoinedText() const
{
    // Block by block: toPlainText() would turn no-break spaces into spaces.
    const QTextDocument* document = pieces.Document();
    std::string text;
    text.reserve(std::size_t(document->characterCount() + document->blockCount()));
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin() && !LinePieces::ContinuesLine(block))
            text += "\r\n";
        AppendBytes(text, block);
    }
    return text;
}

bool TMemoLines::HoldsJoinedText(std::string_view text) const
{
    const QTextDocument* document = pieces.Document();
    std::string line;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin() && !LinePieces::ContinuesLine(block)) {
            if (!text.starts_with("\r\n"))
                return false;
            text.remove_prefix(2);
        }
        line.clear();
        AppendBytes(line, block);
        if (!text.starts_with(line))
            return false;
        text.remove_prefix(line.size());
    }
    return text.empty();
}

void TMemoLines::SetText(QByteArray text)
{
    // The bytes go before the editor builds its document: less at the peak.
    memo.ShowText(BytesToText(std::exchange(text, QByteArray())));
}

void TMemoLines::ReplaceText(std::string text)
{
    QString characters = BytesToText(text);
    text = std::string(); // the bytes go before the editor builds its document
    memo.ShowText(std::move(characters));
}

void TMemoLines::AsOneEdit(const std::function<void()>& edit)
{
    const TMemo::View view = memo.SaveView();
    Update update(*this);
    edit();
    update.End();
    memo.RestoreView(view);
}
