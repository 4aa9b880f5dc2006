#include "calc/station_table.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "calc/station_text.h"

namespace talvenor {
namespace {

struct FeatureStation {
    double chainage = 0;
    std::uint8_t features = 0;
};

constexpr std::uint8_t kPointFeatures = kFeatureStart | kFeatureEnd | kFeatureGradeChangePoint;

// Two stations closer than this may print alike; only then are texts compared.
constexpr double kPrintResolution = 0.001;

bool sameStation(double a, double b)
{
    if (a == b)
        return true;
    return std::fabs(a - b) < kPrintResolution && formatStation(a) == formatStation(b);
}

// Every feature station of the alignment in order; stations that coincide (or
// print alike) are one, at a point's own chainage where one of them is a point.
std::vector<FeatureStation> featureStations(const VerticalAlignment& alignment)
{
    const auto& points = alignment.points();
    const auto& curves = alignment.curves();
    std::vector<FeatureStation> all;
    all.reserve(points.size() * 4);
    for (std::size_t k = 0; k < points.size(); ++k) {
        std::uint8_t own = kFeatureGradeChangePoint;
        if (k == 0)
            own = kFeatureStart;
        else if (k + 1 == points.size())
            own = kFeatureEnd;
        all.push_back({points[k].chainage, own});
        const PointCurve& c = curves[k];
        if (!c.hasCurve())
            continue;
        all.push_back({c.bvc, kFeatureCurveStart});
        all.push_back({c.evc, kFeatureCurveEnd});
        if (c.extremum)
            all.push_back({c.extremum->chainage,
                           c.extremum->high ? kFeatureHighPoint : kFeatureLowPoint});
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const FeatureStation& a, const FeatureStation& b) { return a.chainage < b.chainage; });

    std::vector<FeatureStation> merged;
    merged.reserve(all.size());
    for (const FeatureStation& f : all) {
        if (!merged.empty() && sameStation(merged.back().chainage, f.chainage)) {
            FeatureStation& m = merged.back();
            if ((f.features & kPointFeatures) && !(m.features & kPointFeatures))
                m.chainage = f.chainage;
            m.features |= f.features;
        } else {
            merged.push_back(f);
        }
    }
    return merged;
}


// The multiples of the interval in a table's range and its feature stations.
struct StationGrid {
    double interval = 0;
    std::int64_t first = 0;  // the multiples first * interval ... last * interval
    std::int64_t last = -1;
    std::vector<FeatureStation> features;

    std::int64_t multiples() const { return last >= first ? last - first + 1 : 0; }
};

// Nothing for options no table can be built with: from > to, a bound or
// interval that is not finite, an interval that is not positive, or
// multiples beyond the integers a double holds exactly.
std::optional<StationGrid> stationGrid(const VerticalAlignment& alignment, const StationTableOptions& options)
{
    const double from = options.from.value_or(alignment.startChainage());
    const double to = options.to.value_or(alignment.endChainage());
    const double interval = options.interval;
    if (!std::isfinite(from) || !std::isfinite(to) || !(from <= to) || !std::isfinite(interval)
        || !(interval > 0))
        return std::nullopt;

    // The multiples k * interval in [from, to], each formed as one product;
    // the quotients' rounding is off by one step at most.
    double firstQuotient = std::ceil(from / interval);
    if (firstQuotient * interval < from)
        ++firstQuotient;
    else if ((firstQuotient - 1) * interval >= from)
        --firstQuotient;
    double lastQuotient = std::floor(to / interval);
    if (lastQuotient * interval > to)
        --lastQuotient;
    else if ((lastQuotient + 1) * interval <= to)
        ++lastQuotient;
    constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
    if (!(std::fabs(firstQuotient) < kExactIntegers) || !(std::fabs(lastQuotient) < kExactIntegers))
        return std::nullopt;

    StationGrid grid;
    grid.interval = interval;
    grid.first = static_cast<std::int64_t>(firstQuotient);
    grid.last = static_cast<std::int64_t>(lastQuotient);
    grid.features = featureStations(alignment);
    std::erase_if(grid.features, [&](const FeatureStation& f) { return f.chainage < from || f.chainage > to; });
    return grid;
}

// Calls visit(chainage, features) for each row of the grid's table in order:
// the multiples and the feature stations merged, a multiple that is also a
// feature station once, at the feature's chainage.
template <typename Visit>
void forEachStation(const StationGrid& grid, Visit visit)
{
    const std::vector<FeatureStation>& features = grid.features;
    std::size_t f = 0;
    std::int64_t k = grid.first;
    while (k <= grid.last || f < features.size()) {
        if (k > grid.last) {
            visit(features[f].chainage, features[f].features);
            ++f;
            continue;
        }
        const double multiple = static_cast<double>(k) * grid.interval;
        if (f < features.size() && sameStation(multiple, features[f].chainage)) {
            visit(features[f].chainage, features[f].features);
            ++f;
            ++k;
        } else if (f < features.size() && features[f].chainage < multiple) {
            visit(features[f].chainage, features[f].features);
            ++f;
        } else {
            visit(multiple, std::uint8_t{0});
            ++k;
        }
    }
}

}  // namespace

