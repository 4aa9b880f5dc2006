#include "calc/optimiser/haul_network.h"

#include <bit>

namespace talvenor::optimiser {
namespace {

// Node balance rows are built at the end from the arcs' ends.
struct Arcs {
    std::vector<std::vector<int>> out, in;  // columns leaving and entering each node
    int node()
    {
        out.emplace_back();
        in.emplace_back();
        return int(out.size()) - 1;
    }
    int arc(LinearProgram& lp, int from, int to, double cost)
    {
        const int column = lp.addColumn(0, LinearProgram::kInfinity, cost);
        if (from >= 0)
            out[std::size_t(from)].push_back(column);
        if (to >= 0)
            in[std::size_t(to)].push_back(column);
        return column;
    }
};

}  // namespace

HaulNetwork addHaulNetwork(LinearProgram& lp, std::span<const double> positions, const EarthworkCosts& costs,
                           std::span<const std::vector<Term>> supply, std::span<const std::vector<Term>> demand)
{
    const std::size_t n = positions.size();
    HaulNetwork net;
    if (n == 0)
        return net;
    Arcs arcs;
    // The haul line, and above it the ranges of 2^level intervals that start
    // at each interval: range[level][s] covers [s, s + 2^level).
    std::vector<std::vector<int>> range(1);
    for (std::size_t k = 0; k < n; ++k)
        range[0].push_back(arcs.node());
    // The reach of each interval's cut within the free haul: [first, last].
    std::vector<std::size_t> first(n), last(n);
    std::size_t widest = 1;
    for (std::size_t k = 0, a = 0, b = 0; k < n; ++k) {
        while (positions[k] - positions[a] > costs.freeHaul * (1 + 1e-12))
            ++a;
        b = std::max(b, k);
        while (b + 1 < n && positions[b + 1] - positions[k] <= costs.freeHaul * (1 + 1e-12))
            ++b;
        first[k] = a;
        last[k] = b;
        widest = std::max(widest, b - a + 1);
    }
    const int levels = std::bit_width(widest) - 1;
    for (int level = 1; level <= levels; ++level) {
        const std::size_t span = std::size_t(1) << level, half = span / 2;
        range.emplace_back();
        for (std::size_t s = 0; s + span <= n; ++s) {
            const int node = arcs.node();
            range.back().push_back(node);
            arcs.arc(lp, node, range[std::size_t(level - 1)][s], 0);
            arcs.arc(lp, node, range[std::size_t(level - 1)][s + half], 0);
        }
    }
    net.supplyRows.resize(n);
    net.demandRows.resize(n);
    std::vector<std::vector<int>> moved(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t width = last[k] - first[k] + 1;
        const int level = std::bit_width(width) - 1;
        const std::size_t span = std::size_t(1) << level;
        const auto& nodes = range[std::size_t(level)];
        moved[k].push_back(arcs.arc(lp, -1, nodes[first[k]], 0));
        if (last[k] + 1 - span != first[k])
            moved[k].push_back(arcs.arc(lp, -1, nodes[last[k] + 1 - span], 0));
        net.delivered.push_back(arcs.arc(lp, range[0][k], -1, 0));
        net.waste.push_back(lp.addColumn(0, LinearProgram::kInfinity, costs.waste));
        net.borrow.push_back(lp.addColumn(0, LinearProgram::kInfinity, costs.borrow));
    }
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const double length = positions[k + 1] - positions[k];
        const double price = costs.haul * length / 1000;
        net.haulColumns.push_back(arcs.arc(lp, range[0][k], range[0][k + 1], price));
        net.haulColumns.push_back(arcs.arc(lp, range[0][k + 1], range[0][k], price));
        net.haulLengths.push_back(length);
        net.haulLengths.push_back(length);
    }
    std::vector<int> columns;
    std::vector<double> coefficients;
    for (std::size_t node = 0; node < arcs.out.size(); ++node) {
        columns.assign(arcs.out[node].begin(), arcs.out[node].end());
        coefficients.assign(columns.size(), 1.0);
        columns.insert(columns.end(), arcs.in[node].begin(), arcs.in[node].end());
        coefficients.resize(columns.size(), -1.0);
        lp.addRow(columns, coefficients, 0, 0);
    }
    for (std::size_t k = 0; k < n; ++k) {
        columns.assign(moved[k].begin(), moved[k].end());
        columns.push_back(net.waste[k]);
        coefficients.assign(columns.size(), 1.0);
        if (!supply.empty()) {
            for (const Term& t : supply[k]) {
                columns.push_back(t.column);
                coefficients.push_back(-t.coefficient);
            }
        }
        net.supplyRows[k] = lp.addRow(columns, coefficients, 0, 0);
        columns = {net.delivered[k], net.borrow[k]};
        coefficients = {1 / costs.cutPerFill, 1};
        if (!demand.empty()) {
            for (const Term& t : demand[k]) {
                columns.push_back(t.column);
                coefficients.push_back(-t.coefficient);
            }
        }
        net.demandRows[k] = lp.addRow(columns, coefficients, 0, 0);
    }
    return net;
}

double overhaul(const LinearProgram& lp, const HaulNetwork& network)
{
    double total = 0;
    for (std::size_t i = 0; i < network.haulColumns.size(); ++i)
        total += lp.value(network.haulColumns[i]) * network.haulLengths[i] / 1000;
    return total;
}

}  // namespace talvenor::optimiser
