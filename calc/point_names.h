#pragma once

#include <cstddef>
#include <string>

namespace talvenor {

// How messages name grade change point k (index from 0): 第3点（K0+400.000）,
// without the station when the chainage is not a finite number.
std::string pointName(std::size_t k, double chainage);

}  // namespace talvenor
