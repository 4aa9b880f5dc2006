#include "calc/sheet/sheet_source.h"

#include <algorithm>
#include <limits>

#include "calc/vertical_alignment.h"

namespace talvenor {
namespace {

double featureEnd(const RouteFeature& f) { return std::max(f.station, f.endStation.value_or(f.station)); }

std::vector<BandRow> bandRows(const VerticalAlignment& alignment, double from, double to, double interval,
                              const Stationing& stationing)
{
    StationTableOptions options;
    options.from = from;
    options.to = to;
    options.interval = interval;
    std::vector<BandRow> rows;
    for (const StationRow& row : buildStationTable(alignment, options, nullptr, stationing))
        rows.push_back({row.chainage, row.origin, row.features});
    return rows;
}

}  // namespace

IndexedSheetSource::IndexedSheetSource(const SheetSource& source)
    : source_(source), ground_(source.ground && !source.ground->empty() ? source.ground : nullptr)
{
    if (!source.alignment)
        return;
    const VerticalAlignment& alignment = *source.alignment;
    elevations_ = std::make_unique<ElevationRanges>(alignment, ground_);
    figures_ = std::make_unique<ProfileFigures>(alignment, ground_);
    if (source.features) {
        for (const RouteFeature& f : *source.features)
            features_.push_back(&f);
        std::stable_sort(features_.begin(), features_.end(),
                         [](const RouteFeature* a, const RouteFeature* b) { return a->station < b->station; });
        double reach = -std::numeric_limits<double>::infinity();
        for (const RouteFeature* f : features_)
            featureReach_.push_back(reach = std::max(reach, featureEnd(*f)));
    }
    // The whole job's table once; an interval that makes too many rows for
    // one table leaves each sheet to build its own.
    rows_ = bandRows(alignment, alignment.startChainage(), alignment.endChainage(), source.stationInterval, stationing());
    wholeTable_ = !rows_.empty();
}

IndexedSheetSource::~IndexedSheetSource() = default;

std::pair<std::size_t, std::size_t> IndexedSheetSource::pointsAround(double from, double to) const
{
    const auto& points = alignment().points();
    auto byChainage = [](const AlignmentPoint& p, double c) { return p.chainage < c; };
    // Curves do not overlap (but by rounding), so a curve reaching `from`
    // belongs to the first point at or after it or to the one before; one
    // reaching `to` to the first point after it at most.
    const std::size_t first = std::size_t(std::lower_bound(points.begin(), points.end(), from, byChainage) - points.begin());
    const std::size_t last = std::size_t(
        std::upper_bound(points.begin(), points.end(), to, [](double c, const AlignmentPoint& p) { return c < p.chainage; })
        - points.begin());
    return {first >= 2 ? first - 2 : 0, std::min(points.size(), last + 2)};
}

std::vector<const RouteFeature*> IndexedSheetSource::featuresIn(double from, double to) const
{
    std::vector<const RouteFeature*> found;
    // The first feature from which on some feature reaches `from`.
    const auto start = std::lower_bound(featureReach_.begin(), featureReach_.end(), from);
    for (std::size_t k = std::size_t(start - featureReach_.begin()); k < features_.size(); ++k) {
        const RouteFeature& f = *features_[k];
        if (f.station > to)
            break;
        if (featureEnd(f) >= from)
            found.push_back(&f);
    }
    return found;
}

std::vector<BandRow> IndexedSheetSource::rowsIn(double from, double to) const
{
    if (!wholeTable_)
        return bandRows(alignment(), from, to, source_.stationInterval, stationing());
    // A row's chainage is the double nearest to its station, and a sheet
    // ends at a round station or at the alignment's end: the doubles
    // compare as the stations do.
    const auto first = std::lower_bound(rows_.begin(), rows_.end(), from,
                                        [](const BandRow& r, double c) { return r.chainage < c; });
    const auto last = std::upper_bound(first, rows_.end(), to,
                                       [](double c, const BandRow& r) { return c < r.chainage; });
    return {first, last};
}

}  // namespace talvenor
