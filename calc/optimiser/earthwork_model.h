#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calc/optimiser/earthwork_costs.h"
#include "calc/optimiser/section_areas.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// The stations a profile's earthwork is costed on: the round stations at the
// interval between two chainages, and those two. The curves' feature
// stations are left out, so that every profile of the stretch is costed on
// the same stations (the window's earthwork table adds them: its totals
// differ from these by a little).
struct ModelStations {
    std::vector<double> chainage;  // m, increasing
    std::vector<double> ground;    // m, the ground line at each
};

// The stations from `from` to `to` at `interval`; nothing, with the reason in
// Chinese, where the ground line does not cover them or they are too many.
std::optional<ModelStations> modelStations(const GroundLine& ground, double from, double to, double interval,
                                           std::string* problem);

// Haul is measured between blocks of this length along the line (the
// intervals whose middles fall in the same 100 m from the start): cut and
// fill within a block meet without haul, and the distance between two blocks
// is that between their middles. Haul is priced per 0.5 km or 1 km in
// practice, so the blocks are finer than the prices.
inline constexpr double kHaulBlockLength = 100;  // m

// The earthwork of a profile as the optimiser costs it, interval by interval
// (interval k from station k to station k + 1).
struct EarthworkQuantities {
    std::vector<double> cut;     // 挖方, m³ (天然方)
    std::vector<double> fill;    // 填方, m³ (压实方)
    std::vector<double> used;    // 利用方: fill made of cut, m³ (压实方)
    std::vector<double> local;   // 本桩利用: of it, made of the interval's own cut
    std::vector<double> borrow;  // 借方, m³ (压实方)
    std::vector<double> waste;   // 弃方, m³ (天然方)
    double overhaul = 0;         // 超运距运量, m³·km of cut beyond the free-haul distance
    double cutTotal = 0, fillTotal = 0, usedTotal = 0, borrowTotal = 0, wasteTotal = 0;
    // 元: cut and fill at their prices, the haul beyond the free haul, the borrow and the waste.
    double cutCost = 0, fillCost = 0, haulCost = 0, borrowCost = 0, wasteCost = 0;
    double cost() const { return cutCost + fillCost + haulCost + borrowCost + wasteCost; }
};

// The earthwork estimate of a profile on the model's stations, and the
// cheapest allocation of its cut to its fill (a linear program over the haul
// network): the earthwork cost the optimiser minimises, the same for any
// profile on these stations.
class EarthworkModel {
public:
    EarthworkModel(ModelStations stations, const SectionAreaModel& areas, const EarthworkCosts& costs);
    ~EarthworkModel();

    const ModelStations& stations() const { return stations_; }
    const EarthworkCosts& costs() const { return costs_; }
    const SectionAreaModel& areas() const { return areas_; }
    std::size_t intervals() const { return stations_.chainage.size() - 1; }
    // The haul blocks: the block of each interval, and each block's middle (m).
    const std::vector<std::size_t>& blockOf() const { return blockOf_; }
    const std::vector<double>& blockPositions() const { return blockPositions_; }

    // Design elevation less ground at every station.
    std::vector<double> heights(const VerticalAlignment& alignment) const;
    // The estimate's volumes of interval k (average end areas, split at the zero point).
    void intervalVolumes(std::size_t k, double h1, double h2, double& cut, double& fill) const;
    // Everything, allocation included; nothing when the allocation's solve
    // failed. Not for two threads at once: the allocation's program is kept.
    std::optional<EarthworkQuantities> quantities(std::span<const double> heights) const;

private:
    ModelStations stations_;
    const SectionAreaModel& areas_;
    EarthworkCosts costs_;
    std::vector<std::size_t> blockOf_;
    std::vector<double> blockPositions_;
    struct Allocation;
    mutable std::unique_ptr<Allocation> allocation_;  // built at the first use, solved again for each profile
};

}  // namespace talvenor
