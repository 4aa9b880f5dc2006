#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "calc/chunked_rows.h"
#include "calc/exact_figures.h"
#include "calc/station_table.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// A table as it is shown, printed and exported: header names and cells that
// are empty, a figure (shown with three decimals) or a text.
using ReportCell = std::variant<std::monostate, Fixed3, std::string>;

struct ReportTable {
    std::vector<std::string> header;
    std::vector<std::vector<ReportCell>> rows;
};

// A table given row by row, for a writer that keeps no whole table in
// memory: the header, the number of rows, and what fills a row's cells
// (the vector is cleared first, so that one vector serves every row).
struct ReportRows {
    std::vector<std::string> header;
    std::size_t count = 0;
    std::function<void(std::size_t row, std::vector<ReportCell>& cells)> fill;
};
// The rows of a table, which must outlive them.
ReportRows reportRows(const ReportTable& table);

// How a station table is laid out: stations labelled by the chain breaks
// (a break's own row as 断前=断后 with its kind and length in 备注), with a
// column of the continuous distance beside the labelled 里程 when asked, and
// the ground's columns where there is a ground line.
struct StationTableLook {
    const Stationing* stationing = &kNoStationing;
    bool continuousColumn = false;
    bool withGround = false;  // set from the figures where they are given
    static inline const Stationing kNoStationing{};
};

// 逐桩设计高程表: 桩号, 里程(m), [连续里程(m)], 纵坡(%), 切线高程, 竖距, 设计高程,
// then 地面高程, 填高 and 挖深 with a ground line, then 备注. 纵坡 is the slope
// of the design line; 填高 and 挖深 are never negative, the one that does not
// apply empty.
std::vector<std::string> stationTableHeader(const StationTableLook& look);
// The whole table row by row (figures and rows must outlive it), for a view
// that formats only the rows it shows, and made.
ReportRows stationTableRows(const ProfileFigures& figures, const std::vector<StationRow>& rows,
                            const StationTableLook& look = {});
ReportRows stationTableRows(const ProfileFigures& figures, const ChunkedRows<StationRow>& rows,
                            const StationTableLook& look = {});
ReportTable stationTableReport(const ProfileFigures& figures, const std::vector<StationRow>& rows,
                               const StationTableLook& look = {});
ReportTable stationTableReport(const ProfileFigures& figures, const ChunkedRows<StationRow>& rows,
                               const StationTableLook& look = {});
ReportTable stationTableReport(const VerticalAlignment& alignment, const std::vector<StationRow>& rows,
                               const GroundLine* ground, const StationTableLook& look = {});

// 纵坡、竖曲线表: one row per point: 序号, 桩号, 高程, 类型, 半径R, 切线长T,
// 外距E, 曲线长L, 起点桩号, 起点高程, 终点桩号, 终点高程, 坡度(入)(%), 坡度(出)(%),
// 坡长, 直坡段长. E is positive; 类型 is pointKindText (which way the curve
// bends, or the start, the end or no curve).
ReportTable curveTableReport(const VerticalAlignment& alignment, const Stationing& stationing = Stationing{});
// The curve table's header, and one of its cells (point `point`, column
// `column` of the header), for a view that formats only the cells it shows.
const std::vector<std::string>& curveTableHeader();
ReportCell curveTableCell(const ProfileFigures& figures, std::size_t point, std::size_t column,
                          const Stationing& stationing = Stationing{});

// The word for a curve's kind wherever a whole profile is shown: 凸形 for a
// crest, 凹形 for a sag, "" for no curve.
const char* curveKindText(CurveKind kind);

// A point's kind in the curve table and the points table: 起点, 终点, the
// kind of its curve, or 无竖曲线.
const char* pointKindText(const VerticalAlignment& alignment, std::size_t point);

// A cell as text: a figure's text, a text as it is, empty as "".
std::string cellText(const ReportCell& cell);

}  // namespace talvenor
