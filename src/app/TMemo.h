// The multi-line editor and its line list, the document of the program.
#pragma once

#include "recoding/RecodeLines.h"

#include <QByteArray>
#include <QString>
#include <QPlainTextEdit>

class TMemo;

// The editor's text as lines of Windows-1251 bytes. Lines are the editor's
// blocks; on the way out they are joined by CR LF.
class TMemoLines final : public krlc::LineList {
public:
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

    QByteArray Text() const;
    void SetText(QByteArray text);
    bool Holds(QByteArrayView text) const; // Text() == text, without making Text()

    // Leaves the editor untouched when the file holds what it shows already.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

private:
    TMemo& memo;
    void ApplyPendingLines();

    int updates = 0;
    // Lines written since BeginUpdate, as one run of the document's lines
    // [first, next) joined by paragraph separators.
    struct PendingLines {
        std::size_t first = 0;
        std::size_t next = 0;
        QString text;
        bool Empty() const { return next == first; }
    } pending;
};

class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    TMemoLines Lines{*this};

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
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};
