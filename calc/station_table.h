#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calc/vertical_alignment.h"

namespace talvenor {

// A ground line: (chainage, elevation) pairs with strictly increasing
// chainages; elevations between them are linear, outside them there are none.
struct GroundPoint {
    double chainage = 0;
    double elevation = 0;
    friend bool operator==(const GroundPoint&, const GroundPoint&) = default;
};

class GroundLine {
public:
    GroundLine() = default;
    // Points must have strictly increasing chainages (the readers check this).
    explicit GroundLine(std::vector<GroundPoint> points) : points_(std::move(points)) {}
    const std::vector<GroundPoint>& points() const { return points_; }
    bool empty() const { return points_.empty(); }
    std::optional<double> elevationAt(double chainage) const;

private:
    std::vector<GroundPoint> points_;
};

// Feature stations, as flags: a station can be several at once (the EVC of
// one curve touching the BVC of the next).
enum StationFeature : std::uint8_t {
    kFeatureStart = 1 << 0,             // 起点
    kFeatureEnd = 1 << 1,               // 终点
    kFeatureCurveStart = 1 << 2,        // 竖曲线起点
    kFeatureGradeChangePoint = 1 << 3,  // 变坡点
    kFeatureCurveEnd = 1 << 4,          // 竖曲线终点
    kFeatureHighPoint = 1 << 5,         // 最高点
    kFeatureLowPoint = 1 << 6,          // 最低点
};

// The remarks text of a set of features, in the order of the enum, joined
// by "、"; empty for none.
std::string featureRemarks(std::uint8_t features);

struct StationTableOptions {
    std::optional<double> from;  // default: the alignment's start
    std::optional<double> to;    // default: its end
    double interval = 20;        // m, positive
};

struct StationRow {
    double chainage = 0;
    double grade = 0;             // fraction: the grade that applies there (the solver's i)
    double tangentElevation = 0;  // 切线高程 (the solver's QXD)
    double ordinate = 0;          // 竖距, signed as the solver's EE
    double designElevation = 0;   // 设计高程 (the solver's jGc)
    std::optional<double> ground; // 地面高程 where a ground line covers the station
    std::uint8_t features = 0;
};

// The most rows a station table has, multiples and feature stations alike;
// the engine, the window and the command-line tool refuse a longer one.
// Why this many: the command-line tool must stay under 1 GB on any input,
// and a row costs it some 520 bytes at the peak (the row, its report cells
// and its CSV text), some 520 MB at the limit; and 1,000 km at 1 m is more
// than any one road's profile asks for.
inline constexpr std::size_t kMaxStationTableRows = 1'000'000;

// How many rows buildStationTable gives for these options: the multiples of
// the interval and the feature stations in range, none twice. 0 for options
// it cannot build with. Beyond kMaxStationTableRows the count may be the
// multiples' alone.
std::size_t stationTableRowCount(const VerticalAlignment& alignment, const StationTableOptions& options);

// The stations from `from` to `to`: every multiple of the interval in that
// range and every feature station in it, in order, none twice (a multiple that
// is also a feature station is one row with its remark). Needs from <= to and a
// positive finite interval, and at most kMaxStationTableRows rows; otherwise
// gives no rows.
std::vector<StationRow> buildStationTable(const VerticalAlignment& alignment,
                                          const StationTableOptions& options,
                                          const GroundLine* ground = nullptr);

}  // namespace talvenor
