#include "files/job_files.h"

#include <QFileInfo>

#include "files/alignment_csv.h"
#include "files/alignment_files.h"
#include "files/file_io.h"
#include "files/landxml.h"
#include "files/project_file.h"
#include "files/route_feature_csv.h"

namespace talvenor {
namespace {

std::optional<QByteArray> readBounded(const QString& path, qint64 bound, QStringList* errors)
{
    QString error;
    std::optional<QByteArray> bytes = readRegularFile(path, bound, &error);
    if (!bytes)
        *errors << error;
    return bytes;
}

}  // namespace

LoadedJob loadJob(const QString& path)
{
    LoadedJob loaded;
    const std::optional<AlignmentFormat> format = alignmentFormatOf(path);
    if (!format) {
        loaded.errors << QStringLiteral("不认识的文件类型：项目或纵断面文件应为 .xml、.csv 或 .txt");
        return loaded;
    }
    if (*format == AlignmentFormat::Csv) {
        LoadedAlignment alignment = loadAlignmentFile(path);
        loaded.project.points = std::move(alignment.points);
        loaded.errors = std::move(alignment.errors);
        loaded.groundErrors = std::move(alignment.groundErrors);
        return loaded;
    }
    const std::optional<QByteArray> bytes = readBounded(path, kMaxLandXmlBytes, &loaded.errors);
    if (!bytes)
        return loaded;
    ProjectFileResult read = readProjectFile(*bytes);
    loaded.project = std::move(read.project);
    loaded.hasSettings = read.hasSettings;
    loaded.errors = std::move(read.errors);
    loaded.groundErrors = std::move(read.groundErrors);
    loaded.notKept = std::move(read.notKept);
    for (const QString& problem : read.planErrors)
        loaded.notKept << QStringLiteral("平面线形无法读取，未打开：%1").arg(problem);
    return loaded;
}

bool saveJob(const QString& path, const Job& project, QString* error)
{
    return writeFileAtomically(path, writeProjectFile(project, QFileInfo(path).completeBaseName()), error);
}

QString partLostFrom(const QString& source, bool groundUnread, const GroundLine& ground)
{
    if (!groundUnread || !ground.empty())
        return {};
    return QStringLiteral("“%1”中的地面线无法读取，写出的项目文件将没有地面线").arg(source);
}

LoadedRouteFeatures loadRouteFeatures(const QString& path)
{
    LoadedRouteFeatures loaded;
    const std::optional<AlignmentFormat> format = alignmentFormatOf(path);
    if (!format) {
        loaded.errors << QStringLiteral("不认识的文件类型：控制点与构造物文件应为 .csv、.txt 或项目文件 .xml");
        return loaded;
    }
    const qint64 bound = *format == AlignmentFormat::Csv ? kMaxCsvBytes : kMaxLandXmlBytes;
    const std::optional<QByteArray> bytes = readBounded(path, bound, &loaded.errors);
    if (!bytes)
        return loaded;
    if (*format == AlignmentFormat::Csv) {
        RouteFeatureCsvResult read = readRouteFeatureCsv(*bytes);
        loaded.features = std::move(read.features);
        loaded.errors = std::move(read.errors);
    } else {
        ProjectFileResult read = readProjectFile(*bytes);
        loaded.features = std::move(read.project.features);
        loaded.errors = std::move(read.errors);
    }
    return loaded;
}

bool saveRouteFeatures(const QString& path, const RouteFeatures& features, QString* error)
{
    return writeFileAtomically(path, writeRouteFeatureCsv(features), error);
}

}  // namespace talvenor
