#include "LinePieces.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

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
    if (LinePieces::ContinuesLine(block) == continuesLine && JoinsNext(block) == joinsNext)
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

// Line breaks in a text for SetText.
constexpr QStringView LineBreak = u"\r\n";

// Room for `more` elements without a new allocation, growing as appending
// would, so that what follows cannot fail half-way.
template <typename Container>
void Reserve(Container& container, qsizetype more)
{
    const auto size = qsizetype(container.size());
    if (qsizetype(container.capacity()) - size < more)
        container.reserve(std::max(size + more, 2 * size));
}

} // namespace

LinePieces::LinePieces(QTextDocument* document) : document(document)
{
    // A document tells of its changes only once it has a layout; an editor's
    // has one already.
    document->documentLayout();
    changes = QObject::connect(document, &QTextDocument::contentsChange, document,
                               [this](int position, int removed, int added) { Changed(position, removed, added); });
}

LinePieces::~LinePieces()
{
    QObject::disconnect(changes);
}

bool LinePieces::ContinuesLine(const QTextBlock& block)
{
    return block.isValid() && block.blockFormat().boolProperty(ContinuesLineProperty);
}

void LinePieces::Blocks::MakeRoom(qsizetype characters, int blocks, bool startsLine)
{
    Reserve(text, characters + blocks); // a separator before each block
    Reserve(continuing, blocks);
    Reserve(lineStarts, startsLine ? 1 : 0);
}

void LinePieces::Blocks::Add(QStringView block, bool continues)
{
    if (count > 0)
        text += QChar::ParagraphSeparator;
    if (!continues)
        lineStarts.push_back(text.size());
    text += block;
    if (continues)
        continuing.push_back(count);
    ++count;
}

void LinePieces::Blocks::Append(QStringView block, bool continues)
{
    MakeRoom(block.size(), 1, !continues);
    Add(block, continues);
}

void LinePieces::Blocks::AppendLine(QStringView line, const std::vector<int>& pieceLengths)
{
    // The old pieces are kept when they still fit, so that document positions
    // stay where they were.
    qsizetype total = 0;
    bool fit = pieceLengths.size() > 1;
    for (const int length : pieceLengths) {
        total += length;
        fit = fit && length <= 2 * PieceLength;
    }
    fit = fit && total == line.size();
    const auto pieces = fit ? int(pieceLengths.size()) : int(std::max<qsizetype>(1, (line.size() + PieceLength - 1) / PieceLength));
    MakeRoom(line.size(), pieces, true);
    if (fit) {
        qsizetype at = 0;
        for (int piece = 0; piece < pieces; ++piece) {
            Add(line.sliced(at, pieceLengths[piece]), piece > 0);
            at += pieceLengths[piece];
        }
        return;
    }
    if (line.size() <= PieceLength)
        return Add(line, false);
    for (qsizetype at = 0; at < line.size(); at += PieceLength)
        Add(line.sliced(at, std::min<qsizetype>(PieceLength, line.size() - at)), at > 0);
}

QString LinePieces::Blocks::Line(std::size_t index) const
{
    const qsizetype start = lineStarts[index];
    const qsizetype end = index + 1 < lineStarts.size() ? lineStarts[index + 1] - 1 : text.size();
    QString line = text.sliced(start, end - start);
    line.remove(QChar::ParagraphSeparator); // between its pieces
    return line;
}

const LinePieces::LineIndex& LinePieces::Index() const
{
    if (index.valid)
        return index;
    index.firstBlocks.clear();
    int number = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++number) {
        if (number == 0 || !ContinuesLine(block))
            index.firstBlocks.push_back(number);
    }
    index.blockCount = number;
    index.valid = true;
    return index;
}

int LinePieces::EndBlock(std::size_t line) const
{
    const LineIndex& lines = Index();
    return line + 1 < lines.firstBlocks.size() ? lines.firstBlocks[line + 1] : lines.blockCount;
}

std::size_t LinePieces::LineCount() const
{
    const LineIndex& lines = Index();
    const bool emptyLast = lines.firstBlocks.back() == lines.blockCount - 1 && document->lastBlock().length() <= 1;
    return lines.firstBlocks.size() - (emptyLast ? 1 : 0);
}

QString LinePieces::Line(std::size_t line) const
{
    const int end = EndBlock(line);
    int number = FirstBlock(line);
    QTextBlock block = document->findBlockByNumber(number);
    QString text = block.text();
    for (++number, block = block.next(); number < end; ++number, block = block.next())
        text += block.text();
    return text;
}

std::vector<int> LinePieces::PieceLengths(std::size_t line) const
{
    std::vector<int> lengths;
    const int end = EndBlock(line);
    int number = FirstBlock(line);
    for (QTextBlock block = document->findBlockByNumber(number); number < end; ++number, block = block.next())
        lengths.push_back(block.length() - 1);
    return lengths;
}

void LinePieces::CopyLine(std::size_t line, Blocks& blocks) const
{
    const int first = FirstBlock(line);
    const int end = EndBlock(line);
    QTextBlock block = document->findBlockByNumber(first);
    for (int number = first; number < end; ++number, block = block.next())
        blocks.Append(block.text(), number > first);
}

void LinePieces::ReplaceLines(std::size_t first, std::size_t end, Blocks blocks)
{
    ReplaceBlocks(FirstBlock(first), EndBlock(end - 1), std::move(blocks));
}

