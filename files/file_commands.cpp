#include "files/file_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "calc/field_text.h"
#include "files/file_dialog.h"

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

std::optional<ProfileTexts> FileCommands::open()
{
    const QString path = dialog_.chooseFileToOpen(startFolder());
    if (path.isEmpty())
        return std::nullopt;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        messages_.showError(QStringLiteral("无法打开文件：\n%1\n\n原因：%2").arg(shown(path), file.errorString()));
        return std::nullopt;
    }
    const QByteArray head = file.read(kMaxProfileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        messages_.showError(QStringLiteral("无法读取文件：\n%1\n\n原因：%2").arg(shown(path), file.errorString()));
        return std::nullopt;
    }
    const ProfileReadResult read = readProfile(head);
    switch (read.error) {
    case ProfileReadError::None:
        makeCurrent(path);
        return read.texts;
    case ProfileReadError::TooFewItems:
        messages_.showError(
            QStringLiteral("文件\n%1\n不是竖曲线数据文件：其中不足七个数值。").arg(shown(path)));
        break;
    case ProfileReadError::TooLarge:
        messages_.showError(
            QStringLiteral("文件\n%1\n不是竖曲线数据文件：文件过大，前 64 KB 中没有七个数值。").arg(shown(path)));
        break;
    }
    return std::nullopt;
}

bool FileCommands::save(const ProfileTexts& fieldTexts)
{
    return saveTo(vars_.NameFile.isEmpty() ? dialog_.chooseFileToSave(startFolder()) : vars_.NameFile,
                  fieldTexts);
}

bool FileCommands::saveAs(const ProfileTexts& fieldTexts)
{
    return saveTo(dialog_.chooseFileToSave(startFolder()), fieldTexts);
}

// An empty path is a cancelled dialog: nothing to do, nothing to say.
bool FileCommands::saveTo(const QString& path, const ProfileTexts& fieldTexts)
{
    if (path.isEmpty() || !write(path, fieldTexts))
        return false;
    makeCurrent(path);
    return true;
}

// The new content replaces the old file only once it is wholly on disk.
bool FileCommands::write(const QString& path, const ProfileTexts& fieldTexts)
{
    ProfileValues values;
    for (int k = 0; k < kProfileValueCount; ++k)
        values[k] = fieldTextToNumber(fieldTexts[k].toStdString());
    const QByteArray bytes = writeProfile(values);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        messages_.showError(saveFailed(path, file.errorString()));
        return false;
    }
    // A short write or a failed flush on a full disk would otherwise still
    // let commit() put a truncated file in place of the old one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();  // the temporary file goes with `file`
        messages_.showError(saveFailed(path, reason));
        return false;
    }
    if (!file.commit()) {
        messages_.showError(saveFailed(path, file.errorString()));
        return false;
    }
    return true;
}

}  // namespace talvenor
