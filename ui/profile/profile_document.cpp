#include "ui/profile/profile_document.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>

#include "files/alignment_csv.h"
#include "files/alignment_files.h"
#include "files/file_io.h"
#include "files/landxml.h"
#include "files/sheet_dxf.h"
#include "files/table_export.h"
#include "ui/dialogs.h"
#include "ui/file_paths.h"
#include "ui/profile/profile_report.h"

namespace talvenor {
namespace {

// A long list of problems is cut short; the first ones say what is wrong.
QString reasons(const QStringList& errors)
{
    constexpr int kShown = 8;
    QStringList lines = errors.mid(0, kShown);
    if (errors.size() > kShown)
        lines << QStringLiteral("……（另有 %1 处错误）").arg(errors.size() - kShown);
    return lines.join(QLatin1Char('\n'));
}

QStringList suffixesOf(const QString& filter)
{
    QStringList suffixes;
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    for (auto it = pattern.globalMatch(filter); it.hasNext();)
        suffixes << it.next().captured(1).toLower();
    return suffixes;
}

}  // namespace

const QStringList ProfileDocument::kAlignmentOpenFilters{
    QStringLiteral("纵断面文件 (*.csv *.txt *.xml)"), QStringLiteral("CSV 文件 (*.csv *.txt)"),
    QStringLiteral("LandXML 文件 (*.xml)"), QStringLiteral("所有文件 (*)")};
const QStringList ProfileDocument::kAlignmentSaveFilters{QStringLiteral("CSV 文件 (*.csv)"),
                                                         QStringLiteral("LandXML 文件 (*.xml)")};
const QStringList ProfileDocument::kGroundFilters{QStringLiteral("地面线文件 (*.csv *.txt *.xml)"),
                                                  QStringLiteral("所有文件 (*)")};
const QStringList ProfileDocument::kTableFilters{QStringLiteral("CSV 文件 (*.csv)"),
                                                 QStringLiteral("Excel 工作簿 (*.xlsx)")};
const QStringList ProfileDocument::kLandXmlFilters{QStringLiteral("LandXML 文件 (*.xml)")};
const QStringList ProfileDocument::kPdfFilters{QStringLiteral("PDF 文件 (*.pdf)")};
const QStringList ProfileDocument::kDxfFilters{QStringLiteral("DXF 文件 (*.dxf)")};

QString withFilterSuffix(const QString& path, const QString& filter)
{
    const QStringList suffixes = suffixesOf(filter);
    if (suffixes.isEmpty() || suffixes.contains(QFileInfo(path).suffix().toLower()))
        return path;
    return path + QLatin1Char('.') + suffixes.front();
}

ProfileDocument::ProfileDocument(FileDialog& dialog, SaveChangesPrompt& prompt, MessageBox& messages,
                                 QObject* parent)
    : QObject(parent), dialog_(dialog), prompt_(prompt), messages_(messages), points_(undoStack_)
{
}

ProfileDocument::~ProfileDocument()
{
    undoStack_.clear();  // its commands refer to the model
}

QString ProfileDocument::displayName() const
{
    return path_.isEmpty() ? QStringLiteral("未命名") : QFileInfo(path_).fileName();
}

FileChoice ProfileDocument::choice(const QString& caption, const QStringList& filters) const
{
    FileChoice choice;
    choice.caption = caption;
    choice.folder = startFolder(path_, lastFolder_);
    choice.filters = filters;
    return choice;
}

bool ProfileDocument::maybeSave()
{
    if (!isModified())
        return true;
    switch (prompt_.askToSave(displayName())) {
    case SaveChangesPrompt::Answer::Save: return save();
    case SaveChangesPrompt::Answer::Discard: return true;
    case SaveChangesPrompt::Answer::Cancel: break;
    }
    return false;
}

bool ProfileDocument::newProfile(const std::vector<AlignmentPoint>& points)
{
    if (!maybeSave())
        return false;
    undoStack_.clear();
    points_.setPoints(points);
    ground_ = {};
    path_.clear();
    emit groundChanged();
    emit fileChanged();
    return true;
}

bool ProfileDocument::open()
{
    if (!maybeSave())
        return false;
    const QString path = dialog_.chooseFileToOpen(choice(QStringLiteral("打开纵断面"), kAlignmentOpenFilters));
    return !path.isEmpty() && openPath(path);
}

bool ProfileDocument::openPath(const QString& path)
{
    lastFolder_ = QFileInfo(path).absolutePath();
    if (!alignmentFormatOf(path)) {
        messages_.showError(openFailedText(path, QStringLiteral("只能打开 CSV（.csv、.txt）或 LandXML（.xml）纵断面文件。")));
        return false;
    }
    LoadedAlignment loaded = loadAlignmentFile(path);
    if (!loaded.errors.isEmpty()) {
        messages_.showError(openFailedText(path, reasons(loaded.errors)));
        return false;
    }
    undoStack_.clear();
    points_.setPoints(loaded.points);
    ground_ = std::move(loaded.ground);
    path_ = QFileInfo(path).absoluteFilePath();
    emit groundChanged();
    emit fileChanged();
    return true;
}

void ProfileDocument::reportSaveFailure(const QString& path, const QString& reason)
{
    messages_.showError(saveFailedText(path, reason));
}

bool ProfileDocument::writeBytes(const QString& path, const QByteArray& bytes)
{
    QString error;
    if (writeFileAtomically(path, bytes, &error))
        return true;
    reportSaveFailure(path, error);
    return false;
}

bool ProfileDocument::save()
{
    return path_.isEmpty() ? saveAs() : saveTo(path_);
}

QString ProfileDocument::chooseSavePath(const QString& caption, const QStringList& filters)
{
    QString filter;
    const QString path = dialog_.chooseFileToSave(choice(caption, filters), &filter);
    if (path.isEmpty())
        return {};
    lastFolder_ = QFileInfo(path).absolutePath();
    return withFilterSuffix(path, filter.isEmpty() ? filters.front() : filter);
}

bool ProfileDocument::saveAs()
{
    const QString path = chooseSavePath(QStringLiteral("另存为"), kAlignmentSaveFilters);
    return !path.isEmpty() && saveTo(path);
}

bool ProfileDocument::saveTo(const QString& path)
{
    const auto points = points_.points();
    if (!points) {
        reportSaveFailure(path, points_.problemText());
        return false;
    }
    if (alignmentFormatOf(path) == AlignmentFormat::LandXml && !points_.alignment()) {
        reportSaveFailure(path, QStringLiteral("LandXML 只能保存没有错误的纵断面：") + points_.problemText());
        return false;
    }
    QString error;
    if (!saveAlignmentFile(path, *points, &error)) {
        reportSaveFailure(path, error);
        return false;
    }
    undoStack_.setClean();
    path_ = QFileInfo(path).absoluteFilePath();
    emit fileChanged();
    return true;
}

bool ProfileDocument::importGround()
{
    const QString path = dialog_.chooseFileToOpen(choice(QStringLiteral("导入地面线"), kGroundFilters));
    if (path.isEmpty())
        return false;
    lastFolder_ = QFileInfo(path).absolutePath();
    LoadedGround loaded = loadGroundFile(path);
    if (!loaded.errors.isEmpty()) {
        messages_.showError(QStringLiteral("无法导入地面线：\n%1\n\n原因：%2").arg(shownPath(path), reasons(loaded.errors)));
        return false;
    }
    ground_ = std::move(loaded.ground);
    emit groundChanged();
    return true;
}

bool ProfileDocument::exportTable(const ReportTable& table, const QString& caption, const QString& sheetName)
{
    const QString path = chooseSavePath(caption, kTableFilters);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0) {
        QString error;
        if (writeTableXlsx(table, sheetName, path, &error))
            return true;
        reportSaveFailure(path, error);
        return false;
    }
    return writeBytes(path, tableCsv(table, true));
}

