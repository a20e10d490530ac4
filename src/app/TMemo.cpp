#include "TMemo.h"

#include "EditorCodec.h"
#include "FilePaths.h"
#include "files/TextFile.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using krlc::editor::BytesToText;
using krlc::editor::FilterEntered;
using krlc::editor::TextToBytes;

namespace {

// Each join between two pieces is marked on both sides: the piece after it
// continues the line, the piece before it joins the next. When an edit merges
// blocks, the document keeps the format of one of them; the marks of the
// untouched neighbours then tell what the merged block's ends must be.
constexpr int ContinuesLineProperty = QTextFormat::UserProperty;
constexpr int JoinsNextProperty = QTextFormat::UserProperty + 1;

bool JoinsNext(const QTextBlock& block)
{
    return block.isValid() && block.blockFormat().boolProperty(JoinsNextProperty);
}

// Gives the block the marks asked for; an edit only when they differ.
// `beforeEdit` runs before the first edit.
template <typename BeforeEdit = void (*)()>
void SetJoins(QTextCursor& cursor, const QTextBlock& block, bool continuesLine, bool joinsNext,
              BeforeEdit beforeEdit = [] {})
{
    if (TMemoLines::ContinuesLine(block) == continuesLine && JoinsNext(block) == joinsNext)
        return;
    beforeEdit();
    QTextBlockFormat format = block.blockFormat();
    continuesLine ? format.setProperty(ContinuesLineProperty, true) : format.clearProperty(ContinuesLineProperty);
    joinsNext ? format.setProperty(JoinsNextProperty, true) : format.clearProperty(JoinsNextProperty);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(format);
}

// Gives `count` blocks from block `first` the marks of a run of blocks.
void MarkJoins(QTextDocument* document, int first, int count, const std::vector<int>& continuing)
{
    QTextCursor cursor(document);
    auto next = continuing.begin();
    QTextBlock block = document->findBlockByNumber(first);
    for (int number = 0; number < count && block.isValid(); ++number, block = block.next()) {
        const bool continues = next != continuing.end() && *next == number;
        if (continues)
            ++next;
        const bool joins = next != continuing.end() && *next == number + 1;
        SetJoins(cursor, block, continues, joins);
    }
}

// Every line break in a loaded text is CR LF.
constexpr QStringView LineBreak = u"\r\n";

bool HasLineLongerThan(QStringView text, qsizetype length)
{
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf(LineBreak, start);
        if (end < 0)
            end = text.size();
        if (end - start > length)
            return true;
        start = end + LineBreak.size();
    }
    return false;
}

} // namespace

bool TMemoLines::ContinuesLine(const QTextBlock& block)
{
    return block.isValid() && block.blockFormat().boolProperty(ContinuesLineProperty);
}

void TMemoLines::Blocks::Append(QStringView block, bool continues)
{
    if (count > 0)
        text += QChar::ParagraphSeparator;
    text += block;
    if (continues)
        continuing.push_back(count);
    ++count;
}

void TMemoLines::Blocks::AppendLine(QStringView line, const std::vector<int>& pieceLengths)
{
    // The old pieces are kept when they still fit, so that document positions
    // stay where they were.
    qsizetype total = 0;
    bool fit = pieceLengths.size() > 1;
    for (const int length : pieceLengths) {
        total += length;
        fit = fit && length <= 2 * PieceLength;
    }
    if (fit && total == line.size()) {
        qsizetype at = 0;
        for (std::size_t piece = 0; piece < pieceLengths.size(); ++piece) {
            Append(line.sliced(at, pieceLengths[piece]), piece > 0);
            at += pieceLengths[piece];
        }
        return;
    }
    if (line.size() <= PieceLength)
        return Append(line, false);
    for (qsizetype at = 0; at < line.size(); at += PieceLength)
        Append(line.sliced(at, std::min<qsizetype>(PieceLength, line.size() - at)), at > 0);
}

const TMemoLines::LineIndex& TMemoLines::Index() const
{
    if (index.valid)
        return index;
    index.firstBlocks.clear();
    int number = 0;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next(), ++number) {
        if (number == 0 || !ContinuesLine(block))
            index.firstBlocks.push_back(number);
    }
    index.blockCount = number;
    index.valid = true;
    return index;
}

