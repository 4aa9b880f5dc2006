#include "ui/file_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace talvenor {

QString shownPath(const QString& path) { return QDir::toNativeSeparators(path); }

QString startFolder(const QString& currentFile, const QString& lastFolder)
{
    if (!currentFile.isEmpty())
        return QFileInfo(currentFile).absolutePath();
    if (!lastFolder.isEmpty())
        return lastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString saveFailedText(const QString& path, const QString& reason)
{
    return QStringLiteral("无法保存文件：\n%1\n\n原有文件未被改动。\n原因：%2").arg(shownPath(path), reason);
}

QString openFailedText(const QString& path, const QString& reason)
{
    return QStringLiteral("无法打开文件：\n%1\n\n原因：%2").arg(shownPath(path), reason);
}

}  // namespace talvenor
