#include "files/terrain_files.h"

#include <QFileInfo>

#include "calc/station_text.h"
#include "files/coordinate_systems.h"
#include "files/dem_terrain.h"
#include "files/file_io.h"
#include "files/landxml.h"
#include "files/landxml_surface.h"
#include "files/survey_points_csv.h"

namespace talvenor {
namespace {

QStringList qstrings(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const std::string& t : texts)
        list << QString::fromStdString(t);
    return list;
}

void describe(const TinBuild& build, TerrainOpening& opening)
{
    if (!build.mesh) {
        opening.errors << qstrings(build.errors);
        return;
    }
    opening.terrain = build.mesh;
    opening.notes << QStringLiteral("三角网：%1 个三角形，最大边长 %2 m")
                         .arg(build.mesh->triangles().size())
                         .arg(QString::fromStdString(formatFixed3(build.maxEdgeLength)));
    if (build.pointsMerged > 0)
        opening.notes << QStringLiteral("%1 个重复的测点（坐标和高程都相同）只计一次").arg(build.pointsMerged);
    if (build.trianglesLeftOut > 0)
        opening.notes << QStringLiteral("%1 个三角形超出边界或边长上限，未计入地面模型").arg(build.trianglesLeftOut);
}

// The conversion a file's coordinate system needs: none (true, no
// transform), a transform, or a refusal (false, with the reason).
bool conversion(const QString& fileSystem, const TerrainSource& source, bool fromFile,
                std::shared_ptr<const PlanTransform>& transform, TerrainOpening& opening)
{
    if (fileSystem.isEmpty() || source.jobCoordinateSystem.isEmpty())
        return true;
    const PlanTransformResult result = fromFile ? planTransform(fileSystem, source.jobCoordinateSystem)
                                                : planTransform(source.jobCoordinateSystem, fileSystem);
    if (!result.reason.isEmpty()) {
        opening.errors << QStringLiteral("坐标系：%1").arg(result.reason);
        return false;
    }
    transform = result.transform;
    if (transform)
        opening.notes << QStringLiteral("地面模型的坐标已从文件的坐标系换算到设计坐标系");
    return true;
}

std::optional<QByteArray> readWhole(const QString& path, qint64 limit, TerrainOpening& opening)
{
    QString error;
    std::optional<QByteArray> bytes = readRegularFile(path, limit, &error);
    if (!bytes)
        opening.errors << QStringLiteral("%1：%2").arg(QFileInfo(path).fileName(), error);
    else if (bytes->size() > limit)
        opening.errors << QStringLiteral("%1：文件大于 %2 MB，未读取").arg(QFileInfo(path).fileName()).arg(limit / (1024 * 1024));
    else
        return bytes;
    return std::nullopt;
}

}  // namespace

TerrainOpening openTerrain(const TerrainSource& source, std::stop_token stop)
{
    TerrainOpening opening;
    const QString suffix = QFileInfo(source.path).suffix().toLower();
    if (suffix == QLatin1StringView("tif") || suffix == QLatin1StringView("tiff") || suffix == QLatin1StringView("asc")) {
        DemOpening dem = openDem(source.path, {}, stop);
        if (!dem.errors.isEmpty()) {
            opening.errors = dem.errors;
            return opening;
        }
        std::shared_ptr<const PlanTransform> toDem;
        if (!conversion(dem.coordinateSystem, source, false, toDem, opening))
            return opening;
        opening.terrain = toDem ? reprojectedTerrain(dem.terrain, toDem) : dem.terrain;
        opening.notes << QStringLiteral("格网 %1 列 × %2 行，%3 个格网无数据").arg(dem.grid.columns).arg(dem.grid.rows).arg(dem.grid.cellsWithoutValue);
        return opening;
    }
    if (suffix == QLatin1StringView("xml")) {
        const std::optional<QByteArray> bytes = readWhole(source.path, kMaxLandXmlBytes, opening);
        if (!bytes)
            return opening;
        LandXmlSurface surface = readLandXmlSurface(*bytes, source.surfaceName);
        if (!surface.errors.isEmpty()) {
            opening.errors = surface.errors;
            return opening;
        }
        std::shared_ptr<const PlanTransform> toJob;
        if (!conversion(surface.coordinateSystem, source, true, toJob, opening))
            return opening;
        if (toJob)
            for (SurveyPoint& p : surface.points) {
                const std::optional<PlanXY> q = toJob->forward({p.x, p.y});
                if (!q) {
                    opening.errors << QStringLiteral("点“%1”（第 %2 行）的坐标不能换算到设计坐标系")
                                          .arg(QString::fromStdString(p.name))
                                          .arg(p.line);
                    return opening;
                }
                p.x = q->x;
                p.y = q->y;
            }
        describe(tinOfSurface(surface, source.tin), opening);
        return opening;
    }
    const std::optional<QByteArray> bytes = readWhole(source.path, kMaxSurveyCsvBytes, opening);
    if (!bytes)
        return opening;
    SurveyPointsCsvResult points = readSurveyPointsCsv(*bytes);
    if (!points.errors.isEmpty()) {
        opening.errors = points.errors;
        return opening;
    }
    std::vector<BreakLine> lines = breakLinesByCode(points.points, source.breakLineCodes);
    if (!source.breakLinesPath.isEmpty()) {
        const std::optional<QByteArray> lineBytes = readWhole(source.breakLinesPath, kMaxSurveyCsvBytes, opening);
        if (!lineBytes)
            return opening;
        BreakLinesCsvResult read = readBreakLinesCsv(*lineBytes, points.points);
        if (!read.errors.isEmpty()) {
            for (const QString& e : read.errors)
                opening.errors << QStringLiteral("特征线文件：%1").arg(e);
            return opening;
        }
        lines.insert(lines.end(), read.lines.begin(), read.lines.end());
    }
    describe(buildTin(points.points, lines, source.tin, stop), opening);
    return opening;
}

}  // namespace talvenor
