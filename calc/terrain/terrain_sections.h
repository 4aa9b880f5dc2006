#pragma once

#include <optional>
#include <stop_token>
#include <vector>

#include "calc/plan/centreline.h"
#include "calc/station_table.h"
#include "calc/terrain/terrain_model.h"

namespace talvenor {

// What the ground line along a centreline is taken at: every multiple of
// the interval and every extra station within the stretch, the stretch's
// two ends, and every place where the centreline crosses an edge of the
// terrain's surface. Stations are the continuous distance along the
// centreline (the engine's face of a station); multiples are of that
// distance from 0.
struct TerrainGroundOptions {
    double interval = 20;              // m; 0 for no multiples
    std::vector<double> extraStations; // those outside the stretch are passed over
    std::optional<double> from;        // the stretch: by default the whole centreline
    std::optional<double> to;
};

// A stretch of the centreline without ground, and why.
struct GroundGap {
    double from = 0;
    double to = 0;
    NoGround reason = NoGround::Outside;
    friend bool operator==(const GroundGap&, const GroundGap&) = default;
};

// The terrain's section along the centreline: runs of ground with gaps
// between them where the centreline leaves the terrain (never a height of
// 0 there). Between two points of a run the terrain is linear along the
// centreline, up to the curvature of the centreline itself and, on a DEM,
// the bilinear surface within a cell.
struct TerrainGroundLine {
    std::vector<GroundLine> pieces;
    std::vector<GroundGap> gaps;
    // The ground at a station; none in a gap or beyond the stretch taken.
    std::optional<double> elevationAt(double station) const;
};

// The section of the terrain along the stretch: crossings are found on
// chords of the centreline that stay within 0.5 mm of it, then moved onto
// the centreline itself (where it crosses the edge's line), so their
// stations are right to well within 1 mm. Taking a stretch alone gives the
// same points there as taking the whole line does (a move of the plan
// re-takes only the stretch that moved). `stop` ends the work early, with
// what was taken so far.
TerrainGroundLine terrainGroundLine(const Centreline& centreline, const TerrainModel& terrain,
                                    const TerrainGroundOptions& options = {}, std::stop_token stop = {});

// A point of a cross section: its offset from the centreline, negative to
// the left (facing the direction of increasing stations), and the ground's
// elevation there.
struct SectionPoint {
    double offset = 0;
    double elevation = 0;
    friend bool operator==(const SectionPoint&, const SectionPoint&) = default;
};

inline constexpr double kDefaultSectionWidth = 30;  // m each side

// The cross-section ground (横断面地面线) at a station, on the normal to the
// centreline: each side from the centre (offset 0, its first point)
// outward, at every crossing of the terrain's edges and at the end of the
// width, up to where the ground ends (when it ends within the width). Both
// sides are empty when the centre has no ground.
struct CrossSectionGround {
    double station = 0;
    PlanPoint centre;
    double leftWidth = kDefaultSectionWidth;   // m sampled to the left
    double rightWidth = kDefaultSectionWidth;  // and to the right
    std::vector<SectionPoint> left;            // offsets 0, then decreasing
    std::vector<SectionPoint> right;           // offsets 0, then increasing
    std::optional<double> centreElevation() const
    {
        return right.empty() ? std::nullopt : std::optional<double>(right.front().elevation);
    }
    // Whether a side reaches the whole width sampled.
    bool leftComplete() const;
    bool rightComplete() const;
    // The section from the far left to the far right, offsets increasing.
    std::vector<SectionPoint> acrossPoints() const;
};

CrossSectionGround crossSectionGround(const Centreline& centreline, const TerrainModel& terrain, double station,
                                      double leftWidth = kDefaultSectionWidth,
                                      double rightWidth = kDefaultSectionWidth);

// Widths are held within 0 and kMaxSectionWidth (calc/terrain/terrain_limits.h).
// The cross sections at each of `stations`, in their order.
std::vector<CrossSectionGround> crossSectionGrounds(const Centreline& centreline, const TerrainModel& terrain,
                                                    const std::vector<double>& stations,
                                                    double leftWidth = kDefaultSectionWidth,
                                                    double rightWidth = kDefaultSectionWidth,
                                                    std::stop_token stop = {});

}  // namespace talvenor
