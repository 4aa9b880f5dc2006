#pragma once

#include <array>

namespace talvenor {

// How the designer's edits of the points are carried out, beside snapping:
// radii worked out from a curve's figures (T, E, L, 竖曲线通过…) are
// rounded to a step; typing 坡长 or 坡度(出) moves the next point alone, so
// that the end point keeps the station the route gives it, or every later
// point with it; a point dragged into a place where two curves would
// overlap slides to the nearest place where they do not, or the curve it
// pushes shrinks to fit.
struct EditingSettings {
    double radiusStep = 10;          // m, one of kRadiusSteps
    bool laterPointsFollow = false;  // 坡长 and 坡度(出) move every later point, keeping later grades
    bool shrinkOnOverlap = false;    // a drag into an overlap shrinks the pushed curve instead of sliding
    friend bool operator==(const EditingSettings&, const EditingSettings&) = default;
};
inline constexpr std::array<double, 3> kRadiusSteps = {1, 10, 100};  // m

}  // namespace talvenor
