#include "ui/profile/qt_profile_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace talvenor {
namespace {

const QString kWindowTitle = QStringLiteral("纵断面与逐桩高程表");

}  // namespace

QString QtProfileDialogs::chooseFileToOpen(const QString& caption, const QString& folder,
                                           const QStringList& filters)
{
    QFileDialog dialog(parent_, caption, folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QString QtProfileDialogs::chooseFileToSave(const QString& caption, const QString& folder,
                                           const QStringList& filters, QString* chosenFilter)
{
    QFileDialog dialog(parent_, caption, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (chosenFilter)
        *chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().value(0);
}

SaveChangesPrompt::Answer QtProfileDialogs::askToSave(const QString& documentName)
{
    QMessageBox box(QMessageBox::Question, kWindowTitle,
                    QStringLiteral("“%1”已修改。\n是否保存修改？").arg(documentName), QMessageBox::NoButton,
                    parent_);
    QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("不保存"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return Answer::Save;
    if (box.clickedButton() == discard)
        return Answer::Discard;
    return Answer::Cancel;
}

void QtProfileDialogs::showError(const QString& text)
{
    QMessageBox::warning(parent_, kWindowTitle, text);
}

}  // namespace talvenor
