#include "TOpenDialog.h"

#include <QFileDialog>

TOpenDialog::TOpenDialog(QWidget* parent) : QObject(parent), owner(parent) {}

bool TOpenDialog::Execute()
{
    const std::optional<QString> chosen = chooser ? chooser(fileName) : ShowDialog(fileName);
    if (!chosen || chosen->isEmpty())
        return false;
    fileName = *chosen;
    return true;
}

void TOpenDialog::SetChooser(Chooser newChooser)
{
    chooser = std::move(newChooser);
}

std::optional<QString> TOpenDialog::ShowDialog(const QString& preset)
{
    // Qt's own dialog: the same on every desktop, and reachable from tests.
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters); // matched in any case: the filter holds no QDir::CaseSensitive
    if (!preset.isEmpty())
        dialog.selectFile(preset);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
