#include "ui/file_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "ui/dialogs.h"
#include "files/file_io.h"

namespace talvenor {
namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

QString saveFailed(const QString& path, const QString& reason)
{
    return QStringLiteral("无法保存文件：\n%1\n\n原有文件未被改动。\n原因：%2").arg(shown(path), reason);
}

}  // namespace

FileCommands::FileCommands(FileDialog& dialog, MessageBox& messages)
    : dialog_(dialog), messages_(messages)
{
}

QString FileCommands::caption() const
{
    return vars_.FormName.isEmpty() ? kTitle : vars_.FormName;
}

QString FileCommands::startFolder() const
{
    if (!vars_.NameFile.isEmpty())
        return QFileInfo(vars_.NameFile).absolutePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void FileCommands::makeCurrent(const QString& path)
{
    vars_.NameFile = path;
    vars_.FormName1 = kTitle;
    vars_.FormName = vars_.FormName1 + QStringLiteral("---") + shown(vars_.NameFile);
}

std::optional<CaseTexts> FileCommands::open()
{
    const QString path = dialog_.chooseFileToOpen(startFolder());
    if (path.isEmpty())
        return std::nullopt;

    QString reason;
    // At most kCaseFileHeadBytes: the bound and what tells whether it cuts an item.
    const std::optional<QByteArray> head = readRegularFile(path, kCaseFileHeadBytes - 1, &reason);
    if (!head) {
        messages_.showError(QStringLiteral("无法打开文件：\n%1\n\n原因：%2").arg(shown(path), reason));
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
                                   .arg(shown(path)));
        }
        return read.texts;
    case CaseFileReadError::TooFewItems:
        messages_.showError(
            QStringLiteral("文件\n%1\n不是竖曲线数据文件：其中不足七个数值。").arg(shown(path)));
        break;
    case CaseFileReadError::NotText:
        messages_.showError(
            QStringLiteral("文件\n%1\n不是竖曲线数据文件：其中含有非文本内容。").arg(shown(path)));
        break;
    case CaseFileReadError::TooLarge:
        messages_.showError(
            QStringLiteral("文件\n%1\n不是竖曲线数据文件：文件过大，前 64 KB 中没有七个数值。").arg(shown(path)));
        break;
    }
    return std::nullopt;
}

bool FileCommands::save(const CaseTexts& fieldTexts)
{
    const bool ask = vars_.NameFile.isEmpty() || showingForeignFile_;
    return saveTo(ask ? dialog_.chooseFileToSave(startFolder()) : vars_.NameFile, fieldTexts);
}

bool FileCommands::saveAs(const CaseTexts& fieldTexts)
{
    return saveTo(dialog_.chooseFileToSave(startFolder()), fieldTexts);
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
        messages_.showError(saveFailed(path, reason));
        return false;
    }
    return true;
}

}  // namespace talvenor
