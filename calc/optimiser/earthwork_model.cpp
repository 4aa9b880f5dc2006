#include "calc/optimiser/earthwork_model.h"

#include <algorithm>
#include <cmath>

#include "calc/earthwork.h"
#include "calc/limits.h"
#include "calc/optimiser/haul_network.h"
#include "calc/optimiser/linear_program.h"
#include "calc/station_text.h"

namespace talvenor {

using optimiser::HaulNetwork;
using optimiser::LinearProgram;

std::optional<ModelStations> modelStations(const GroundLine& ground, double from, double to, double interval,
                                           std::string* problem)
{
    auto fail = [&](std::string text) {
        if (problem)
            *problem = std::move(text);
        return std::nullopt;
    };
    if (!(from < to) || !(interval > 0))
        return fail("优化范围 " + formatStation(from) + " 至 " + formatStation(to) + " 无效：起点应小于终点。");
    if ((to - from) / interval > double(kMaxStationTableRows))
        return fail("优化范围内的计算桩号过多（超过 " + std::to_string(kMaxStationTableRows) + " 个）。");
    ModelStations s;
    s.chainage.push_back(from);
    for (double k = std::floor(from / interval) + 1; k * interval < to; ++k)
        if (k * interval > from)
            s.chainage.push_back(k * interval);
    s.chainage.push_back(to);
    for (const double x : s.chainage) {
        const std::optional<double> g = ground.elevationAt(x);
        if (!g)
            return fail("地面线未覆盖 " + formatStation(x) + "：优化范围 " + formatStation(from) + " 至 "
                        + formatStation(to) + " 内每个桩号都需要地面高程。");
        s.ground.push_back(*g);
    }
    return s;
}

struct EarthworkModel::Allocation {
    LinearProgram lp;
    HaulNetwork network;
};

EarthworkModel::EarthworkModel(ModelStations stations, const SectionAreaModel& areas, const EarthworkCosts& costs)
    : stations_(std::move(stations)), areas_(areas), costs_(costs)
{
    const std::vector<double>& x = stations_.chainage;
    std::size_t blockIndex = 0;
    double blockStart = 0;
    for (std::size_t k = 0; k + 1 < x.size(); ++k) {
        const double middle = (x[k] + x[k + 1]) / 2;
        const auto block = static_cast<std::size_t>(std::floor((middle - x.front()) / kHaulBlockLength));
        if (blockPositions_.empty() || block != blockIndex) {
            blockIndex = block;
            blockPositions_.push_back(0);
            blockStart = x[k];
        }
        blockOf_.push_back(blockPositions_.size() - 1);
        blockPositions_.back() = (blockStart + x[k + 1]) / 2;
    }
}

EarthworkModel::~EarthworkModel() = default;

std::vector<double> EarthworkModel::heights(const VerticalAlignment& alignment) const
{
    std::vector<double> h(stations_.chainage.size());
    AlignmentSweep sweep(alignment);
    for (std::size_t i = 0; i < h.size(); ++i)
        h[i] = sweep.evaluate(stations_.chainage[i]).jGc - stations_.ground[i];
    return h;
}

void EarthworkModel::intervalVolumes(std::size_t k, double h1, double h2, double& cut, double& fill) const
{
    // Average end areas on this model's areas; an interval from fill to cut
    // is split at the zero point of the height, linear between the stations.
    const double length = stations_.chainage[k + 1] - stations_.chainage[k];
    const SectionAreas a = areas_.areas(k, h1);
    const SectionAreas b = areas_.areas(k + 1, h2);
    if ((h1 > 0 && h2 < 0) || (h1 < 0 && h2 > 0)) {
        const double toZero = length * (h1 / (h1 - h2));
        const double fromZero = length - toZero;
        fill = (h1 > 0 ? a.fill * toZero : b.fill * fromZero) / 2;
        cut = (h1 > 0 ? b.cut * fromZero : a.cut * toZero) / 2;
        return;
    }
    fill = (a.fill + b.fill) / 2 * length;
    cut = (a.cut + b.cut) / 2 * length;
}

std::optional<EarthworkQuantities> EarthworkModel::quantities(std::span<const double> heights) const
{
    const std::size_t n = intervals();
    EarthworkQuantities q;
    q.cut.resize(n);
    q.fill.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        intervalVolumes(k, heights[k], heights[k + 1], q.cut[k], q.fill[k]);
    if (!allocation_) {
        allocation_ = std::make_unique<Allocation>();
        allocation_->network = optimiser::addHaulNetwork(allocation_->lp, blockPositions_, costs_);
    }
    Allocation& a = *allocation_;
    const std::size_t blocks = blockPositions_.size();
    std::vector<double> blockCut(blocks), blockFill(blocks);
    for (std::size_t k = 0; k < n; ++k) {
        blockCut[blockOf_[k]] += q.cut[k];
        blockFill[blockOf_[k]] += q.fill[k];
    }
    for (std::size_t b = 0; b < blocks; ++b) {
        a.lp.setRowBounds(a.network.supplyRows[b], blockCut[b], blockCut[b]);
        a.lp.setRowBounds(a.network.demandRows[b], blockFill[b], blockFill[b]);
    }
    if (a.lp.solve() != LinearProgram::Status::Optimal)
        return std::nullopt;
    q.used.resize(n);
    q.local.resize(n);
    q.borrow.resize(n);
    q.waste.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        // A block's borrow and waste shared among its intervals by their fill
        // and cut; the solver's last digits cleared (1e-9 m³ is none).
        const std::size_t b = blockOf_[k];
        auto clean = [](double v) { return std::fabs(v) < 1e-6 ? 0.0 : v; };
        const double borrowed = std::clamp(clean(a.lp.value(a.network.borrow[b])), 0.0, blockFill[b]);
        const double wasted = std::clamp(clean(a.lp.value(a.network.waste[b])), 0.0, blockCut[b]);
        q.borrow[k] = blockFill[b] > 0 ? borrowed * (q.fill[k] / blockFill[b]) : 0;
        q.waste[k] = blockCut[b] > 0 ? wasted * (q.cut[k] / blockCut[b]) : 0;
        q.used[k] = q.fill[k] - q.borrow[k];
        q.local[k] = std::min(q.used[k], std::min(q.cut[k] / costs_.cutPerFill, q.fill[k]));
        q.cutTotal += q.cut[k];
        q.fillTotal += q.fill[k];
        q.usedTotal += q.used[k];
        q.borrowTotal += q.borrow[k];
        q.wasteTotal += q.waste[k];
    }
    q.overhaul = optimiser::overhaul(a.lp, a.network);
    q.cutCost = costs_.cut * q.cutTotal;
    q.fillCost = costs_.fill * q.fillTotal;
    q.haulCost = costs_.haul * q.overhaul;
    q.borrowCost = costs_.borrow * q.borrowTotal;
    q.wasteCost = costs_.waste * q.wasteTotal;
    return q;
}

}  // namespace talvenor