std::optional<double> GroundLine::elevationAt(double chainage) const
{
    if (points_.empty() || !(chainage >= points_.front().chainage)
        || !(chainage <= points_.back().chainage))
        return std::nullopt;
    const auto after = std::upper_bound(
        points_.begin(), points_.end(), chainage,
        [](double c, const GroundPoint& p) { return c < p.chainage; });
    const GroundPoint& a = *(after - 1);
    if (a.chainage == chainage || after == points_.end())
        return a.elevation;
    const GroundPoint& b = *after;
    return a.elevation + (b.elevation - a.elevation) * (chainage - a.chainage) / (b.chainage - a.chainage);
}

std::string featureRemarks(std::uint8_t features)
{
    static constexpr std::array<const char*, 7> kNames = {
        "起点", "终点", "竖曲线起点", "变坡点", "竖曲线终点", "最高点", "最低点"};
    std::string text;
    for (std::size_t bit = 0; bit < kNames.size(); ++bit) {
        if (!(features & (1u << bit)))
            continue;
        if (!text.empty())
            text += "、";
        text += kNames[bit];
    }
    return text;
}

std::size_t stationTableRowCount(const VerticalAlignment& alignment, const StationTableOptions& options)
{
    const std::optional<StationGrid> grid = stationGrid(alignment, options);
    if (!grid)
        return 0;
    // Past the limit the multiples alone tell that the table is refused.
    if (grid->multiples() > static_cast<std::int64_t>(kMaxStationTableRows))
        return static_cast<std::size_t>(grid->multiples());
    std::size_t rows = 0;
    forEachStation(*grid, [&rows](double, std::uint8_t) { ++rows; });
    return rows;
}

std::vector<StationRow> buildStationTable(const VerticalAlignment& alignment,
                                          const StationTableOptions& options,
                                          const GroundLine* ground)
{
    const std::size_t count = stationTableRowCount(alignment, options);
    if (count == 0 || count > kMaxStationTableRows)
        return {};
    const std::optional<StationGrid> grid = stationGrid(alignment, options);

    std::vector<StationRow> rows;
    rows.reserve(count);
    AlignmentSweep sweep(alignment);
    forEachStation(*grid, [&](double chainage, std::uint8_t flags) {
        const CalcState s = sweep.evaluate(chainage);
        StationRow row;
        row.chainage = chainage;
        row.grade = s.i;
        row.tangentElevation = s.QXD;
        row.ordinate = s.EE;
        row.designElevation = s.jGc;
        if (ground)
            row.ground = ground->elevationAt(chainage);
        row.features = flags;
        rows.push_back(row);
    });
    return rows;
}

}  // namespace talvenor
