#pragma once

#include <array>

namespace talvenor {

// The vertical exaggerations a profile is drawn at, in the window and on the
// sheets: the vertical scale is the horizontal one times the factor.
inline constexpr std::array<int, 6> kExaggerationFactors{1, 2, 5, 10, 20, 50};
inline constexpr int kDefaultExaggeration = 10;

}  // namespace talvenor