int TMemoLines::EndBlock(std::size_t line) const
{
    const LineIndex& lines = Index();
    return line + 1 < lines.firstBlocks.size() ? lines.firstBlocks[line + 1] : lines.blockCount;
}

std::size_t TMemoLines::LineCount() const
{
    const LineIndex& lines = Index();
    const bool emptyLast = lines.firstBlocks.back() == lines.blockCount - 1
                           && memo.document()->lastBlock().length() <= 1;
    return lines.firstBlocks.size() - (emptyLast ? 1 : 0);
}

std::string TMemoLines::ReadLine(std::size_t line) const
{
    if (line >= pending.first && line < pending.next)
        const_cast<TMemoLines*>(this)->ApplyPendingLines();
    const int end = EndBlock(line);
    int number = FirstBlock(line);
    QTextBlock block = memo.document()->findBlockByNumber(number);
    QString text = block.text();
    for (++number, block = block.next(); number < end; ++number, block = block.next())
        text += block.text();
    return TextToBytes(text).toStdString();
}

void TMemoLines::WriteLine(std::size_t line, std::string_view bytes)
{
    Update update(*this);
    if (pending.Empty() || line < pending.next) {
        ApplyPendingLines();
        pending.first = pending.next = line;
    }
    // Lines skipped since the last write go in as they are.
    QTextBlock block = memo.document()->findBlockByNumber(FirstBlock(pending.next));
    for (; pending.next < line; ++pending.next) {
        for (int number = FirstBlock(pending.next); number < EndBlock(pending.next); ++number, block = block.next())
            pending.blocks.Append(block.text(), ContinuesLine(block));
    }
    std::vector<int> pieceLengths;
    for (int number = FirstBlock(line); number < EndBlock(line); ++number, block = block.next())
        pieceLengths.push_back(block.length() - 1);
    pending.blocks.AppendLine(BytesToText(QByteArrayView(bytes.data(), qsizetype(bytes.size()))), pieceLengths);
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
    const int first = FirstBlock(pending.first);
    const int end = EndBlock(pending.next - 1);
    Blocks blocks = std::exchange(pending.blocks, Blocks());
    pending = {};
    ReplaceBlocks(first, end, std::move(blocks));
}

void TMemoLines::ReplaceBlocks(int first, int end, Blocks blocks)
{
    QTextDocument* document = memo.document();
    const int blockCount = document->blockCount();
    const bool trailingEmptyLine = end == blockCount - 1 && document->lastBlock().length() <= 1;
    if (first == 0 && (end == blockCount || trailingEmptyLine)) {
        if (trailingEmptyLine)
            blocks.Append({}, false);
        return ReplaceDocument(std::move(blocks));
    }

    // Written lines are not recorded for undo; the older history could no
    // longer be applied to the changed text, so it goes too.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock(); // one layout when it ends
    const QTextBlock firstBlock = document->findBlockByNumber(first);
    const QTextBlock lastBlock = document->findBlockByNumber(end - 1);
    cursor.setPosition(firstBlock.position());
    cursor.setPosition(lastBlock.position() + lastBlock.length() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(std::exchange(blocks.text, QString()));
    MarkJoins(document, first, blocks.count, blocks.continuing);
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
    ForgetLineIndex();
}

void TMemoLines::ReplaceDocument(Blocks blocks)
{
    QTextDocument* document = memo.document();
    const bool undo = document->isUndoRedoEnabled();
    // Emptying first frees the old text and layouts before the new arrive;
    // replacing in place would hold both at once.
    document->clear();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.insertText(std::exchange(blocks.text, QString()));
    if (!blocks.continuing.empty()) // a fresh document has no marks
        MarkJoins(document, 0, blocks.count, blocks.continuing);
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
    ForgetLineIndex();
}

int TMemoLines::LogicalPosition(int position) const
{
    const LineIndex& lines = Index();
    if (int(lines.firstBlocks.size()) == lines.blockCount)
        return position;
    int joins = 0;
    for (QTextBlock block = memo.document()->begin().next(); block.isValid() && block.position() <= position; block = block.next())
        joins += ContinuesLine(block) ? 1 : 0;
    return position - joins;
}

int TMemoLines::DocumentPosition(int logical) const
{
    const LineIndex& lines = Index();
    if (int(lines.firstBlocks.size()) == lines.blockCount)
        return logical;
    int joins = 0;
    for (QTextBlock block = memo.document()->begin().next(); block.isValid(); block = block.next()) {
        const int joinsHere = joins + (ContinuesLine(block) ? 1 : 0);
        if (block.position() - joinsHere > logical)
            break;
        joins = joinsHere;
    }
    return std::min(logical + joins, memo.document()->characterCount() - 1);
}

QByteArray TMemoLines::Text() const
{
    // Block by block: toPlainText() would turn no-break spaces into spaces.
    const QTextDocument* document = memo.document();
    QByteArray text;
    text.reserve(document->characterCount() + document->blockCount());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin() && !ContinuesLine(block))
            text += "\r\n";
        text += TextToBytes(block.text());
    }
    return text;
}

