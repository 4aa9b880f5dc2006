#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/chain_breaks.h"
#include "calc/limits.h"
#include "calc/shared_vector.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// A ground line: (chainage, elevation) pairs with strictly increasing
// chainages; elevations between them are linear, outside them there are
// none. It may have gaps: stretches between two of its points without
// ground (beyond a terrain's edge, in a DEM's cells without a value), where
// it gives no elevation either; the points at a gap's ends have ground.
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
    // With gaps: `gapsAfter` holds, in increasing order, each index i for
    // which there is no ground between point i and point i + 1 (i + 1 less
    // than the number of points); others are dropped.
    GroundLine(std::vector<GroundPoint> points, std::vector<std::size_t> gapsAfter);
    const std::vector<GroundPoint>& points() const { return points_; }
    const std::vector<std::size_t>& gapsAfter() const { return gapsAfter_; }
    bool empty() const { return points_.empty(); }
    bool hasGaps() const { return !gapsAfter_.empty(); }
    // Whether there is no ground between point i and point i + 1.
    bool gapAfter(std::size_t i) const;
    // None outside the points and strictly inside a gap.
    std::optional<double> elevationAt(double chainage) const;
    // Whether there is ground all the way from `a` to `b` (a <= b).
    bool continuousBetween(double a, double b) const;
    // The runs of ground between the gaps: [first, last] point indices.
    struct Run {
        std::size_t first = 0;
        std::size_t last = 0;
    };
    std::vector<Run> runs() const;
    // The stretches without ground between the first point and the last:
    // (from, to) chainages of each gap's end points.
    std::vector<std::pair<double, double>> gaps() const;
    // Copies share their points; whether two are the very same line.
    bool sameAs(const GroundLine& other) const
    {
        return points_.sameAs(other.points_) && gapsAfter_.sameAs(other.gapsAfter_);
    }
    friend bool operator==(const GroundLine& a, const GroundLine& b)
    {
        return a.points_ == b.points_ && a.gapsAfter_ == b.gapsAfter_;
    }

private:
    SharedVector<GroundPoint> points_;
    SharedVector<std::size_t> gapsAfter_;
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
    kFeatureChainBreak = 1 << 7,        // 断链: a row of its own, as the stationing labels it
};

// The remarks text of a set of features, in the order of the enum, joined
// by "、"; empty for none.
std::string featureRemarks(std::uint8_t features);

// What a station exactly is, so that its figures can be worked out from the
// typed values: the decimal its own double stands for (a point's chainage, a
// station typed), a decimal given by its digits (a multiple of the interval is
// k times the decimal the interval was typed as), or the curve start, curve
// end, or high or low point of a point's curve, which are rational but seldom
// decimal.
struct StationOrigin {
    enum class Kind : std::uint8_t { Chainage, Decimal, CurveStart, CurveEnd, Extremum };
    Kind kind = Kind::Chainage;
    std::int16_t exponent = 0;  // Decimal: mantissa × 10^exponent
    std::uint32_t point = 0;    // the others: the point the curve belongs to
    std::int64_t mantissa = 0;
    friend bool operator==(const StationOrigin&, const StationOrigin&) = default;
};

// The digits of the decimal a double stands for (its shortest round-trip
// decimal), and those of a station that is a figure (thousandths of a
// metre); both without trailing zeros in the mantissa.
StationOrigin decimalOrigin(double chainage);
StationOrigin decimalOrigin(Fixed3 station);
// Whether two decimal stations are the same number.
bool sameDecimal(StationOrigin a, StationOrigin b);
// A decimal station rounded to a figure, in integer arithmetic.
Fixed3 roundedDecimal(const StationOrigin& decimal);

struct StationTableOptions {
    std::optional<double> from;  // default: the alignment's start
    std::optional<double> to;    // default: its end
    double interval = 20;        // m, positive
};

struct StationRow {
    double chainage = 0;          // the double nearest to the station
    double grade = 0;             // fraction: the slope of the design line there (designGrade)
    double tangentElevation = 0;  // 切线高程 (the solver's QXD)
    double ordinate = 0;          // 竖距, signed as the solver's EE
    double designElevation = 0;   // 设计高程 (the solver's jGc)
    std::optional<double> ground; // 地面高程 where a ground line covers the station
    std::uint8_t features = 0;
    StationOrigin origin;         // what the station exactly is
};

// How many rows buildStationTable gives for these options: the multiples of
// the interval and the feature stations in range, none twice. 0 for options
// it cannot build with. Beyond kMaxStationTableRows the count may be the
// multiples' alone.
std::size_t stationTableRowCount(const VerticalAlignment& alignment, const StationTableOptions& options,
                                 const Stationing& stationing = Stationing{});

// Why no table is built with these options, or empty when one is (UTF-8
// Chinese): an interval its rule refuses (stationIntervalRule), a range that
// runs backwards or lies wholly outside the profile, a range with no station
// in it, or a table beyond kMaxStationTableRows rows. The one rule of the
// command line, the project file and the window: a table is never empty.
std::string stationTableProblem(const VerticalAlignment& alignment, const StationTableOptions& options,
                                const Stationing& stationing = Stationing{});

// The stations from `from` to `to`: every multiple of the interval in that
// range and every feature station in it, in order, none twice (a multiple or
// feature station that prints as another feature station is one row with both
// remarks). A multiple is k times the decimal the interval stands for, and the
// range is that of the decimals `from` and `to` stand for, compared exactly.
// Needs from <= to and a positive finite interval, and at most
// kMaxStationTableRows rows; otherwise gives no rows.
std::vector<StationRow> buildStationTable(const VerticalAlignment& alignment,
                                          const StationTableOptions& options,
                                          const GroundLine* ground = nullptr,
                                          const Stationing& stationing = Stationing{});

}  // namespace talvenor