void LinePieces::ReplaceBlocks(int first, int end, Blocks blocks)
{
    const int blockCount = document->blockCount();
    const bool trailingEmptyLine = end == blockCount - 1 && document->lastBlock().length() <= 1;
    if (first == 0 && (end == blockCount || trailingEmptyLine)) {
        if (trailingEmptyLine)
            blocks.Append({}, false);
        return ReplaceDocument(std::move(blocks));
    }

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
}

void LinePieces::ReplaceDocument(Blocks blocks)
{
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
}

bool LinePieces::HasLongLine(QStringView text)
{
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf(LineBreak, start);
        if (end < 0)
            end = text.size();
        if (end - start > PieceLength)
            return true;
        start = end + LineBreak.size();
    }
    return false;
}

void LinePieces::SetText(QString text)
{
    Blocks blocks;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(LineBreak, start);
        if (end < 0)
            end = text.size();
        blocks.AppendLine(QStringView(text).sliced(start, end - start));
        start = end + LineBreak.size();
    }
    text = QString(); // the characters go before the document is built: less at the peak
    ReplaceDocument(std::move(blocks));
}

int LinePieces::LogicalPosition(int position) const
{
    const LineIndex& lines = Index();
    if (int(lines.firstBlocks.size()) == lines.blockCount)
        return position;
    int joins = 0;
    for (QTextBlock block = document->begin().next(); block.isValid() && block.position() <= position; block = block.next())
        joins += ContinuesLine(block) ? 1 : 0;
    return position - joins;
}

int LinePieces::DocumentPosition(int logical) const
{
    const LineIndex& lines = Index();
    if (int(lines.firstBlocks.size()) == lines.blockCount)
        return logical;
    int joins = 0;
    for (QTextBlock block = document->begin().next(); block.isValid(); block = block.next()) {
        const int joinsHere = joins + (ContinuesLine(block) ? 1 : 0);
        if (block.position() - joinsHere > logical)
            break;
        joins = joinsHere;
    }
    return std::min(logical + joins, document->characterCount() - 1);
}

QString LinePieces::SelectedText(const QTextCursor& cursor) const
{
    // From the raw selection: plain text export would make a no-break space
    // a space.
    const QString selected = cursor.selectedText();
    const int start = cursor.selectionStart();
    QString text;
    text.reserve(selected.size());
    qsizetype from = 0;
    for (QTextBlock block = document->findBlock(start);
         block.isValid() && block.position() + block.length() - 1 < cursor.selectionEnd();
         block = block.next()) {
        const qsizetype join = block.position() + block.length() - 1 - start;
        text += QStringView(selected).sliced(from, join - from);
        if (!ContinuesLine(block.next()))
            text += u'\n';
        from = join + 1;
    }
    text += QStringView(selected).sliced(from);
    return text;
}

bool LinePieces::InsertLineBreak(QTextCursor& cursor)
{
    // A new block takes the format of the one it splits, marks and all.
    const QTextBlock block = document->findBlock(cursor.selectionStart());
    if (!ContinuesLine(block) && !JoinsNext(block))
        return false;
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    QTextBlockFormat lineStart = cursor.blockFormat();
    lineStart.clearProperty(ContinuesLineProperty);
    cursor.insertBlock(lineStart);
    cursor.endEditBlock();
    return true;
}

bool LinePieces::DeletePreviousCharacter(QTextCursor cursor)
{
    if (cursor.hasSelection() || !cursor.atBlockStart() || !ContinuesLine(cursor.block()))
        return false;
    while (cursor.atBlockStart() && ContinuesLine(cursor.block()))
        cursor.movePosition(QTextCursor::PreviousCharacter);
    cursor.deletePreviousChar();
    return true;
}

bool LinePieces::DeleteNextCharacter(QTextCursor cursor)
{
    if (cursor.hasSelection() || !cursor.atBlockEnd() || !ContinuesLine(cursor.block().next()))
        return false;
    while (cursor.atBlockEnd() && ContinuesLine(cursor.block().next()))
        cursor.movePosition(QTextCursor::NextCharacter);
    cursor.deleteChar();
    return true;
}

LinePieces::Edit::Edit(LinePieces& pieces) : pieces(pieces)
{
    if (pieces.editing++ == 0) {
        pieces.edited.clear();
        pieces.redoStepsBefore = pieces.document->availableRedoSteps();
    }
}

void LinePieces::Edit::Finish()
{
    if (pieces.editing == 1 && !pieces.edited.empty())
        pieces.MendJoins();
}

void LinePieces::Changed(int position, int removed, int added)
{
    index.valid = false;
    if (editing == 0)
        return;
    // Earlier ranges of this edit move with the text; one that this change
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

void LinePieces::MendJoins()
{
    // Undo puts back blocks with the marks they had; nothing to mend.
    if (document->availableRedoSteps() > redoStepsBefore)
        return;
    // At the ends of an edited range the untouched neighbours say whether
    // the line goes on; inside it, a join needs the marks of both sides.
    QTextCursor cursor(document);
    bool joined = false;
    const auto joinTheEdit = [&] {
        if (!std::exchange(joined, true))
            cursor.joinPreviousEditBlock(); // undone with the edit itself
    };
    const int last = document->characterCount() - 1;
    const std::vector<EditedRange> ranges = std::exchange(edited, {}); // the mending changes the document too
    for (const EditedRange& range : ranges) {
        const QTextBlock first = document->findBlock(std::clamp(range.start, 0, last));
        const QTextBlock end = document->findBlock(std::clamp(range.end, 0, last));
        bool continuesLine = JoinsNext(first.previous());
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            const bool joinsNext = block == end ? ContinuesLine(block.next())
                                                : JoinsNext(block) && ContinuesLine(block.next());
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
