#pragma once

#include <QString>

#include "calc/optimiser/grade_line_optimiser.h"

namespace talvenor {

// What `optimize` prints: the stretch, the number of grade change points,
// the earthwork cost with its lower bound and the gap, the volumes, the cost
// by item and the proposal's notes, in Chinese, one item a line.
QString proposalSummary(const GradeLineProposal& proposal, int speedKmh);

}  // namespace talvenor
