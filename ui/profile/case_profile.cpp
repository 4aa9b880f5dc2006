#include "ui/profile/case_profile.h"

#include <cmath>

#include "calc/calculate.h"

namespace talvenor {

std::optional<std::vector<AlignmentPoint>> profileOfCase(const CaseTexts& texts)
{
    for (int k = 0; k < 5; ++k)
        if (texts[k].trimmed().isEmpty())
            return std::nullopt;
    std::string utf8[5];
    for (int k = 0; k < 5; ++k)
        utf8[k] = texts[k].toStdString();
    // The calculation point is the grade change point: only T is wanted.
    const CalcState s = calculate(CalculateInput{utf8[0], utf8[1], utf8[2], utf8[3], utf8[4], utf8[0]}).state;
    const double reach = s.T + 100;
    std::vector<AlignmentPoint> points{{s.bLc - reach, s.bGc - s.i1 * reach, 0},
                                       {s.bLc, s.bGc, s.R > 0 ? s.R : 0},
                                       {s.bLc + reach, s.bGc + s.i2 * reach, 0}};
    for (const AlignmentPoint& p : points)
        if (!std::isfinite(p.chainage) || !std::isfinite(p.elevation) || !std::isfinite(p.radius))
            return std::nullopt;
    return points;
}

}  // namespace talvenor