bool TMemoLines::Holds(QByteArrayView text) const
{
    qsizetype at = 0;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        if (block != memo.document()->begin() && !ContinuesLine(block)) {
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
    SetPlainText(BytesToText(std::exchange(text, QByteArray())));
}

void TMemoLines::SetPlainText(QString plain)
{
    // The document takes CR LF as one break.
    if (!HasLineLongerThan(plain, PieceLength))
        return memo.setPlainText(plain);

    Blocks blocks;
    for (qsizetype start = 0; start <= plain.size();) {
        qsizetype end = plain.indexOf(LineBreak, start);
        if (end < 0)
            end = plain.size();
        blocks.AppendLine(QStringView(plain).sliced(start, end - start));
        start = end + LineBreak.size();
    }
    plain = QString();
    ReplaceDocument(std::move(blocks));
    memo.moveCursor(QTextCursor::Start);
}

void TMemoLines::LoadFromFile(const QString& fileName)
{
    std::string text = krlc::files::LoadText(ToFilePath(fileName));
    const QByteArrayView bytes(text.data(), qsizetype(text.size()));
    if (Holds(bytes))
        return;
    QString plain = BytesToText(bytes);
    text = std::string(); // the bytes go before the editor builds its document
    SetPlainText(std::move(plain));
}

void TMemoLines::SaveToFile(const QString& fileName) const
{
    const QByteArray text = Text();
    krlc::files::SaveText(ToFilePath(fileName), std::string_view(text.constData(), std::size_t(text.size())));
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
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        Lines.ForgetLineIndex();
        NoteEdit(position, removed, added);
    });
}

