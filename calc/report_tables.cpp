#include "calc/report_tables.h"

#include "calc/station_text.h"

namespace talvenor {
namespace {

ReportCell optionalNumber(const std::optional<double>& value)
{
    if (value)
        return *value;
    return std::monostate{};
}

ReportCell optionalPercent(const std::optional<double>& grade)
{
    if (grade)
        return *grade * 100;
    return std::monostate{};
}

}  // namespace

ReportTable stationTableReport(const std::vector<StationRow>& rows, bool withGround)
{
    ReportTable table;
    table.header = {"桩号", "里程(m)", "坡度(%)", "切线高程", "竖距", "设计高程"};
    if (withGround) {
        table.header.emplace_back("地面高程");
        table.header.emplace_back("填挖");
    }
    table.header.emplace_back("备注");

    table.rows.reserve(rows.size());
    for (const StationRow& row : rows) {
        std::vector<ReportCell> cells;
        cells.reserve(table.header.size());
        cells.emplace_back(formatStation(row.chainage));
        cells.emplace_back(row.chainage);
        cells.emplace_back(row.grade * 100);
        cells.emplace_back(row.tangentElevation);
        cells.emplace_back(row.ordinate);
        cells.emplace_back(row.designElevation);
        if (withGround) {
            cells.push_back(optionalNumber(row.ground));
            if (row.ground)
                cells.emplace_back(row.designElevation - *row.ground);
            else
                cells.emplace_back(std::monostate{});
        }
        if (row.features)
            cells.emplace_back(featureRemarks(row.features));
        else
            cells.emplace_back(std::monostate{});
        table.rows.push_back(std::move(cells));
    }
    return table;
}

const char* curveKindText(CurveKind kind)
{
    switch (kind) {
    case CurveKind::Crest:
        return "凸形";
    case CurveKind::Sag:
        return "凹形";
    default:
        return "";
    }
}

ReportTable curveTableReport(const VerticalAlignment& alignment)
{
    ReportTable table;
    table.header = {"序号", "桩号", "高程", "类型", "半径R", "切线长T", "外距E", "曲线长L",
                    "起点桩号", "起点高程", "终点桩号", "终点高程", "坡度(入)(%)", "坡度(出)(%)",
                    "坡长", "直坡段长"};
    const auto& points = alignment.points();
    const auto& curves = alignment.curves();
    table.rows.reserve(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        const AlignmentPoint& p = points[k];
        const PointCurve& c = curves[k];
        std::vector<ReportCell> cells;
        cells.reserve(table.header.size());
        cells.emplace_back(std::to_string(k + 1));
        cells.emplace_back(formatStation(p.chainage));
        cells.emplace_back(p.elevation);
        if (c.hasCurve())
            cells.emplace_back(std::string(curveKindText(c.kind)));
        else
            cells.emplace_back(std::monostate{});
        if (p.radius > 0)
            cells.emplace_back(p.radius);
        else
            cells.emplace_back(std::monostate{});
        if (c.hasCurve()) {
            cells.emplace_back(c.T);
            cells.emplace_back(c.E);
            cells.emplace_back(c.L);
            cells.emplace_back(formatStation(c.bvc));
            cells.emplace_back(c.bvcElevation);
            cells.emplace_back(formatStation(c.evc));
            cells.emplace_back(c.evcElevation);
        } else {
            cells.insert(cells.end(), 7, std::monostate{});
        }
        cells.push_back(optionalPercent(c.gradeIn));
        cells.push_back(optionalPercent(c.gradeOut));
        cells.push_back(optionalNumber(c.gradeLength));
        cells.push_back(optionalNumber(c.straightLength));
        table.rows.push_back(std::move(cells));
    }
    return table;
}

std::string cellText(const ReportCell& cell)
{
    if (const auto* number = std::get_if<double>(&cell))
        return formatFixed3(*number);
    if (const auto* text = std::get_if<std::string>(&cell))
        return *text;
    return {};
}

}  // namespace talvenor
