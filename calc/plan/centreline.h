#pragma once

#include <vector>

namespace talvenor {

// A point of the route's centreline in plan: X (north) and Y (east) as
// surveyors write them, m, and the azimuth of the direction of travel,
// radians clockwise from north in [0, 2π).
struct PlanPoint {
    double x = 0;
    double y = 0;
    double azimuth = 0;
};

// The centreline by continuous distance along it (m, the engine's face of a
// station): what the coordinate table, the terrain sampler and the plan view
// ask of a route in plan.
class Centreline {
public:
    virtual ~Centreline() = default;
    virtual double startStation() const = 0;
    virtual double endStation() const = 0;
    // The point at a station within [startStation(), endStation()].
    virtual PlanPoint at(double station) const = 0;
    // The stations where one element (tangent, spiral, circular arc) gives way
    // to the next, in order, the start and the end included: between two of
    // them the curvature changes smoothly.
    virtual std::vector<double> elementBoundaries() const = 0;
    // The curvature at a station, 1/m, positive turning right (clockwise).
    virtual double curvature(double station) const = 0;
};

}  // namespace talvenor
