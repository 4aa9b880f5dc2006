#pragma once

#include <QString>

namespace talvenor {

struct JobSolution;

// The points table's status line: how many points, and how many problems.
QString pointsStatusText(const JobSolution& solution);
// The earthwork totals as the status line shows them.
QString earthworkTotalsText(const JobSolution& solution);

}  // namespace talvenor
