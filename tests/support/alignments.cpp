#include "support/alignments.h"

#include <QtGlobal>

#include <cmath>
#include <variant>

using namespace talvenor;

VerticalAlignment buildValid(std::vector<AlignmentPoint> points)
{
    auto built = VerticalAlignment::build(std::move(points));
    if (auto* problems = std::get_if<std::vector<AlignmentProblem>>(&built)) {
        for (const auto& p : *problems)
            qWarning("%s", p.message.c_str());
        qFatal("a test alignment was refused");
    }
    return std::get<VerticalAlignment>(std::move(built));
}

std::vector<AlignmentPoint> randomAlignmentPoints(std::mt19937_64& random)
{
    std::uniform_int_distribution<int> count(2, 40);
    std::uniform_real_distribution<double> gap(5, 800);
    std::uniform_real_distribution<double> grade(-0.09, 0.09);
    std::uniform_real_distribution<double> unit(0, 1);
    const int n = count(random);
    std::vector<AlignmentPoint> pts;
    double s = std::uniform_real_distribution<double>(-1000, 90000)(random);
    double z = std::uniform_real_distribution<double>(-50, 3000)(random);
    for (int k = 0; k < n; ++k) {
        pts.push_back({s, z, 0});
        const double g = (k > 0 && unit(random) < 0.1)
            ? (pts[k].elevation - pts[k - 1].elevation) / (pts[k].chainage - pts[k - 1].chainage)
            : grade(random);
        const double length = gap(random);
        s += length;
        z += g * length;
    }
    // Radii so that each curve takes at most 45 % of either neighbouring grade.
    for (int k = 1; k + 1 < n; ++k) {
        if (unit(random) < 0.15)
            continue;
        const double gIn = (pts[k].elevation - pts[k - 1].elevation) / (pts[k].chainage - pts[k - 1].chainage);
        const double gOut = (pts[k + 1].elevation - pts[k].elevation) / (pts[k + 1].chainage - pts[k].chainage);
        const double room = 0.45 * std::min(pts[k].chainage - pts[k - 1].chainage,
                                            pts[k + 1].chainage - pts[k].chainage);
        const double change = std::fabs(gOut - gIn);
        pts[k].radius = change > 0 ? std::floor(2 * room * unit(random) / change) : 1000;
    }
    return pts;
}
