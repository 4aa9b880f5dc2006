#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/plan/horizontal_alignment.h"
#include "calc/report_tables.h"

namespace talvenor {

// 直线、曲线及转角表: one row per point (QD, each JD, ZD): 交点号, 交点桩号, X, Y,
// 转角（左）, 转角（右）, the curve's elements 半径R, 缓和曲线Ls1, 缓和曲线Ls2,
// 参数A1, 参数A2, 切线长T1, 切线长T2, 曲线长L, 外距E, 校正值J (T1 + T2 − L),
// the main points' stations ZH（ZY）, HY, QZ, YH, HZ（YZ） (HY empty where
// Ls1 is 0, YH where Ls2 is 0), then 直线长度, 交点间距 and 方位角 of the leg
// after the point (empty on ZD's row). A point without a curve leaves the
// curve's cells empty. Figures in Fixed3, stations in K notation, angles in
// degrees, minutes and seconds (calc/angle_text.h).
const std::vector<std::string>& planCurveTableHeader();
ReportTable planCurveTableReport(const HorizontalAlignment& alignment);

// A station the coordinate table has a row for besides the multiples of
// its interval and the main points: a structure, a cross section, a chain
// break, named in the remarks.
struct ExtraStation {
    double station = 0;  // continuous distance, m
    std::string name;    // UTF-8
};

struct CoordinateTableOptions {
    std::optional<double> from;  // default: the route's start
    std::optional<double> to;    // default: its end
    double interval = 20;        // m, positive
    std::vector<ExtraStation> extra;  // any order; those outside the range are left out
};

// One row of the 逐桩坐标表.
struct CoordinateRow {
    double station = 0;
    PlanPoint point;
    // What the station is besides a multiple of the interval: its main points
    // ("JD3 ZH", "JD3 HZ、JD4 ZH", "起点") and extra stations' names, joined
    // by "、"; empty for a multiple.
    std::string remark;
};

// The rows from `from` to `to`: every multiple of the interval (k times the
// decimal the interval stands for, as the profile's station table) and
// every main point and extra station in that range, in order; stations that
// print alike are one row, at a main point's or extra station's own station.
// Needs from <= to and a positive finite interval; gives no rows otherwise,
// or beyond kMaxStationTableRows rows.
std::vector<CoordinateRow> buildCoordinateTable(const HorizontalAlignment& alignment,
                                                const CoordinateTableOptions& options);
// How many rows that is (multiples alone where they pass the limit).
std::size_t coordinateTableRowCount(const HorizontalAlignment& alignment, const CoordinateTableOptions& options);

// 逐桩坐标表: 桩号, X, Y, 方位角, 备注, row by row (the rows must outlive it,
// for a view or writer that formats a row at a time) and made.
const std::vector<std::string>& coordinateTableHeader();
ReportRows coordinateTableRows(const std::vector<CoordinateRow>& rows);
ReportTable coordinateTableReport(const std::vector<CoordinateRow>& rows);

}  // namespace talvenor
