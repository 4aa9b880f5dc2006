#pragma once

#include <cstddef>

#include "calc/job.h"

namespace talvenor {

// The fill and cut areas (m²) of a cross-section.
struct SectionAreas {
    double fill = 0;
    double cut = 0;
};

// A function under the earthwork estimate's fill and cut volumes between two
// stations, convex in the heights at the two stations, with its gradient:
// what the optimiser's linear programs and its lower bound are built on.
struct VolumeBound {
    double fill = 0, cut = 0;                  // m³
    double fillD1 = 0, fillD2 = 0;             // d fill / d h1, d fill / d h2
    double cutD1 = 0, cutD2 = 0;
};

// The cross-sections along the line as the optimiser sees them: the areas at
// the model's station `station` for a design `height` metres above the
// ground at the centre line (negative in cut). The level-ground template is
// one; the sections of a terrain can be another, as long as the areas are
// convex in the height on each side and volumeBound stays under the
// estimate (average end areas, split at the zero point).
class SectionAreaModel {
public:
    virtual ~SectionAreaModel() = default;
    virtual SectionAreas areas(std::size_t station, double height) const = 0;
    virtual VolumeBound volumeBound(std::size_t firstStation, double length, double h1, double h2) const = 0;
};

// Level ground across the road: the template of the earthwork estimate
// (calc/earthwork.h). Its volume bound is the integral of the areas along
// the height taken linear between the stations, which the average of the
// end areas never falls below (a convex area's trapezoid lies above it, the
// zero point splits both alike).
class LevelGroundAreas final : public SectionAreaModel {
public:
    explicit LevelGroundAreas(const EarthworkTemplate& shape) : shape_(shape) {}
    SectionAreas areas(std::size_t station, double height) const override;
    VolumeBound volumeBound(std::size_t firstStation, double length, double h1, double h2) const override;

private:
    EarthworkTemplate shape_;
};

}  // namespace talvenor
