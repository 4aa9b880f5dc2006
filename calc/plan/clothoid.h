#pragma once

namespace talvenor {

// A point of a clothoid (回旋线) in the spiral's own frame: x along the
// tangent at its start (where the curvature is zero), y towards the side it
// turns to, both in m.
struct ClothoidPoint {
    double x = 0;
    double y = 0;
};

// The clothoid of parameter A (A² = R·Ls) at arc length l ≥ 0 from its
// start, where the tangent has turned θ = l² / (2A²):
//   x = l · Σ (−1)ⁿ θ²ⁿ / ((4n+1)(2n)!),  y = l · Σ (−1)ⁿ θ²ⁿ⁺¹ / ((4n+3)(2n+1)!).
// Both series alternate, and their terms shrink from the one where
// θ²(2k+1) < (k+1)(k+2)(2k+5) on (from the first for any θ ≤ π, the most a
// spiral of a valid route turns), so the error of stopping is below the
// first term left out. The sum stops once the next two terms are below
// kClothoidRelativeError · l and shrinking: each coordinate is within
// 1e-12 · l of the true one (a nanometre per kilometre of spiral), besides
// the rounding of a few dozen double operations.
inline constexpr double kClothoidRelativeError = 1e-12;
ClothoidPoint clothoidPoint(double l, double aSquared);

// The constants of a spiral of length Ls leading into a circular curve of
// radius R (both > 0), in the spiral's own frame.
struct SpiralConstants {
    double length = 0;  // Ls, m
    double A = 0;       // √(R·Ls), m
    double beta = 0;    // β0 = Ls / (2R): the angle the spiral turns, rad
    double x = 0, y = 0;  // the spiral's end
    double p = 0;       // 内移值 p = y − R(1 − cos β0): how far the circle moves in
    double q = 0;       // 切线增长值 q = x − R·sin β0
};
// All zero for Ls = 0 (no spiral).
SpiralConstants spiralConstants(double radius, double length);

}  // namespace talvenor
