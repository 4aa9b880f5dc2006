#pragma once

#include <set>
#include <vector>

#include "calc/design_check.h"
#include "calc/optimiser/elevation_program.h"
#include "calc/optimiser/exact_grade_line.h"

namespace talvenor::optimiser {

// A constraint the optimiser adds to its programme when the rounded grade
// line gives a finding: the linear condition that keeps it away.
struct Repair {
    enum class Kind { Grade, Design, Rise, Change };
    Kind kind = Kind::Grade;
    std::size_t index = 0;     // Grade: the layout's segment; Change: its point
    double x1 = 0, x2 = 0;     // Design: x1; Rise: from x1 to x2
    double lower = 0, upper = 0;
};

void applyRepair(ElevationProgram& program, const Repair& repair);

// The constraints that answer the findings of a rounded grade line. A
// gentle grade in cut is answered by the drainage grade in the direction the
// line already falls, or, for the grades whose start is in `keepOutOfCut`
// (where that was tried and failed), by keeping the grade out of cut.
// Empty when some finding has no answer.
std::vector<Repair> repairsFor(const std::vector<DesignFinding>& findings, const RoundedGradeLine& line,
                               const CurveLayout& layout, const Problem& problem, const GroundLine& ground,
                               const std::set<double>& keepOutOfCut);

}  // namespace talvenor::optimiser
