#pragma once

#include <cstdint>

namespace talvenor {

// The calculation variables of the main window. Inputs are in the solver's
// units (metres and grade fractions); the window's texts hold percent and
// kilometres, converted once when the fields are read.
struct CalcState {
    // inputs
    double bLc = 0;  // chainage of the grade change point, m
    double bGc = 0;  // elevation of the grade change point, m
    double i1 = 0;   // grade left of the grade change point (smaller chainage), fraction
    double i2 = 0;   // grade right of the grade change point, fraction
    double R = 0;    // vertical curve radius, m; <= 0 means no curve
    double jLc = 0;  // chainage of the calculation point, m
    // results
    double jGc = 0;  // elevation of the calculation point, m
    double E = 0;    // external distance, signed like K
    double EE = 0;   // curve ordinate at the calculation point, signed like K
    double QXD = 0;  // grade-line elevation at the calculation point
    double i = 0;    // grade that applies at the calculation point
    double TT = 0;   // depth of the point inside the curve from the nearer tangent point
    double T = 0;    // tangent length, never negative
    std::int16_t K = 0;  // +1 sag, -1 otherwise
};

enum class CurveKind { StraightGrade, Sag, Crest, Unclassified };

}  // namespace talvenor
