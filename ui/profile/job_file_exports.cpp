// The job's exports: its points, features, chain breaks, tables, LandXML and sheets.
#include "ui/profile/job_file_commands.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>

#include <functional>

#include "calc/ground_coverage.h"
#include "files/alignment_csv.h"
#include "files/chain_break_csv.h"
#include "files/alignment_files.h"
#include "files/file_io.h"
#include "files/landxml.h"
#include "files/plan_files.h"
#include "files/job_files.h"
#include "files/sheet_dxf.h"
#include "files/table_export.h"
#include "ui/background_tasks.h"
#include "ui/dialogs.h"
#include "ui/file_paths.h"
#include "ui/profile/job_document.h"
#include "ui/profile/profile_report.h"

namespace talvenor {

bool JobFileCommands::exportPoints()
{
    const QString path = chooseExportPath(QStringLiteral("导出变坡点"), kPointsExportFilters, QStringLiteral("变坡点"));
    if (path.isEmpty() || refuseIncomplete(path))
        return false;
    QString error;
    if (saveAlignmentFile(path, document_.job().points, &error))
        return true;
    reportSaveFailure(path, error);
    return false;
}

bool JobFileCommands::exportRouteFeatures()
{
    const QString path = chooseExportPath(QStringLiteral("导出控制点与构造物"), kRouteFeatureSaveFilters,
                                          QStringLiteral("控制点与构造物"));
    if (path.isEmpty())
        return false;
    QString error;
    if (saveRouteFeatures(path, document_.job().features, &error))
        return true;
    reportSaveFailure(path, error);
    return false;
}

bool JobFileCommands::exportChainBreaks()
{
    const QString path = chooseExportPath(QStringLiteral("导出断链"), kRouteFeatureSaveFilters, QStringLiteral("断链"));
    if (path.isEmpty())
        return false;
    QString error;
    if (saveChainBreaks(path, document_.job().chainBreaks, &error))
        return true;
    reportSaveFailure(path, error);
    return false;
}

bool JobFileCommands::exportTable(const ReportTable& table, const QString& caption, const QString& sheetName)
{
    return exportTable(reportRows(table), caption, sheetName);
}

bool JobFileCommands::exportTable(const ReportRows& table, const QString& caption, const QString& sheetName)
{
    const QString path = chooseExportPath(caption, kTableFilters, sheetName);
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

bool JobFileCommands::exportLandXml()
{
    const JobSolution& solution = *document_.solution();
    const VerticalAlignment* alignment = solution.alignment.get();
    const QString path = chooseExportPath(QStringLiteral("导出 LandXML"), kLandXmlFilters, QStringLiteral("纵断面"));
    if (path.isEmpty())
        return false;
    if (!alignment) {
        const QString problem =
            solution.problems.empty() ? QString() : QString::fromStdString(solution.problems.front().message);
        reportSaveFailure(path, QStringLiteral("纵断面有错误：") + problem);
        return false;
    }
    const QString name = path_.isEmpty() ? QFileInfo(path).completeBaseName() : QFileInfo(path_).completeBaseName();
    return writeBytes(path, writeLandXml(*alignment, name));
}

bool JobFileCommands::exportPdf(const ProfileReport& report)
{
    const QString path = chooseExportPath(QStringLiteral("导出 PDF"), kPdfFilters, QStringLiteral("纵断面图"));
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

bool JobFileCommands::exportDxf(const SheetSet& sheets)
{
    const QString path = chooseExportPath(QStringLiteral("导出 DXF"), kDxfFilters, QStringLiteral("纵断面图"));
    if (path.isEmpty())
        return false;
    // Written sheet by sheet into the new file, not whole in memory.
    QString error;
    if (writeSheetsDxf(sheets, path, &error))
        return true;
    reportSaveFailure(path, error);
    return false;
}

}  // namespace talvenor
