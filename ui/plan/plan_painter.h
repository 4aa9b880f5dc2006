#pragma once

#include <optional>

#include "calc/job_solution.h"
#include "ui/plan/plan_mapping.h"

class QPainter;

namespace talvenor {

// What the plan view draws besides the solution: the selected intersection
// point and the station marked (continuous, m), each none when unset.
struct PlanMarks {
    int selectedPoint = -1;
    std::optional<double> station;
};

// Paints the route in plan of a solution from above: the intersection
// points' polygon, the tangents, spirals and circular arcs (each its own
// colour), the station ticks at a round multiple of the job's interval with
// K labels as the chain breaks label them, every JD with its name, 转角, R
// and Ls, the route features and chain breaks at their stations, and the
// marks. A layout that forms no route shows its points and polygon alone.
void paintPlan(QPainter& painter, const JobSolution& solution, const PlanMapping& mapping, const PlanMarks& marks);

// The tick step (m) the painter uses at a scale: the smallest of the
// interval times 1, 2, 5, 10, 20, 50 … that leaves `minimumPixels` between ticks.
double planTickStep(double interval, double pixelsPerMetre, double minimumPixels);

}  // namespace talvenor
