// The game view: a small window of its own, beside the main one, that shows
// the editor's caret line and the lines around it as the game draws them, in
// the user's game font, laid out for a chosen area of the game's screen, with
// the caret line's width against the area's limit.
//
// The main window does not change: F3 and an item of the editor's context
// menu open the view; nothing is read or drawn until then. The font file is
// asked for once and remembered (QSettings) for the next start.
#pragma once

#include "game/font/GameFont.h"
#include "game/font/TextLayout.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QSettings;
class QTextBlock;
class QTimer;
class TOpenDialog;

// A font file as the view takes it. Throws the file layer's failures
// ("Cannot open file ...", EReadError) and, for a file that is no game font,
// a Failure "Cannot open file "<name>". Not a game font: <what is wrong>".
krlc::game::GameFont LoadGameFontFile(const QString& fileName);

// Where the view keeps its settings: the font file and the area.
std::unique_ptr<QSettings> GameViewSettings();

class GamePicture;

class GameView : public QWidget {
    Q_OBJECT

public:
    // Whether a block of the editor's document continues the line of the
    // block before (a very long line is held as several blocks).
    using ContinuesLine = bool (*)(const QTextBlock& block);

    // Follows `editor`'s caret and text. The F3 action goes on `owner`, the
    // "Как в игре…" item into the editor's context menu. Reads nothing yet.
    GameView(QWidget* owner, QPlainTextEdit* editor, ContinuesLine continuesLine);
    ~GameView() override;

    static constexpr int Scale = 3;
    static constexpr int LinesAround = 2;       // before and after the caret's line
    static constexpr int MaxLineCharacters = 4096; // of each line shown; the rest is left out

    // The dialog that asks for the font file; tests answer it.
    TOpenDialog* FontDialog;

    QAction* OpenAction() const { return openAction; }

    // Shows the view, with the remembered font or, the first time, one the
    // user chooses (a cancelled dialog leaves it closed). Throws when the
    // font cannot be read: the view stays closed and a remembered font is
    // forgotten, so the next time asks again. Call it through TApplication::Run.
    void Open();
    // Asks for another font; one that cannot be read throws and the font in
    // use stays.
    void ChooseFont();

    krlc::game::TextArea Area() const { return area; }
    void SetArea(krlc::game::TextArea newArea);

    // What is shown: the picture at Scale, the width line and whether it is
    // over the area's limit.
    const QImage& Picture() const;
    QString WidthText() const;
    bool WidthOver() const { return widthOver; }
    // Rows of the picture (at Scale) that belong to the caret's line.
    int CaretTop() const;
    int CaretBottom() const;
    QWidget* PictureWidget() const;

    // Brings the view up to date now instead of after the current event.
    void RefreshNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UseFont(krlc::game::GameFont newFont, const QString& fileName);
    void ScheduleRefresh();
    void Refresh();
    void Redraw();
    void PlaceBesideOwner();

    QWidget* owner;
    QPlainTextEdit* editor;
    ContinuesLine continuesLine;
    QAction* openAction;
    QComboBox* areaChoice;
    QLabel* fontLabel;
    QLabel* widthLabel;
    QScrollArea* scroller;
    GamePicture* picture;
    QTimer* refreshTimer;

    std::optional<krlc::game::GameFont> font;
    krlc::game::TextArea area = krlc::game::TextArea::Scroll;
    bool placed = false;
    bool widthOver = false;

    // The lines shown, in the Latin coding as the game gets them.
    std::vector<std::string> lines;
    std::size_t caretLine = 0;
    bool caretLineCut = false; // longer than MaxLineCharacters
};
