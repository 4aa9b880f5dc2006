#include "calc/solver.h"

#include <cmath>

namespace talvenor {

// Each line is one double operation in the grouping the method prescribes, so
// results are reproducible bit for bit; do not "simplify" the arithmetic.
CurveKind solve(CalcState& s)
{
    s.i = (s.jLc <= s.bLc) ? s.i1 : s.i2;
    s.QXD = ((s.jLc - s.bLc) * s.i) + s.bGc;

    if (s.R <= 0) {
        s.T = 0;
        s.E = 0;
    } else {
        s.T = (std::fabs(s.i2 - s.i1) * s.R) / 2;
        s.E = ((s.T * s.T) / 2) / s.R;
    }

    s.TT = s.T - std::fabs(s.jLc - s.bLc);
    if (s.TT <= 0)
        s.EE = 0;
    else
        s.EE = ((s.TT * s.TT) / 2) / s.R;

    s.K = (s.i2 > s.i1) ? 1 : -1;

    // Without a curve E stays an unsigned zero rather than becoming -0.
    if (!(s.R <= 0))
        s.E = s.E * s.K;
    s.EE = s.EE * s.K;

    s.jGc = s.QXD + s.EE;

    if (s.R <= 0)
        return CurveKind::StraightGrade;
    if (s.i2 > s.i1)
        return CurveKind::Sag;
    if (s.i2 < s.i1)
        return CurveKind::Crest;
    return CurveKind::Unclassified;
}

}  // namespace talvenor
