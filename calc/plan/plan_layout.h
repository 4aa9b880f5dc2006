#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace talvenor {

// One point of a route laid out by intersection points (交点法), as the
// designer types it: the start point QD, an intersection point JD, or the
// end point ZD. At a JD the route turns on a circular curve of radius R with
// a spiral (回旋线) of length Ls1 before it and Ls2 after it (either may be
// 0); QD and ZD carry no curve, nor does a JD where the route runs straight
// on (R 0).
struct IntersectionPoint {
    std::string name;      // 交点号 as typed, UTF-8; empty: named by its place (QD, JD1…, ZD)
    double x = 0;          // X, north, m
    double y = 0;          // Y, east, m
    double radius = 0;     // R, m
    double spiralIn = 0;   // Ls1, m
    double spiralOut = 0;  // Ls2, m
    friend bool operator==(const IntersectionPoint&, const IntersectionPoint&) = default;
};

// A route in plan as typed: QD, JD1…JDn, ZD in order, and the station of QD
// (the continuous distance along the route starts there; 0 is K0+000).
struct PlanLayout {
    std::vector<IntersectionPoint> points;
    double startStation = 0;  // m
    bool empty() const { return points.empty(); }
    friend bool operator==(const PlanLayout&, const PlanLayout&) = default;
};

// How tables and messages name point k of `count`: its typed name, or QD for
// the first, ZD for the last and JDk for the others.
std::string intersectionName(const std::vector<IntersectionPoint>& points, std::size_t k);

}  // namespace talvenor
