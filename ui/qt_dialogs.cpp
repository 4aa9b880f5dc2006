#include "ui/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "ui/file_commands.h"

namespace talvenor {

void QtFileDialog::configure(QFileDialog& dialog, Purpose purpose, const QString& folder)
{
    dialog.setDirectory(folder);
    dialog.selectFile(QString());
    if (purpose == Purpose::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("txt"));
    }

    // "*.*" would hide names without a dot, so "All Files(*.*)" matches "*"
    // and the pattern list is kept out of sight. Qt simplifies the blanks of
    // a description, so the entry to preselect is found by position.
    QStringList filters;
    for (qsizetype k = 0; k < kFilterDescriptions.size(); ++k) {
        const QString pattern = kFilterPatterns[k] == QStringLiteral("*.*") ? QStringLiteral("*")
                                                                             : kFilterPatterns[k];
        filters << QStringLiteral("%1 (%2)").arg(kFilterDescriptions[k], pattern);
    }
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(dialog.nameFilters().value(kPreselectedFilter - 1));
}

QString QtFileDialog::choose(Purpose purpose, const QString& folder)
{
    QFileDialog dialog(parent_);
    configure(dialog, purpose, folder);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QString QtFileDialog::chooseFileToOpen(const QString& folder)
{
    return choose(Purpose::Open, folder);
}

QString QtFileDialog::chooseFileToSave(const QString& folder)
{
    return choose(Purpose::Save, folder);
}

void QtMessageBox::showError(const QString& text)
{
    QMessageBox::warning(parent_, FileCommands::kTitle, text);
}

void QtMessageBox::showNote(const QString& text)
{
    QMessageBox::information(parent_, FileCommands::kTitle, text);
}

}  // namespace talvenor
