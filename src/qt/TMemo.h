// The multi-line editor: keys, the clipboard, the bar beside the pieces of a
// long line and the view. Its lines are LinePieces, which it tells about every
// edit; its document as bytes is Lines.
#pragma once

#include "LinePieces.h"
#include "TMemoLines.h"

#include <QPlainTextEdit>
#include <QString>

class TMemo : public QPlainTextEdit {
    Q_OBJECT

    LinePieces pieces{document()}; // before Lines, which reads it

public:
    explicit TMemo(QWidget* parent = nullptr);

    TMemoLines Lines{pieces, *this};

    static constexpr int ContinuationBarWidth = 2;

    // A whole new text, lines joined by CR LF; the caret and the view go to
    // its start, and the undo history goes.
    void ShowText(QString text);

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
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Enter, Backspace and Delete at a join between pieces.
    bool EditAcrossPieces(QKeyEvent* event);

    // An event that edits the text is one edit of the pieces.
    template <typename Handle>
    bool WatchingEdits(Handle handle);
};
