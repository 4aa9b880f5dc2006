#include "calc/report_tables.h"

namespace talvenor {
namespace {

ReportCell optionalFigure(const std::optional<Fixed3>& value)
{
    if (value)
        return *value;
    return std::monostate{};
}

// The station table's columns, whichever of them a table has.
enum StationColumn { Station, Metres, Continuous, Grade, TangentElevation, Ordinate, Design, Ground, Fill, Cut, Remarks };

std::vector<StationColumn> stationColumns(const StationTableLook& look)
{
    std::vector<StationColumn> columns{Station, Metres};
    if (look.continuousColumn)
        columns.push_back(Continuous);
    for (StationColumn c : {Grade, TangentElevation, Ordinate, Design})
        columns.push_back(c);
    if (look.withGround)
        for (StationColumn c : {Ground, Fill, Cut})
            columns.push_back(c);
    columns.push_back(Remarks);
    return columns;
}

const char* columnName(StationColumn column)
{
    static const char* const names[] = {"桩号", "里程(m)", "连续里程(m)", "纵坡(%)", "切线高程", "竖距",
                                        "设计高程", "地面高程", "填高", "挖深", "备注"};
    return names[column];
}

ReportCell stationCell(const StationFigures& f, const StationRow& row, StationColumn column, const Stationing& stationing)
{
    // A chain break's row gives the break as designers write it; the break
    // is the one at this place along the line.
    const bool isBreak = row.features & kFeatureChainBreak;
    const std::size_t breakIndex = isBreak ? stationing.segmentOf(f.chainage) : 0;
    switch (column) {
    case Station: return isBreak ? stationing.breakText(breakIndex) : stationing.text(f.chainage);
    case Metres: return stationing.label(f.chainage).value;
    case Continuous: return f.chainage;
    case Grade: return f.gradePercent;
    case TangentElevation: return f.tangentElevation;
    case Ordinate: return f.ordinate;
    case Design: return f.designElevation;
    case Ground: return optionalFigure(f.ground);
    case Fill: return optionalFigure(f.fillHeight);
    case Cut: return optionalFigure(f.cutDepth);
    case Remarks: {
        std::string remarks = featureRemarks(row.features);
        if (isBreak)
            remarks += (remarks.empty() ? "" : "、") + stationing.breakRemark(breakIndex);
        return remarks.empty() ? ReportCell(std::monostate{}) : ReportCell(remarks);
    }
    }
    return std::monostate{};
}

ReportCell curveCell(const VerticalAlignment& alignment, const CurveFigures& f, std::size_t point, std::size_t column,
                     const Stationing& stationing)
{
    const AlignmentPoint& p = alignment.points()[point];
    const PointCurve& c = alignment.curves()[point];
    // The curve's own figures (columns 5 to 11) are empty without a curve.
    const bool curveColumn = column >= 5 && column <= 11;
    if (curveColumn && !c.hasCurve())
        return std::monostate{};
    switch (column) {
    case 0: return std::to_string(point + 1);
    case 1: return stationing.text(p.chainage);
    case 2: return roundedDecimal(p.elevation);
    case 3: return std::string(pointKindText(alignment, point));
    case 4: return p.radius > 0 ? ReportCell(roundedDecimal(p.radius)) : ReportCell(std::monostate{});
    case 5: return f.tangentLength;
    case 6: return f.externalDistance;
    case 7: return f.curveLength;
    case 8: return stationing.text(f.curveStart);
    case 9: return f.curveStartElevation;
    case 10: return stationing.text(f.curveEnd);
    case 11: return f.curveEndElevation;
    case 12: return optionalFigure(f.gradeInPercent);
    case 13: return optionalFigure(f.gradeOutPercent);
    case 14: return optionalFigure(f.gradeLength);
    case 15: return optionalFigure(f.straightLength);
    default: return std::monostate{};
    }
}

}  // namespace

std::vector<std::string> stationTableHeader(const StationTableLook& look)
{
    std::vector<std::string> header;
    for (StationColumn column : stationColumns(look))
        header.emplace_back(columnName(column));
    return header;
}

namespace {

template <class Rows>
ReportRows stationRowsOf(const ProfileFigures& figures, const Rows& rows, StationTableLook look)
{
    look.withGround = figures.hasGround();
    ReportRows table;
    table.header = stationTableHeader(look);
    table.count = rows.size();
    table.fill = [&figures, &rows, columns = stationColumns(look), look](std::size_t r, std::vector<ReportCell>& cells) {
        cells.clear();
        const StationRow& row = rows[r];
        const StationFigures f = figures.station(row);
        for (const StationColumn column : columns)
            cells.push_back(stationCell(f, row, column, *look.stationing));
    };
    return table;
}

template <class Rows>
ReportTable stationReportOf(const ProfileFigures& figures, const Rows& rows, const StationTableLook& look)
{
    const ReportRows source = stationRowsOf(figures, rows, look);
    ReportTable table;
    table.header = source.header;
    table.rows.resize(source.count);
    for (std::size_t r = 0; r < source.count; ++r)
        source.fill(r, table.rows[r]);
    return table;
}

}  // namespace

ReportRows stationTableRows(const ProfileFigures& figures, const std::vector<StationRow>& rows,
                            const StationTableLook& look)
{
    return stationRowsOf(figures, rows, look);
}

ReportRows stationTableRows(const ProfileFigures& figures, const ChunkedRows<StationRow>& rows,
                            const StationTableLook& look)
{
    return stationRowsOf(figures, rows, look);
}

ReportTable stationTableReport(const ProfileFigures& figures, const std::vector<StationRow>& rows,
                               const StationTableLook& look)
{
    return stationReportOf(figures, rows, look);
}

ReportTable stationTableReport(const ProfileFigures& figures, const ChunkedRows<StationRow>& rows,
                               const StationTableLook& look)
{
    return stationReportOf(figures, rows, look);
}

ReportTable stationTableReport(const VerticalAlignment& alignment, const std::vector<StationRow>& rows,
                               const GroundLine* ground, const StationTableLook& look)
{
    return stationTableReport(ProfileFigures(alignment, ground), rows, look);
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

const char* pointKindText(const VerticalAlignment& alignment, std::size_t point)
{
    if (point == 0)
        return "起点";
    if (point + 1 == alignment.points().size())
        return "终点";
    const PointCurve& curve = alignment.curves()[point];
    return curve.hasCurve() ? curveKindText(curve.kind) : "无竖曲线";
}

const std::vector<std::string>& curveTableHeader()
{
    static const std::vector<std::string> header{
        "序号",     "桩号",     "高程",     "类型",     "半径R",       "切线长T",     "外距E", "曲线长L",
        "起点桩号", "起点高程", "终点桩号", "终点高程", "坡度(入)(%)", "坡度(出)(%)", "坡长",  "直坡段长"};
    return header;
}

ReportCell curveTableCell(const ProfileFigures& figures, std::size_t point, std::size_t column,
                          const Stationing& stationing)
{
    return curveCell(figures.alignment(), figures.curve(point), point, column, stationing);
}

ReportTable curveTableReport(const VerticalAlignment& alignment, const Stationing& stationing)
{
    const ProfileFigures figures(alignment);
    ReportTable table;
    table.header = curveTableHeader();
    const std::size_t count = alignment.points().size();
    table.rows.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const CurveFigures f = figures.curve(k);
        std::vector<ReportCell> cells;
        cells.reserve(table.header.size());
        for (std::size_t column = 0; column < table.header.size(); ++column)
            cells.push_back(curveCell(alignment, f, k, column, stationing));
        table.rows.push_back(std::move(cells));
    }
    return table;
}

ReportRows reportRows(const ReportTable& table)
{
    ReportRows rows;
    rows.header = table.header;
    rows.count = table.rows.size();
    rows.fill = [&table](std::size_t r, std::vector<ReportCell>& cells) { cells = table.rows[r]; };
    return rows;
}

std::string cellText(const ReportCell& cell)
{
    if (const auto* figure = std::get_if<Fixed3>(&cell))
        return figure->text();
    if (const auto* text = std::get_if<std::string>(&cell))
        return *text;
    return {};
}

}  // namespace talvenor
