#pragma once

#include <cstddef>
#include <vector>

#include "calc/vertical_alignment.h"

namespace talvenor {

// The grade snapping works on for point k: the grade from the previous
// point, and for the start point the grade to the next one.

// The grade of point k at (chainage, elevation).
inline double snappingGrade(const std::vector<AlignmentPoint>& points, std::size_t k, double chainage, double elevation)
{
    if (k == 0)
        return (points[1].elevation - elevation) / (points[1].chainage - chainage);
    return (elevation - points[k - 1].elevation) / (chainage - points[k - 1].chainage);
}

// The elevation of point k at `chainage` that gives it that grade.
inline double elevationForGrade(const std::vector<AlignmentPoint>& points, std::size_t k, double chainage, double grade)
{
    if (k == 0)
        return points[1].elevation - grade * (points[1].chainage - chainage);
    return points[k - 1].elevation + grade * (chainage - points[k - 1].chainage);
}

}  // namespace talvenor
