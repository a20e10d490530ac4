// The open-file dialog: any file, a typed name of a missing file accepted,
// preset to the last confirmed name. Without a title or filters it is the
// system's plain open dialog.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

class TOpenDialog : public QObject {
    Q_OBJECT

public:
    explicit TOpenDialog(QWidget* parent);

    // True when the user confirmed a name; FileName() then holds it.
    bool Execute();
    QString FileName() const { return fileName; }
    // The name the next dialog is preset to.
    void SetFileName(const QString& name) { fileName = name; }
    void SetTitle(const QString& newTitle) { title = newTitle; }
    // Filters as "Label (*.EXT)"; the first is chosen.
    void SetNameFilters(const QStringList& filters) { nameFilters = filters; }

    // Tests stand in for the user: given the preset name, a chosen name or
    // nothing for a cancelled dialog.
    using Chooser = std::function<std::optional<QString>(const QString& preset)>;
    void SetChooser(Chooser chooser);

private:
    std::optional<QString> ShowDialog(const QString& preset);

    QWidget* owner;
    QString fileName;
    QString title;
    QStringList nameFilters;
    Chooser chooser;
};
