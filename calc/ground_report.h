#pragma once

#include <functional>
#include <string>

#include "calc/report_tables.h"
#include "calc/station_table.h"

namespace talvenor {

// The ground line as a table (地面线): 桩号 and 地面高程, a row a point, and
// where the line has a gap a row with the station halfway along the gap and
// 地面高程 empty, which readGroundCsv (files/alignment_csv.h) reads back as
// that gap. Stations print with three decimals; a point that prints as the
// same station as the row before is left out (the end of a run of ground
// takes the place of the row before it instead), and so is a gap too short
// to hold a station of its own. `stationText` writes a station (by default
// formatStation of the continuous distance, which the reader reads).
ReportTable groundLineReport(const GroundLine& ground, const std::function<std::string(double)>& stationText = {});

// What the tables say about the ground line's gaps within [from, to] (the
// profile's or the table's stretch): where the ground line breaks off and
// that 地面高程 is empty there (UTF-8 Chinese, up to three stretches named and
// how many more), or empty without gaps there.
std::string groundGapsNote(const GroundLine& ground, double from, double to,
                           const std::function<std::string(double)>& stationText = {});

}  // namespace talvenor