bool ProfileDocument::exportLandXml()
{
    const VerticalAlignment* alignment = points_.alignment();
    const QString path = chooseSavePath(QStringLiteral("导出 LandXML"), kLandXmlFilters);
    if (path.isEmpty())
        return false;
    if (!alignment) {
        reportSaveFailure(path, QStringLiteral("纵断面有错误：") + points_.problemText());
        return false;
    }
    const QString name = path_.isEmpty() ? QFileInfo(path).completeBaseName() : QFileInfo(path_).completeBaseName();
    return writeBytes(path, writeLandXml(*alignment, name));
}

bool ProfileDocument::exportPdf(const ProfileReport& report)
{
    const QString path = chooseSavePath(QStringLiteral("导出 PDF"), kPdfFilters);
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        writer.setTitle(displayName());
        writer.setCreator(QStringLiteral("Talvenor"));
        if (paintProfileReport(writer, report) == 0) {
            reportSaveFailure(path, QStringLiteral("没有可输出的内容。"));
            return false;
        }
    }
    return writeBytes(path, bytes);
}

bool ProfileDocument::exportDxf(const SheetSet& sheets)
{
    const QString path = chooseSavePath(QStringLiteral("导出 DXF"), kDxfFilters);
    if (path.isEmpty())
        return false;
    QString error;
    const QByteArray bytes = sheetsDxf(sheets, &error);
    if (bytes.isEmpty()) {
        reportSaveFailure(path, error);
        return false;
    }
    return writeBytes(path, bytes);
}

}  // namespace talvenor
