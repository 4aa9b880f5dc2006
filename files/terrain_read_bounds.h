#pragma once

#include <cstddef>

#include "calc/limits.h"
#include "calc/terrain/terrain_limits.h"

namespace talvenor {

// What the terrain readers take at most: the program's bounds
// (calc/terrain/terrain_limits.h). A fuzz target gives smaller ones, so that
// small inputs reach the code that refuses a file at its bound; the
// messages name the program's bounds.
struct TerrainReadBounds {
    std::size_t surveyPoints = kMaxSurveyPoints;
    std::size_t breakLinePoints = kMaxBreakLinePoints;
    std::size_t tinFaces = kMaxTinFaces;
    int xmlDepth = kMaxXmlDepth;
};

}  // namespace talvenor
