#pragma once

#include <cstddef>

#include "calc/limits.h"

namespace talvenor {

// What the readers take at most: the program's bounds (calc/limits.h). A
// fuzz target gives smaller ones, so that small inputs reach the code that
// refuses a file at its bound; the messages name the program's bounds.
struct ReadBounds {
    std::size_t alignmentPoints = kMaxAlignmentPoints;
    std::size_t groundPoints = kMaxGroundPoints;
    std::size_t routeFeatures = kMaxRouteFeatures;
    std::size_t planPoints = kMaxPlanPoints;
    int xmlDepth = kMaxXmlDepth;
};

}  // namespace talvenor
