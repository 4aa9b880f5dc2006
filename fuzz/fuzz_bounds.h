#pragma once

#include "files/read_bounds.h"

// Bounds far below the program's, so that inputs of a few hundred bytes
// reach the code that refuses a file at its bound (too many points, ground
// points or features, nesting too deep) as well as the code that reads one.
inline constexpr talvenor::ReadBounds kFuzzBounds{
    .alignmentPoints = 12,
    .groundPoints = 128,
    .routeFeatures = 8,
    .planPoints = 8,
    .xmlDepth = 12,
};
