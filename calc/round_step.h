#pragma once

namespace talvenor {

// The smallest step of the 1-2-5 series (..., 0.1, 0.2, 0.5, 1, 2, 5, 10, ...)
// that is at least `minimum`; 0 for a minimum that is not positive and finite.
double roundStep(double minimum);

}  // namespace talvenor
