#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "calc/elevation_range.h"
#include "calc/exact_figures.h"
#include "calc/job.h"

namespace talvenor {

// What a sheet set is drawn from. The pointers stay valid while it is used.
struct SheetSource {
    const VerticalAlignment* alignment = nullptr;
    const GroundLine* ground = nullptr;       // none or empty: no ground line
    const RouteFeatures* features = nullptr;  // none: no features
    double stationInterval = 20;              // m, the stations written in the bands
    const Stationing* stationing = nullptr;   // the chain breaks; none: stations are distances
};

// A station written in the bands: the station table's rows (the interval's
// multiples and the alignment's feature stations).
struct BandRow {
    double chainage = 0;
    StationOrigin origin;   // what the station exactly is
    std::uint8_t features = 0;  // the alignment's feature flags, 0 for a multiple
};

// A set's source with what finds each sheet's part of it by search: the
// elevation ranges for the datums, the points and features in order, the
// station table worked out once for the whole job, and the exact figures
// shared by every sheet. Built once per set, so that a sheet costs what it
// shows, not a walk over the whole job.
class IndexedSheetSource {
public:
    explicit IndexedSheetSource(const SheetSource& source);
    ~IndexedSheetSource();
    IndexedSheetSource(const IndexedSheetSource&) = delete;
    IndexedSheetSource& operator=(const IndexedSheetSource&) = delete;

    const SheetSource& source() const { return source_; }
    const Stationing& stationing() const { return source_.stationing ? *source_.stationing : noBreaks_; }
    const VerticalAlignment& alignment() const { return *source_.alignment; }
    // The ground line, or none where there is none or it is empty.
    const GroundLine* ground() const { return ground_; }
    const ElevationRanges& elevations() const { return *elevations_; }
    // Worked out once and kept: the figures of every sheet.
    const ProfileFigures& figures() const { return *figures_; }

    // The alignment's points whose curve (or the point itself, without one)
    // may reach into [from, to], as indexes [first, last); a point or two
    // more on either side, for the caller to check.
    std::pair<std::size_t, std::size_t> pointsAround(double from, double to) const;
    // The features that reach into [from, to], in order of station.
    std::vector<const RouteFeature*> featuresIn(double from, double to) const;
    // The station table's rows in [from, to] in order.
    std::vector<BandRow> rowsIn(double from, double to) const;

private:
    SheetSource source_;
    const GroundLine* ground_ = nullptr;
    std::unique_ptr<ElevationRanges> elevations_;
    std::unique_ptr<ProfileFigures> figures_;
    std::vector<const RouteFeature*> features_;  // by station
    std::vector<double> featureReach_;           // the farthest end of the features up to each
    std::vector<BandRow> rows_;                  // the whole table, or none where it is refused
    bool wholeTable_ = false;
    Stationing noBreaks_;
};

}  // namespace talvenor
