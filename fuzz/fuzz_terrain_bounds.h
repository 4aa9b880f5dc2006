#pragma once

#include "files/terrain_read_bounds.h"

// Bounds far below the program's, so that inputs of a few hundred bytes
// reach the code that refuses a terrain file at its bound as well as the
// code that reads one.
inline constexpr talvenor::TerrainReadBounds kFuzzTerrainBounds{
    .surveyPoints = 64,
    .breakLinePoints = 32,
    .tinFaces = 64,
    .xmlDepth = 12,
};
