// The editor's text as lines of Windows-1251 bytes, the document of the
// program; on the way out they are joined by CR LF. The lines are those of
// LinePieces: a very long line is one line here.
#pragma once

#include "LinePieces.h"
#include "form/Document.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

class TMemo;

class TMemoLines final : public krlc::form::Document {
public:
    static constexpr int PieceLength = LinePieces::PieceLength;

    // `memo` shows the lines; a whole new text goes through it.
    TMemoLines(LinePieces& pieces, TMemo& memo) : pieces(pieces), memo(memo) {}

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

    // BeginUpdate until End(); left by a failure, it puts in the lines written
    // so far, and a second failure there gives way to the first.
    class Update {
    public:
        explicit Update(TMemoLines& lines) : lines(&lines) { lines.BeginUpdate(); }
        ~Update();
        Update(const Update&) = delete;
        Update& operator=(const Update&) = delete;
        void End() { std::exchange(lines, nullptr)->EndUpdate(); }

    private:
        TMemoLines* lines;
    };

    std::string JoinedText() const override;
    bool HoldsJoinedText(std::string_view text) const override;
    void ReplaceText(std::string text) override;
    void AsOneEdit(const std::function<void()>& edit) override;

    // The same on Qt's bytes.
    QByteArray Text() const { return QByteArray::fromStdString(JoinedText()); }
    void SetText(QByteArray text);
    bool Holds(QByteArrayView text) const { return HoldsJoinedText({text.data(), std::size_t(text.size())}); }

private:
    void ApplyPendingLines();

    LinePieces& pieces;
    TMemo& memo;

    int updates = 0;
    // Lines written since BeginUpdate, as one run of the document's lines
    // [first, next); read back from here until they go in.
    struct PendingLines {
        std::size_t first = 0;
        std::size_t next = 0;
        LinePieces::Blocks blocks;
        bool Empty() const { return next == first; }
    } pending;
};
