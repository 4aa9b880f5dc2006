#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/chain_breaks.h"
#include "calc/limits.h"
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
// Stations are printed through the stationing (the chain breaks' labels).
const std::vector<std::string>& planCurveTableHeader();
ReportTable planCurveTableReport(const HorizontalAlignment& alignment, const Stationing& stationing = {});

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
    // The labels of the stations: every station is printed as it labels it,
    // the multiples are those of the labelled stations (restarting after each
    // chain break at its ahead station), and each break in the range has a
    // row of its own (K3+456.780=K3+500.000 短链 43.220 m in the remarks).
    Stationing stationing{};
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

// The rows of the 逐桩坐标表 from `from` to `to`: every multiple of the
// interval (k times the decimal the interval stands for, as the profile's
// station table) and every main point and extra station in that range, in
// order; stations that print alike are one row, at a main point's or extra
// station's own station. Its stations are fixed when it is made, at a cost
// of the main points and extra stations (not of the rows); a row's
// coordinates are worked out when it is read, so that a long table costs
// what is shown of it. Keeps the alignment.
class CoordinateTable {
public:
    CoordinateTable() = default;
    // No rows unless from <= to and the interval is positive and finite, nor
    // beyond kMaxStationTableRows rows.
    CoordinateTable(std::shared_ptr<const HorizontalAlignment> alignment, CoordinateTableOptions options);

    std::size_t size() const { return refused() ? 0 : count_; }
    bool empty() const { return size() == 0; }
    // How many rows the options ask for (multiples alone where they pass the
    // limit); 0 for options it cannot build with.
    std::size_t rowsAsked() const { return count_; }
    bool refused() const { return count_ > kMaxStationTableRows; }

    double station(std::size_t row) const;
    // The row's remark: empty for a multiple.
    const std::string& remark(std::size_t row) const;
    CoordinateRow row(std::size_t k) const;
    // Rows [first, last) in order, in amortised constant time a row.
    std::vector<CoordinateRow> rows(std::size_t first, std::size_t last) const;
    const Stationing& stationing() const { return stationing_; }
    const HorizontalAlignment* alignment() const { return alignment_.get(); }

    struct Feature;
    struct Segment;
    struct Segments;

private:
    struct Place {
        const Segment* segment = nullptr;
        const Feature* feature = nullptr;  // none: the multiple `multiple` of the segment
        std::int64_t multiple = 0;
    };
    Place place(std::size_t row) const;

    std::shared_ptr<const HorizontalAlignment> alignment_;
    Stationing stationing_;
    std::shared_ptr<const Segments> segments_;  // copies share them
    std::size_t count_ = 0;
};

// The rows from `from` to `to` of the CoordinateTable; none where it has none.
std::vector<CoordinateRow> buildCoordinateTable(const HorizontalAlignment& alignment,
                                                const CoordinateTableOptions& options);
// How many rows that is (multiples alone where they pass the limit).
std::size_t coordinateTableRowCount(const HorizontalAlignment& alignment, const CoordinateTableOptions& options);

// 逐桩坐标表: 桩号, X, Y, 方位角, 备注, row by row (the rows must outlive it,
// for a view or writer that formats a row at a time) and made. Stations are
// printed through the stationing.
const std::vector<std::string>& coordinateTableHeader();
ReportRows coordinateTableRows(const std::vector<CoordinateRow>& rows, const Stationing& stationing = {});
ReportRows coordinateTableRows(const CoordinateTable& table);
ReportTable coordinateTableReport(const std::vector<CoordinateRow>& rows, const Stationing& stationing = {});
ReportTable coordinateTableReport(const CoordinateTable& table);

}  // namespace talvenor
