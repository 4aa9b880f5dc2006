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

std::vector<std::string> stationTableHeader(bool withGround)
{
    std::vector<std::string> header{"桩号", "里程(m)", "坡度(%)", "切线高程", "竖距", "设计高程"};
    if (withGround) {
        header.emplace_back("地面高程");
        header.emplace_back("填挖");
    }
    header.emplace_back("备注");
    return header;
}

ReportCell stationTableCell(const StationRow& row, bool withGround, std::size_t column)
{
    // Without a ground line the remarks follow the design elevation.
    if (!withGround && column >= 6)
        column += 2;
    switch (column) {
    case 0: return formatStation(row.chainage);
    case 1: return row.chainage;
    case 2: return row.grade * 100;
    case 3: return row.tangentElevation;
    case 4: return row.ordinate;
    case 5: return row.designElevation;
    case 6: return optionalNumber(row.ground);
    case 7: return row.ground ? ReportCell(row.designElevation - *row.ground) : ReportCell(std::monostate{});
    case 8: return row.features ? ReportCell(featureRemarks(row.features)) : ReportCell(std::monostate{});
    default: return std::monostate{};
    }
}

ReportTable stationTableReport(const std::vector<StationRow>& rows, bool withGround)
{
    ReportTable table;
    table.header = stationTableHeader(withGround);
    table.rows.reserve(rows.size());
    for (const StationRow& row : rows) {
        std::vector<ReportCell> cells;
        cells.reserve(table.header.size());
        for (std::size_t column = 0; column < table.header.size(); ++column)
            cells.push_back(stationTableCell(row, withGround, column));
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

const std::vector<std::string>& curveTableHeader()
{
    static const std::vector<std::string> header{
        "序号",     "桩号",     "高程",     "类型",     "半径R",       "切线长T",     "外距E", "曲线长L",
        "起点桩号", "起点高程", "终点桩号", "终点高程", "坡度(入)(%)", "坡度(出)(%)", "坡长",  "直坡段长"};
    return header;
}

ReportCell curveTableCell(const VerticalAlignment& alignment, std::size_t point, std::size_t column)
{
    const AlignmentPoint& p = alignment.points()[point];
    const PointCurve& c = alignment.curves()[point];
    // The curve's own figures (columns 3 and 5 to 11) are empty without a curve.
    const bool curveColumn = column == 3 || (column >= 5 && column <= 11);
    if (curveColumn && !c.hasCurve())
        return std::monostate{};
    switch (column) {
    case 0: return std::to_string(point + 1);
    case 1: return formatStation(p.chainage);
    case 2: return p.elevation;
    case 3: return std::string(curveKindText(c.kind));
    case 4: return p.radius > 0 ? ReportCell(p.radius) : ReportCell(std::monostate{});
    case 5: return c.T;
    case 6: return c.E;
    case 7: return c.L;
    case 8: return formatStation(c.bvc);
    case 9: return c.bvcElevation;
    case 10: return formatStation(c.evc);
    case 11: return c.evcElevation;
    case 12: return optionalPercent(c.gradeIn);
    case 13: return optionalPercent(c.gradeOut);
    case 14: return optionalNumber(c.gradeLength);
    case 15: return optionalNumber(c.straightLength);
    default: return std::monostate{};
    }
}

ReportTable curveTableReport(const VerticalAlignment& alignment)
{
    ReportTable table;
    table.header = curveTableHeader();
    const std::size_t count = alignment.points().size();
    table.rows.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        std::vector<ReportCell> cells;
        cells.reserve(table.header.size());
        for (std::size_t column = 0; column < table.header.size(); ++column)
            cells.push_back(curveTableCell(alignment, k, column));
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
