#pragma once

#include <span>
#include <vector>

#include "calc/optimiser/earthwork_costs.h"
#include "calc/optimiser/linear_program.h"

namespace talvenor::optimiser {

// Where the cut of each haul block goes and where the fill of each comes
// from, as flows in a linear program: cut moved from one block to another
// costs nothing within the free-haul distance and the haul price per m³·km
// beyond it; cut not moved is wasted, fill not made of cut is borrowed.
// Within a block cut and fill meet free of haul.
//
// The flows: the cut of block k enters the haul line at any block within the
// free-haul distance of it, free (through a sparse table of ranges, so that
// each block has two entries instead of one per block in reach), travels
// along the haul line at the haul price per metre, and leaves it as fill
// where it stops. The path from k to j so costs the haul price times the
// distance beyond the free haul, between the blocks' positions.
struct HaulNetwork {
    std::vector<int> supplyRows;   // per block: moved + wasted - cut = 0 (cut in natural m³)
    std::vector<int> demandRows;   // per block: delivered / cutPerFill + borrowed - fill = 0 (fill in compacted m³)
    std::vector<int> delivered;    // per block: cut arriving as fill (natural m³)
    std::vector<int> waste;        // per block: cut to spoil (natural m³)
    std::vector<int> borrow;       // per block: fill borrowed (compacted m³)
    std::vector<int> haulColumns;  // paid haul between neighbouring blocks
    std::vector<double> haulLengths;  // their lengths, m
};

// A column of the program with its coefficient.
struct Term {
    int column = 0;
    double coefficient = 1;
};

// Adds the network for the haul blocks at `positions` (m, increasing) to
// `lp`. The cut and fill of block b are the sums of supply[b] and demand[b]
// when those are given (the rows then say moved + wasted - sum = 0), and
// otherwise the constants the caller sets as both bounds of the rows.
HaulNetwork addHaulNetwork(LinearProgram& lp, std::span<const double> positions, const EarthworkCosts& costs,
                           std::span<const std::vector<Term>> supply = {},
                           std::span<const std::vector<Term>> demand = {});

// The overhaul of a solved network: m³ of cut times km travelled beyond the
// free-haul distance.
double overhaul(const LinearProgram& lp, const HaulNetwork& network);

}  // namespace talvenor::optimiser
