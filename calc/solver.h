#pragma once

#include "calc/calc_state.h"

namespace talvenor {

// Overwrites the result fields of `state` from its six inputs and names the
// curve kind. Never fails; divides only by a positive radius.
CurveKind solve(CalcState& state);

}  // namespace talvenor
