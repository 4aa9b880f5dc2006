#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/optimiser/elevation_program.h"
#include "calc/vertical_alignment.h"

namespace talvenor::optimiser {

// A grade line in round figures, worked out in exact decimals.
struct RoundedGradeLine {
    std::vector<AlignmentPoint> points;
    CurveLayout layout;                // the points' chainages and their curves' tangent lengths
    std::vector<std::string> notes;    // Chinese: grades that are not round, and why
};

// Why rounding failed: the curve at a point finds no radius on the step that
// keeps the minimum and fits between its neighbours.
struct RoundingFailure {
    std::size_t point = 0;  // index into the layout's points
    std::string reason;     // Chinese
};

// The grade line of a solution's elevations `z` in round figures: grades
// whole multiples of the grade step, each elevation the decimal its grade
// and length give from the one before (so that (elevation difference) /
// (length) is exactly the round grade), starting from the first pinned level
// (or the start's elevation to the millimetre) and reaching every pinned
// level exactly. Between two pinned levels the grades are chosen to follow
// `z`, then one or two of them moved by a few steps to close on the second
// level; where no such change closes, one grade takes the exact value that
// does (a note says so). A point whose grades come out equal is left out;
// each curve gets the radius on the radius step nearest the layout's tangent
// length that keeps the least radius and curve length and fits.
std::variant<RoundedGradeLine, RoundingFailure> roundGradeLine(const Problem& problem, const CurveLayout& layout,
                                                               const std::vector<double>& z);

}  // namespace talvenor::optimiser
