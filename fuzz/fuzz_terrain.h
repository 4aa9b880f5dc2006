#pragma once

#include <cmath>
#include <cstdlib>

#include "calc/terrain/tin_from_points.h"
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

// Aborts unless a TIN that was built gives a finite height at the centroid
// of each of its triangles, and one that was not says why.
inline void checkTin(const talvenor::TinBuild& tin)
{
    using namespace talvenor;
    if (!tin.mesh) {
        if (tin.errors.empty())
            std::abort();
        return;
    }
    for (const TinTriangle& t : tin.mesh->triangles()) {
        const TinVertex& a = tin.mesh->vertices()[t[0]];
        const TinVertex& b = tin.mesh->vertices()[t[1]];
        const TinVertex& c = tin.mesh->vertices()[t[2]];
        const std::optional<double> h = tin.mesh->heightAt((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3);
        if (!h || !std::isfinite(*h))
            std::abort();
    }
}
