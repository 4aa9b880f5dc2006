#include "calc/optimiser/mass_haul.h"

#include <algorithm>
#include <cmath>

namespace talvenor {

MassHaulDiagram massHaulDiagram(const ModelStations& stations, const EarthworkQuantities& q, const EarthworkCosts& costs)
{
    MassHaulDiagram d;
    d.chainage = stations.chainage;
    d.freeHaul = costs.freeHaul;
    d.overhaul = q.overhaul;
    const std::size_t n = d.chainage.size();
    d.ordinate.assign(n, 0);
    d.carried.assign(n, 0);
    double moved = 0;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        d.ordinate[k + 1] = d.ordinate[k] + q.cut[k] - costs.cutPerFill * q.fill[k];
        d.carried[k + 1] = d.carried[k] + (q.cut[k] - q.waste[k]) - costs.cutPerFill * q.used[k];
        moved += q.cut[k] - q.waste[k];
    }
    // What is left at the end is the rounding of the allocation's solve.
    const double tolerance = 1e-6 * std::max(1.0, moved);
    for (double& c : d.carried)
        if (std::fabs(c) < tolerance)
            c = 0;
    for (std::size_t k = 0; k + 1 < n; ++k)
        d.haul += (std::fabs(d.carried[k]) + std::fabs(d.carried[k + 1])) / 2 * (d.chainage[k + 1] - d.chainage[k]) / 1000;
    // Balance lines: from a station where nothing is carried, through the
    // stations where something is, to the next where nothing is.
    for (std::size_t i = 0; i + 1 < n;) {
        if (d.carried[i + 1] == 0) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j + 1 < n && d.carried[j] != 0)
            ++j;
        BalanceLine line{d.chainage[i], d.chainage[j], d.ordinate[i], 0, 0};
        for (std::size_t k = i; k < j; ++k) {
            line.volume += q.cut[k] - q.waste[k];
            line.haul += (std::fabs(d.carried[k]) + std::fabs(d.carried[k + 1])) / 2 * (d.chainage[k + 1] - d.chainage[k])
                / 1000;
        }
        d.balanceLines.push_back(line);
        i = j;
    }
    return d;
}

}  // namespace talvenor
