#pragma once

#include <optional>
#include <vector>

namespace talvenor {

// A place in plan in the job's grid: X north and Y east, m, as surveyors
// write them.
struct PlanXY {
    double x = 0;
    double y = 0;
    friend bool operator==(const PlanXY&, const PlanXY&) = default;
};

// The rectangle in plan that a terrain covers at most.
struct PlanBox {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
};

// Why a place has no ground: beyond the terrain (outside the surveyed area
// or the grid), or in a DEM's cells without a value (nodata).
enum class NoGround : unsigned char { Outside, NoData };

// A place where a straight segment crosses an edge of the terrain's surface:
// an edge of a TIN triangle, or for a DEM a line through a row or a column
// of cell centres (where the bilinear surface has its creases). The edge is
// given by two points of its line, so that a caller that followed a chord of
// a curve can find where the curve itself crosses it.
struct TerrainCrossing {
    double t = 0;       // along the segment: 0 at its start, 1 at its end
    double height = 0;  // the surface there, m
    PlanXY edgeFrom;
    PlanXY edgeTo;
};

// A terrain (数字地面模型): the ground's height at any place in plan, and
// where a segment crosses the edges of its surface, so that a section
// through it can be taken exactly. Between two consecutive crossings a
// segment runs within one triangle or one DEM cell of the surface, or
// wholly off it. Implementations are immutable after construction or guard
// their caches, so one model may be sampled from several threads at once.
class TerrainModel {
public:
    virtual ~TerrainModel() = default;

    // The ground's height at (x north, y east); none beyond the terrain or
    // in nodata.
    virtual std::optional<double> heightAt(double x, double y) const = 0;
    // Why a place where heightAt gives none has no ground.
    virtual NoGround noGroundAt(double x, double y) const
    {
        (void)x;
        (void)y;
        return NoGround::Outside;
    }
    // Appends to `out` the crossings of the segment from `a` to `b` with
    // the surface's edges where the surface has a height, t in [0, 1] and
    // increasing, a place where several edges meet (a vertex) once.
    virtual void crossings(PlanXY a, PlanXY b, std::vector<TerrainCrossing>& out) const = 0;
    // The rectangle that holds every place with ground.
    virtual PlanBox extent() const = 0;
};

}  // namespace talvenor
