#include "ui/qt_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "ui/place_dialog.h"

namespace talvenor {
namespace {

// A long text (a list of problems) shows its first lines, the whole of it
// under 显示详细信息, so that the box never outgrows the screen.
void showLong(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text)
{
    constexpr int kLinesShown = 20;
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > kLinesShown) {
        box.setText(lines.mid(0, kLinesShown).join(QLatin1Char('\n')) + QStringLiteral("\n……"));
        box.setDetailedText(text);
    }
    box.exec();
}

}  // namespace

void QtDialogs::configure(QFileDialog& dialog, Purpose purpose, const FileChoice& choice)
{
    if (!choice.caption.isEmpty())
        dialog.setWindowTitle(choice.caption);
    dialog.setDirectory(choice.folder);
    dialog.selectFile(purpose == Purpose::Save ? choice.fileName : QString());
    if (purpose == Purpose::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(choice.defaultSuffix);
    }
    dialog.setOption(QFileDialog::HideNameFilterDetails, choice.hideFilterPatterns);
    dialog.setNameFilters(choice.filters);
    // Qt simplifies the blanks of a description, so the entry is found by position.
    if (choice.selectedFilter > 0)
        dialog.selectNameFilter(dialog.nameFilters().value(choice.selectedFilter));
}

QString QtDialogs::choose(Purpose purpose, const FileChoice& choice, QString* chosenFilter)
{
    QFileDialog dialog(parent_);
    configure(dialog, purpose, choice);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (chosenFilter) {
        // The filter as it was offered, not as Qt simplified it.
        const qsizetype index = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
        *chosenFilter = choice.filters.value(index, dialog.selectedNameFilter());
    }
    return dialog.selectedFiles().value(0);
}

QString QtDialogs::chooseFileToOpen(const FileChoice& choice)
{
    return choose(Purpose::Open, choice, nullptr);
}

QString QtDialogs::chooseFileToSave(const FileChoice& choice, QString* chosenFilter)
{
    return choose(Purpose::Save, choice, chosenFilter);
}

bool QtDialogs::confirmReplace(const QString& path)
{
    QMessageBox box(QMessageBox::Warning, title_,
                    QStringLiteral("“%1”已存在。\n要替换它吗？").arg(QFileInfo(path).fileName()), QMessageBox::NoButton,
                    parent_);
    box.setInformativeText(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    QPushButton* replace = box.addButton(QStringLiteral("替换"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == replace;
}

void QtDialogs::showError(const QString& text)
{
    showLong(QMessageBox::Warning, parent_, title_, text);
}

void QtDialogs::showNote(const QString& text)
{
    showLong(QMessageBox::Information, parent_, title_, text);
}

SaveChangesPrompt::Answer QtDialogs::askToSave(const QString& documentName)
{
    QMessageBox box(QMessageBox::Question, title_, QStringLiteral("“%1”已修改。\n是否保存修改？").arg(documentName),
                    QMessageBox::NoButton, parent_);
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

std::optional<ProfilePlace> QtDialogs::askForPlace(const QString& caption, const QString& prompt,
                                                   const ProfilePlace& start)
{
    PlaceEntryDialog dialog(parent_, caption.isEmpty() ? title_ : caption, prompt, start);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.place();
}

}  // namespace talvenor
