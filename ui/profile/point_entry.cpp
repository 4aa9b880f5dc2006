#include "ui/profile/point_entry.h"

#include <cmath>

#include "calc/point_names.h"
#include "calc/station_text.h"
#include "ui/profile/points_model.h"

namespace talvenor {

bool isEntryColumn(int column)
{
    switch (column) {
    case PointsModel::GradeOut:
    case PointsModel::GradeLength:
    case PointsModel::T:
    case PointsModel::E:
    case PointsModel::L: return true;
    default: return false;
    }
}

bool takesEntry(int column, std::size_t k, std::size_t count)
{
    if (!isEntryColumn(column) || k >= count)
        return false;
    if (column == PointsModel::GradeOut || column == PointsModel::GradeLength)
        return k + 1 < count;
    return k > 0 && k + 1 < count;
}

namespace {

const char* figureName(int column)
{
    switch (column) {
    case PointsModel::GradeOut: return "坡度";
    case PointsModel::GradeLength: return "坡长";
    case PointsModel::T: return "切线长 T";
    case PointsModel::E: return "外距 E";
    default: return "曲线长 L";
    }
}

}  // namespace

PointsEdit entryEdit(const std::vector<AlignmentPoint>& points, std::size_t k, int column, const QString& text,
                     const EditingSettings& editing)
{
    if (k >= points.size() || !isEntryColumn(column))
        return PointsEdit{{}, "没有第" + std::to_string(k + 1) + "点的这一项。"};
    const std::optional<double> value = parseNumber(text.toStdString());
    if (!value) {
        return PointsEdit{{}, pointName(k, points[k].chainage) + "：无法识别的" + figureName(column) + "“"
                                  + text.trimmed().toStdString() + "”。"};
    }
    const LaterPoints later = editing.laterPointsFollow ? LaterPoints::Follow : LaterPoints::Stay;
    const double step = editing.radiusStep;
    switch (column) {
    case PointsModel::GradeOut: return setGradeOut(points, k, *value / 100, later);
    case PointsModel::GradeLength: return setGradeLength(points, k, *value, later);
    case PointsModel::T: return setCurveBy(points, k, CurveMeasure::TangentLength, *value, step);
    case PointsModel::E: return setCurveBy(points, k, CurveMeasure::ExternalDistance, std::fabs(*value), step);
    default: return setCurveBy(points, k, CurveMeasure::CurveLength, *value, step);
    }
}

QString entryUndoText(int column)
{
    switch (column) {
    case PointsModel::GradeOut: return QStringLiteral("编辑坡度");
    case PointsModel::GradeLength: return QStringLiteral("编辑坡长");
    default: return QStringLiteral("编辑竖曲线");
    }
}

}  // namespace talvenor
