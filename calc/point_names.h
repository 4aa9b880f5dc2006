#pragma once

#include <cstddef>
#include <string>

#include "calc/chain_breaks.h"

namespace talvenor {

// How messages name grade change point k (index from 0): 第3点（K0+400.000）,
// the station labelled as the job's chain breaks label it, without it when
// the chainage is not a finite number within the bound of calc/limits.h.
std::string pointName(std::size_t k, double chainage, const Stationing& stationing = Stationing{});

}  // namespace talvenor
