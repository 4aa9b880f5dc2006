#pragma once

#include <vector>

#include "calc/optimiser/earthwork_model.h"

namespace talvenor {

// A stretch within which the cut used goes to fill of the same stretch: the
// allocation moves nothing across its ends.
struct BalanceLine {
    double from = 0, to = 0;  // m
    double ordinate = 0;      // the mass curve at `from`, m³: where the line is drawn
    double volume = 0;        // cut moved within the stretch (used, not wasted), m³ 天然方
    double haul = 0;          // m³·km of that movement (cut times distance)
};

// 土方累积曲线 (the mass-haul diagram) of a profile's earthwork on the model's
// stations. The ordinate at a station is the sum from the start of the cut
// less the cut the fill needs (fill × cutPerFill), in m³ of cut (天然方):
// it rises through cut and falls through fill, a crest is where cut turns to
// fill. Borrow and waste take the allocation's share out of it; what is left
// (`carried`) is the cut crossing each station along the line, positive
// forward, and the stretches where it is zero bound the balance lines.
struct MassHaulDiagram {
    std::vector<double> chainage;  // the model's stations, m
    std::vector<double> ordinate;  // m³
    std::vector<double> carried;   // m³
    std::vector<BalanceLine> balanceLines;
    double freeHaul = 0;  // 免费运距, m
    double haul = 0;      // 运量: m³·km of all cut moved along the line (the area under |carried|)
    double overhaul = 0;  // 超运距运量: m³·km beyond the free-haul distance, as the allocation priced it
};

MassHaulDiagram massHaulDiagram(const ModelStations& stations, const EarthworkQuantities& quantities,
                                const EarthworkCosts& costs);

}  // namespace talvenor
