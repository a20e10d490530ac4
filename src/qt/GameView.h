// The game view: a small window of its own, beside the main one, that shows
// the editor's caret line and the lines around it as the game draws them, in
// the user's game font, laid out for a chosen area of the game's screen, with
// the caret line's width against the area's limit. What it shows comes from
// form::GameViewModel; this is its window on Qt: the widgets, the lines read
// from the editor's blocks, the settings in QSettings.
//
// The main window does not change: F3 and an item of the editor's context
// menu open the view; nothing is read or drawn until then. The font file is
// asked for once and remembered (QSettings) for the next start.
#pragma once

#include "form/GameViewController.h"
#include "form/GameViewModel.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QSettings;
class QTextBlock;
class QTimer;
class TOpenDialog;

// Where the view keeps its settings: the font file and the area.
std::unique_ptr<QSettings> GameViewSettings();

class GamePicture;

class GameView final : public QWidget, private krlc::form::GameViewWindow {
    Q_OBJECT

public:
    // Whether a block of the editor's document continues the line of the
    // block before (a very long line is held as several blocks).
    using ContinuesLine = bool (*)(const QTextBlock& block);

    // Follows `editor`'s caret and text. The F3 action goes on `owner`, the
    // "Как в игре…" item into the editor's context menu. Reads nothing yet.
    GameView(QWidget* owner, QPlainTextEdit* editor, ContinuesLine continuesLine);
    ~GameView() override;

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

    krlc::game::TextArea Area() const { return controller.Model().Area(); }
    void SetArea(krlc::game::TextArea newArea);

    // What is shown: the model's picture, the width line and whether it is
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
    std::optional<krlc::files::Path> ChooseGameFontFile(const krlc::files::Path& lastFont) override;
    void ShowChoices() override;
    void Refresh() override;
    void Redraw() override;
    void PlaceBesideOwner() override;
    void ShowOnTop() override;
    void ShowArea();
    void ScheduleRefresh();
    QMenu* EditorMenu();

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

    std::unique_ptr<krlc::form::GameViewSettingsStore> settings;
    krlc::form::GameViewController controller;
    bool widthOver = false;
};
