#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "calc/plan/plan_layout.h"

namespace talvenor {

// The edits of a route in plan made on the plan view, each giving the
// layout after it (or a Chinese reason it cannot be made); whether the
// result forms a route is HorizontalAlignment::build's to say.

// A coordinate snapped to the nearest multiple of `step` (m); unchanged
// where the step is not positive.
double snapCoordinate(double value, double step);

// Point k moved to (x, y), each coordinate snapped to `step` (0: none).
PlanLayout withPointMoved(const PlanLayout& layout, std::size_t k, double x, double y, double step);

// A JD without a curve placed at (x, y) before point `before` (1 … the
// number of points - 1): on the leg from point before - 1 to point before.
PlanLayout withPointInserted(const PlanLayout& layout, std::size_t before, double x, double y);

// Point k taken out. Taking out QD or ZD makes its neighbour the new end,
// which carries no curve. Refused where two points or fewer would remain.
struct PlanEditResult {
    PlanLayout layout;
    std::string refusal;  // empty: made
};
PlanEditResult withoutPoint(const PlanLayout& layout, std::size_t k);

// A radius for a JD that turns without one (a JD just inserted and now
// dragged off the straight): the largest of 1000, 800, 600, 500, 400, 300,
// 250, 200, 150, 100, 80, 60, 50, 40, 30, 20 and 15 m whose tangent
// (R·tan(α/2), no spirals) fits, with the neighbours' tangents, within both
// legs; none where the route does not turn there or none fits.
std::optional<double> fittingRadius(const PlanLayout& layout, std::size_t k);

}  // namespace talvenor