TMemo::View TMemo::SaveView() const
{
    const QTextCursor cursor = textCursor();
    return {Lines.LogicalPosition(cursor.anchor()), Lines.LogicalPosition(cursor.position()),
            horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void TMemo::RestoreView(const View& view)
{
    QTextCursor cursor(document());
    cursor.setPosition(Lines.DocumentPosition(view.anchor));
    cursor.setPosition(Lines.DocumentPosition(view.position), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    horizontalScrollBar()->setValue(view.horizontalScroll);
    verticalScrollBar()->setValue(view.verticalScroll);
}

bool TMemo::EditAcrossPieces(QKeyEvent* event)
{
    if (isReadOnly())
        return false;
    const QTextCursor cursor = textCursor();
    if (event == QKeySequence::InsertParagraphSeparator) {
        // A new block takes the format of the one it splits, marks and all.
        const QTextBlock block = document()->findBlock(cursor.selectionStart());
        if (!TMemoLines::ContinuesLine(block) && !JoinsNext(block))
            return false;
        QTextCursor edit = cursor;
        edit.beginEditBlock();
        edit.removeSelectedText();
        QTextBlockFormat lineStart = edit.blockFormat();
        lineStart.clearProperty(ContinuesLineProperty);
        edit.insertBlock(lineStart);
        edit.endEditBlock();
        setTextCursor(edit);
        ensureCursorVisible();
        return true;
    }
    if (cursor.hasSelection())
        return false;
    // Backspace and Delete at a join would remove the join, not a character.
    const bool backspace = event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
    if (backspace && cursor.atBlockStart() && TMemoLines::ContinuesLine(cursor.block())) {
        QTextCursor previous = cursor;
        while (previous.atBlockStart() && TMemoLines::ContinuesLine(previous.block()))
            previous.movePosition(QTextCursor::PreviousCharacter);
        previous.deletePreviousChar();
        ensureCursorVisible();
        return true;
    }
    if (event == QKeySequence::Delete && cursor.atBlockEnd() && TMemoLines::ContinuesLine(cursor.block().next())) {
        QTextCursor next = cursor;
        while (next.atBlockEnd() && TMemoLines::ContinuesLine(next.block().next()))
            next.movePosition(QTextCursor::NextCharacter);
        next.deleteChar();
        ensureCursorVisible();
        return true;
    }
    return false;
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
    if (watching++ == 0) {
        edited.clear();
        redoStepsBefore = document()->availableRedoSteps();
    }
    struct Unwatch {
        TMemo* memo;
        ~Unwatch() { --memo->watching; }
    } unwatch{this};
    const bool handled = handle();
    if (watching == 1 && !edited.empty())
        RepairJoins();
    return handled;
}

void TMemo::NoteEdit(int position, int removed, int added)
{
    if (watching == 0)
        return;
    // Earlier ranges of this event move with the text; one that this edit
    // cuts into grows to cover what was put in.
    const int shift = added - removed;
    for (EditedRange& range : edited) {
        if (range.start >= position + removed) {
            range.start += shift;
            range.end += shift;
        } else if (range.end > position) {
            range.start = std::min(range.start, position);
            range.end = std::max(position + added, range.end + shift);
        }
    }
    edited.push_back({position, position + added});
}

void TMemo::RepairJoins()
{
    // Undo puts back blocks with the marks they had; nothing to mend.
    if (document()->availableRedoSteps() > redoStepsBefore)
        return;
    // At the ends of an edited range the untouched neighbours say whether
    // the line goes on; inside it, a join needs the marks of both sides.
    QTextCursor cursor(document());
    bool joined = false;
    const auto joinTheEdit = [&] {
        if (!std::exchange(joined, true))
            cursor.joinPreviousEditBlock(); // undone with the edit itself
    };
    const int last = document()->characterCount() - 1;
    const std::vector<EditedRange> ranges = std::exchange(edited, {}); // the mending notes edits too
    for (const EditedRange& range : ranges) {
        const QTextBlock first = document()->findBlock(std::clamp(range.start, 0, last));
        const QTextBlock end = document()->findBlock(std::clamp(range.end, 0, last));
        bool continuesLine = JoinsNext(first.previous());
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            const bool joinsNext = block == end ? TMemoLines::ContinuesLine(block.next())
                                                : JoinsNext(block) && TMemoLines::ContinuesLine(block.next());
            SetJoins(cursor, block, continuesLine, joinsNext, joinTheEdit);
            if (block == end)
                break;
            continuesLine = joinsNext;
        }
    }
    if (joined)
        cursor.endEditBlock();
    edited.clear();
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
    // From the raw selection: a no-break space stays one (plain text export
    // would make it a space), and joins between pieces are no line breaks.
    const QTextCursor cursor = textCursor();
    const QString selected = cursor.selectedText();
    const int start = cursor.selectionStart();
    QString text;
    text.reserve(selected.size());
    qsizetype from = 0;
    for (QTextBlock block = document()->findBlock(start);
         block.isValid() && block.position() + block.length() - 1 < cursor.selectionEnd();
         block = block.next()) {
        const qsizetype join = block.position() + block.length() - 1 - start;
        text += QStringView(selected).sliced(from, join - from);
        if (!TMemoLines::ContinuesLine(block.next()))
            text += u'\n';
        from = join + 1;
    }
    text += QStringView(selected).sliced(from);
    auto* data = new QMimeData;
    data->setText(text);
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
        if (TMemoLines::ContinuesLine(block))
            painter.fillRect(QRectF(0, row.top(), ContinuationBarWidth, row.height()), bar);
    }
}
