#include "ui/file_argument.h"

#include <QFileInfo>

#include "files/file_io.h"
#include "files/case_file.h"
#include "files/text_decoding.h"
#include "ui/form1.h"
#include "ui/profile/profile_launcher.h"

namespace talvenor {

FileArgumentKind classifyFileArgument(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("xml") || suffix == QStringLiteral("csv"))
        return FileArgumentKind::Alignment;
    if (suffix != QStringLiteral("txt"))
        return FileArgumentKind::CaseFile;
    QString error;
    const auto bytes = readRegularFile(path, kMaxCaseFileBytes, &error);
    if (!bytes)
        return FileArgumentKind::CaseFile;  // its Open reports why it cannot be read
    const auto text = decodeText(*bytes);
    if (!text)
        return FileArgumentKind::CaseFile;
    const QString firstLine = text->section(QLatin1Char('\n'), 0, 0).trimmed();
    return firstLine.split(QLatin1Char(',')).size() == 5 ? FileArgumentKind::CaseFile : FileArgumentKind::Alignment;
}

QString PresetFileDialog::chooseFileToOpen(const FileChoice& choice)
{
    if (!preset_.isEmpty())
        return std::exchange(preset_, QString());
    return fallback_ ? fallback_->chooseFileToOpen(choice) : QString();
}

QString PresetFileDialog::chooseFileToSave(const FileChoice& choice, QString* chosenFilter)
{
    return fallback_ ? fallback_->chooseFileToSave(choice, chosenFilter) : QString();
}

void openFileArgument(Form1& window, PresetFileDialog& dialog, const QString& path)
{
    if (path.isEmpty())
        return;
    if (classifyFileArgument(path) == FileArgumentKind::Alignment) {
        dialog.clearPreset();
        window.profileLauncher().openFile(path);
    } else {
        window.openFile();
    }
}

}  // namespace talvenor
