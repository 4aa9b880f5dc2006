#include "ui/file_commands.h"

#include "files/file_io.h"
#include "ui/file_paths.h"

namespace talvenor {
FileChoice FileCommands::dialogChoice(const QString& folder)
{
    FileChoice choice;
    choice.folder = folder;
    choice.filters = {QStringLiteral("All Files(*.*) (*)"), QStringLiteral("Text  Files(*.txt) (*.txt)")};
    choice.selectedFilter = 1;
    choice.defaultSuffix = QStringLiteral("txt");
    choice.hideFilterPatterns = true;
    return choice;
}

FileCommands::FileCommands(FileDialog& dialog, MessageBox& messages)
    : dialog_(dialog), messages_(messages)
{
}

QString FileCommands::caption() const
{
    return vars_.FormName.isEmpty() ? kTitle : vars_.FormName;
}

QString FileCommands::folder() const
{
    return startFolder(vars_.NameFile);
}

void FileCommands::makeCurrent(const QString& path)
{
    vars_.NameFile = path;
    vars_.FormName1 = kTitle;
    vars_.FormName = vars_.FormName1 + QStringLiteral("---") + shownPath(vars_.NameFile);
}

std::optional<CaseTexts> FileCommands::open()
{
    const QString path = dialog_.chooseFileToOpen(dialogChoice(folder()));
    if (path.isEmpty())
        return std::nullopt;

    QString reason;
    // At most kCaseFileHeadBytes: the bound and what tells whether it cuts an item.
    const std::optional<QByteArray> head = readRegularFile(path, kCaseFileHeadBytes - 1, &reason);
    if (!head) {
        messages_.showError(openFailedText(path, reason));
        return std::nullopt;
    }
    const CaseFileReadResult read = readCaseFile(*head);
    switch (read.error) {
    case CaseFileReadError::None:
        if (read.ownShape) {
            makeCurrent(path);
            showingForeignFile_ = false;
        } else {
            showingForeignFile_ = true;
            messages_.showNote(QStringLiteral("文件\n%1\n不是本程序保存的数据文件。读到的内容已填入各栏，"
                                              "但此文件不作为当前文件，保存时将询问文件名。")
                                   .arg(shownPath(path)));
        }
        return read.texts;
    case CaseFileReadError::TooFewItems:
        messages_.showError(
            QStringLiteral("文件\n%1\n不是竖曲线数据文件：其中不足七个数值。").arg(shownPath(path)));
        break;
    case CaseFileReadError::NotText:
        messages_.showError(
            QStringLiteral("文件\n%1\n不是竖曲线数据文件：其中含有非文本内容。").arg(shownPath(path)));
        break;
    case CaseFileReadError::TooLarge:
        messages_.showError(
            QStringLiteral("文件\n%1\n不是竖曲线数据文件：文件过大，前 64 KB 中没有七个数值。").arg(shownPath(path)));
        break;
    }
    return std::nullopt;
}

bool FileCommands::save(const CaseTexts& fieldTexts)
{
    const bool ask = vars_.NameFile.isEmpty() || showingForeignFile_;
    return saveTo(ask ? dialog_.chooseFileToSave(dialogChoice(folder())) : vars_.NameFile, fieldTexts);
}

bool FileCommands::saveAs(const CaseTexts& fieldTexts)
{
    return saveTo(dialog_.chooseFileToSave(dialogChoice(folder())), fieldTexts);
}

// An empty path is a cancelled dialog: nothing to do, nothing to say.
bool FileCommands::saveTo(const QString& path, const CaseTexts& fieldTexts)
{
    if (path.isEmpty() || !write(path, fieldTexts))
        return false;
    makeCurrent(path);
    showingForeignFile_ = false;
    return true;
}

bool FileCommands::write(const QString& path, const CaseTexts& fieldTexts)
{
    const QByteArray bytes = writeCaseFile(caseValues(fieldTexts));

    QString reason;
    if (!writeFileAtomically(path, bytes, &reason)) {
        messages_.showError(saveFailedText(path, reason));
        return false;
    }
    return true;
}

}  // namespace talvenor
