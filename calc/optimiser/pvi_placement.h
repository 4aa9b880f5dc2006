#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace talvenor::optimiser {

// Where the grade change points go: a dynamic programme over the round
// stations that splits the stretch into grades, each fitted to a target
// line by weighted least squares on its own, at a penalty for each grade.
// The grades' elevations are decided afterwards (elevation_program.h), so
// the fit only chooses the stations: where the target bends.
struct PlacementInput {
    double from = 0, to = 0;
    std::vector<double> chainage;  // the target's stations, increasing
    std::vector<double> target;    // m
    std::vector<double> weight;    // per station, not negative
    double step = 10;              // grade change points on multiples of this
    double minLength = 200;        // a grade between two grade change points
    double minEndLength = 100;     // the first and last grades
    double maxLength = 3000;
    double penalty = 0;            // per grade, in the fit's units (weight × m²)
    // Stretches (from, to) where no grade change point may stand.
    std::vector<std::pair<double, double>> forbidden;
};

// The chosen points' chainages, `from` and `to` included; empty when
// `cancelled` said so. Each interior point is then moved to where the
// target's tangents meet around it: the centroid of the target's change of
// grade between the middles of its grades (for a smooth bend between two
// straight grades, exactly their intersection), on the step, where the
// bend is clear (the change of grade mostly of one sign) and the grade
// lengths allow.
std::vector<double> placeGradeChanges(const PlacementInput& input, const std::function<bool()>& cancelled);

}  // namespace talvenor::optimiser
