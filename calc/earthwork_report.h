#pragma once

#include "calc/earthwork.h"
#include "calc/report_tables.h"

namespace talvenor {

// 土方估算表: 桩号, 填高, 挖深, 填方面积, 挖方面积, 填方数量, 挖方数量, one row
// per station of the estimate (填高 and 填方面积 on or above the ground, 挖深
// and 挖方面积 on or below it, nothing where there is no ground; the volumes
// from the previous station); then 合计 (the volume totals, "不含无地面线区段"
// where stretches lack ground), 填方−挖方 (the balance, under 填方数量), the
// stretches without ground where there are any, and the note that this is an
// estimate. Made row by row, for a writer that keeps no whole table.
ReportRows earthworkTableRows(const EarthworkEstimate& estimate);
ReportTable earthworkTableReport(const EarthworkEstimate& estimate);

// The table's header, one cell of a station's row (column `column` of the
// header), and the cells of the rows under them (row 0: 合计, row 1:
// 填方−挖方), for a view that formats only the cells it shows.
const std::vector<std::string>& earthworkTableHeader();
ReportCell earthworkTableCell(const EarthworkRow& row, std::size_t column);
inline constexpr std::size_t kEarthworkTotalRows = 2;
ReportCell earthworkTotalCell(const EarthworkEstimate& estimate, std::size_t row, std::size_t column);

// The stretches without ground, for a note: "K0+000.000 至 K0+120.000、…，
// 共 170.000 m"; empty when there are none.
std::string earthworkGapsText(const std::vector<EarthworkGap>& gaps);

}  // namespace talvenor
