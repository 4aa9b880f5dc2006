#include "calc/drag_snap.h"

#include <cmath>

namespace talvenor {

double roundStepCovering(double step, double least)
{
    if (!(step > 0) || !std::isfinite(least) || least <= step)
        return step;
    static constexpr double kFactors[] = {1, 2, 5};
    for (double decade = 1;; decade *= 10) {
        for (double factor : kFactors) {
            // The factor is whole and the decade a power of ten: step × 20 is
            // 20 steps exactly where step × 2 × 10 might not be.
            const double candidate = step * (factor * decade);
            if (candidate >= least)
                return candidate;
        }
    }
}

SnapSettings dragSnap(const SnapSettings& snap, double metresPerPixel, double gradePerPixel)
{
    SnapSettings coarse = snap;
    if (!snap.enabled)
        return coarse;
    if (metresPerPixel > 0 && std::isfinite(metresPerPixel))
        coarse.chainageStep = roundStepCovering(snap.chainageStep, metresPerPixel);
    if (gradePerPixel > 0 && std::isfinite(gradePerPixel))
        coarse.gradeStep = roundStepCovering(snap.gradeStep, gradePerPixel);
    return coarse;
}

}  // namespace talvenor
