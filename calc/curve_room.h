#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "calc/vertical_alignment.h"

namespace talvenor {

// The room the vertical curves around one point have, as validateAlignment
// judges it, worked out near that point alone: what a move of the point or
// a change of its radius (or a neighbour's) can make overlap.

// The tangent length of point j: 0 at the start and the end, without a
// radius, and between equal grades.
double tangentAt(const std::vector<AlignmentPoint>& points, std::size_t j);

// How far the curve of point j reaches past the start of the curve of
// point j + 1 (a point without a curve spans its own chainage): the overlap
// of the pair, m; negative where room is left.
double overlapAfter(const std::vector<AlignmentPoint>& points, std::size_t j);

// The pairs of neighbouring points that a move of point k, or a change of
// the radii of k - 1, k and k + 1, can make overlap: (j, j + 1) for j from
// k - 2 to k + 1, those that exist. The first of them that overlaps by more
// than `tolerance`, or none.
std::optional<std::size_t> firstOverlapNear(const std::vector<AlignmentPoint>& points, std::size_t k,
                                            double tolerance = kCurveOverlapTolerance);

// What the overlap of the pair (j, j + 1) is, as a clause of a message:
// "第2点（K0+400.000）与第3点（K0+800.000）的竖曲线重叠 40.000 m".
std::string overlapText(const std::vector<AlignmentPoint>& points, std::size_t j);

// A closed interval of elevations; empty where lo > hi.
struct ElevationInterval {
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();
    bool empty() const { return !(lo <= hi); }
    bool contains(double z) const { return lo <= z && z <= hi; }
};

// The elevations at which point k, put at `chainage` (strictly between its
// neighbours; the other points as they are), leaves every pair near it
// (firstOverlapNear) overlapping by `slack` at most. With the chainage fixed
// each tangent length near k is the size of a linear function of the
// elevation times a constant, so each pair's sum is convex in it and the
// elevations that keep it within its room are one interval; so are those
// that keep them all.
ElevationInterval clearElevations(const std::vector<AlignmentPoint>& points, std::size_t k, double chainage,
                                  double slack = 0);

}  // namespace talvenor
