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

bool PresetFileDialog::confirmReplace(const QString& path)
{
    return fallback_ && fallback_->confirmReplace(path);
}

ProgramArguments parseProgramArguments(const QStringList& arguments)
{
    ProgramArguments parsed;
    bool options = true;  // until "--"
    for (const QString& argument : arguments) {
        if (options && argument == QLatin1StringView("--")) {
            options = false;
        } else if (options && argument == QLatin1StringView("--profile")) {
            parsed.profile = true;
        } else if (options && (argument == QLatin1StringView("--help") || argument == QLatin1StringView("-h"))) {
            parsed.help = true;
        } else if (options && (argument == QLatin1StringView("--version") || argument == QLatin1StringView("-v"))) {
            parsed.version = true;
        } else if (options && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            parsed.problem = QStringLiteral("未知选项“%1”（talvenor --help 列出可用的选项）").arg(argument);
        } else if (!parsed.file.isEmpty()) {
            parsed.problem = QStringLiteral("只能打开一个文件，却给出了“%1”和“%2”").arg(parsed.file, argument);
        } else {
            parsed.file = argument;
        }
    }
    return parsed;
}

QString programHelpText()
{
    return QStringLiteral(
        "用法：talvenor [文件]\n"
        "      talvenor --profile [文件]\n"
        "\n"
        "Talvenor 道路纵断面设计：拉坡、竖曲线、逐桩高程表、设计检查和纵断面设计图，附竖曲线单点计算。\n"
        "\n"
        "选项：\n"
        "  --profile [文件]  直接打开纵断面设计窗口，新建纵断面，或打开所给的变坡点文件或项目文件\n"
        "  文件              变坡点文件或项目文件（.csv、.xml）在纵断面设计窗口中打开；竖曲线单点计算的\n"
        "                    数据文件（.txt 等）在单点计算的主窗口中打开\n"
        "  -h, --help        显示本说明\n"
        "  -v, --version     显示版本\n"
        "\n"
        "不带参数时打开单点计算的主窗口，由 F2 进入纵断面设计窗口。命令行批量处理见 talvenor-profile --help。\n");
}

void startWindows(Form1& window, PresetFileDialog& dialog, const ProgramArguments& arguments)
{
    const bool alignment =
        !arguments.file.isEmpty() && classifyFileArgument(arguments.file) == FileArgumentKind::Alignment;
    if (arguments.profile || alignment) {
        dialog.clearPreset();
        if (arguments.file.isEmpty())
            window.profileLauncher().show();
        else
            window.profileLauncher().openFile(arguments.file);
        return;
    }
    window.show();
    openFileArgument(window, dialog, arguments.file);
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
