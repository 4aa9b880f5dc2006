#pragma once

#include <optional>
#include <string>

namespace talvenor {

// The unit prices the automatic grade line minimises, in yuan. The defaults
// are round figures of the order of a plains highway's budget rates; a job
// sets its own.
struct EarthworkCosts {
    double cut = 16;          // 挖方, per m³ of cut (天然方): excavation, loading and haul within the free-haul distance
    double fill = 8;          // 填方, per m³ of fill (压实方): spreading and compaction
    double haul = 5;          // 超运距运费, per m³ of cut and km it travels beyond the free-haul distance
    double freeHaul = 1000;   // 免费运距, m
    double borrow = 25;       // 借方, per m³ of fill brought from outside (压实方), placing priced as fill
    double waste = 8;         // 弃方, per m³ of cut taken to spoil (天然方)
    double cutPerFill = 1.16; // 土方换算系数: m³ of cut (天然方) that make 1 m³ of fill (压实方)
    friend bool operator==(const EarthworkCosts&, const EarthworkCosts&) = default;
};

// What is wrong with a set of costs (a Chinese sentence naming the item and
// what is allowed); nothing when they can be used: every price at least 0
// and at most 1e6, the free-haul distance at least 0 and at most 100 km, the
// factor between 0.5 and 2.
std::optional<std::string> earthworkCostsProblem(const EarthworkCosts& costs);

}  // namespace talvenor
