#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "calc/snap_settings.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// The outcome of an edit of the grade change points: the new points, or why
// the edit cannot be made. None of the edits checks the whole alignment (an
// edit may make two curves overlap, as a typed radius may); the caller builds
// the VerticalAlignment of the new points and shows its problems as for any
// other edit.
struct PointsEdit {
    std::vector<AlignmentPoint> points;  // the points after the edit; empty when refused
    std::string refusal;                 // UTF-8 Chinese: why not; empty when done
    // UTF-8 Chinese: what the edit did beside what was asked (a point slid
    // along a limit, a radius shrunk or rounded); empty when nothing.
    std::string note{};
    bool done() const { return refusal.empty(); }
};

// A chainage as snapping takes it: the nearest multiple of the chainage
// step; the chainage itself when snapping is off (or its step not positive).
double snappedChainage(double chainage, const SnapSettings& snap);

enum class MoveConstraint {
    Free,
    KeepChainage,  // a vertical move: only the elevation follows
    KeepElevation, // a horizontal move: only the chainage follows
};

// Moves point k towards (chainage, elevation), snapped and constrained. The
// chainage must stay strictly between those of the neighbours.
PointsEdit movePoint(const std::vector<AlignmentPoint>& points, std::size_t k, double chainage, double elevation,
                     const SnapSettings& snap, MoveConstraint constraint = MoveConstraint::Free);

// How a drag is carried out where movePoint would make two curves overlap.
struct MoveOptions {
    SnapSettings snap{};
    MoveConstraint constraint = MoveConstraint::Free;
    bool shrinkRadius = false;  // the pushed curve shrinks instead of the point sliding
    double radiusStep = 10;     // m: a shrunk radius is a multiple of it
    double exaggeration = 1;    // how many times an elevation counts as much as a chainage in "nearest"
};

// Moves point k towards (chainage, elevation) as movePoint does. Where that
// would put the point on or past a neighbour, or make a pair of curves near
// it overlap (firstOverlapNear in calc/curve_room.h), the point slides
// instead to the nearest place where none does: nearest as the drawing
// shows it (elevations counted `exaggeration` times), on the snapping grid
// while snapping is on (chainages to the millimetre while it is off), along
// the line the constraint keeps. With shrinkRadius the point goes where it
// is moved and the curve it pushes shrinks to fit: its own first, then the
// neighbour's it pushes into the next one, each radius rounded down to the
// radius step; where no radius makes room it slides. `note` says which.
// Refused only where movePoint refuses for another reason, or where no
// place near the point has room.
PointsEdit movePointApart(const std::vector<AlignmentPoint>& points, std::size_t k, double chainage, double elevation,
                          const MoveOptions& options);

// The keyboard's move of point k: `chainageSteps` chainage steps along the
// line (negative: back) or `gradeSteps` grade steps up or down (for the start
// point, of its grade out). With snapping on, a step goes to the next multiple
// in that direction, so a point off the grid lands on it first; with snapping
// off, by exactly one step. Refused where the point would pass a neighbour.
PointsEdit nudgePoint(const std::vector<AlignmentPoint>& points, std::size_t k, int chainageSteps, int gradeSteps,
                      const SnapSettings& snap);

// Inserts a grade change point on the design line at `chainage`: on a
// tangent (outside every curve, or at a curve's start or end), strictly
// between the start and the end and not at an existing point. It sits at the
// design elevation there with radius 0: its grades on both sides are the
// same, so the line does not change, and a radius would only make a curve of
// the rounding in those grades; it gets a curve once it is moved and given a
// radius (R, T, E, L or 竖曲线通过…). Inside a curve the insertion is refused:
// a point on the curve would steepen that curve's grade towards it, and the
// refitted curve, always longer than the distance to the new point, would
// reach past it. The new point's index is the number of points before it.
PointsEdit insertPointOnLine(const VerticalAlignment& alignment, double chainage);

// What the points after the next one do when 坡度(出) or 坡长 is typed.
enum class LaterPoints {
    Stay,    // only the next point moves; the grade after it takes the change, the end keeps its station
    Follow,  // every later point moves with the next one, keeping every later grade
};

// Sets the grade out of point k (坡度(出), fraction): point k + 1 moves up or
// down to that grade; with LaterPoints::Follow every later point by the same
// height, so later grades are kept.
PointsEdit setGradeOut(const std::vector<AlignmentPoint>& points, std::size_t k, double grade, LaterPoints later);

// Sets the grade length of point k (坡长, m, positive): point k + 1 moves
// along the grade out of k; with LaterPoints::Follow every later point by the
// same distance and height, so every grade is kept, and with Stay it must
// stay before the point after it (the end point, whose station the route
// fixes, is not moved).
PointsEdit setGradeLength(const std::vector<AlignmentPoint>& points, std::size_t k, double length, LaterPoints later);

// A figure of a vertical curve that fixes its radius.
enum class CurveMeasure {
    TangentLength,     // T: R = 2T / |Δg|
    ExternalDistance,  // E: R = 8E / Δg²
    CurveLength,       // L: R = L / |Δg|
};

// Sets the radius of interior point k from a positive T, E or L. Refused at
// the start and the end, where the grades on both sides are equal, and for a
// value that is not positive. With a radius step (m, positive) the radius is
// rounded as roundedRadius rounds it; with 0 it is kept exact.
PointsEdit setCurveBy(const std::vector<AlignmentPoint>& points, std::size_t k, CurveMeasure measure, double value,
                      double radiusStep = 0);

// Gives interior point k the radius `exact` rounded to the nearest multiple
// of `step`, or, where that would make its curve overlap a neighbour's (or
// reach past a neighbour), to the multiple below; refused, saying why, where
// that overlaps too or rounds to nothing. The note gives the exact radius
// and the one taken: "R = 5452.044 m，取 5450 m".
PointsEdit roundedRadius(const std::vector<AlignmentPoint>& points, std::size_t k, double exact, double step);

// Sets the radius of interior point k so that its curve passes through
// (chainage, elevation) (竖曲线通过…), or says why no curve of the point can:
// the grades are equal, the point is the grade change point itself or on the
// wrong side of the tangents, or the curve would reach past the neighbouring
// points or overlap their curves. With a radius step the radius is rounded
// as roundedRadius rounds it (the curve then passes near the place).
PointsEdit setCurveThrough(const std::vector<AlignmentPoint>& points, std::size_t k, double chainage,
                           double elevation, double radiusStep = 0);

}  // namespace talvenor
