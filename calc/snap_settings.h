#pragma once

#include <array>

namespace talvenor {

// Snapping while a point is moved: the chainage to a multiple of a step, the
// elevation so that the grade from the previous point (for the start point:
// to the next point) is a multiple of a grade step.
struct SnapSettings {
    bool enabled = true;
    double chainageStep = 1;   // m, one of kChainageSnapSteps
    double gradeStep = 0.0001; // fraction (0.0001 is 0.01 %), one of kGradeSnapSteps
    friend bool operator==(const SnapSettings&, const SnapSettings&) = default;
};
inline constexpr std::array<double, 3> kChainageSnapSteps = {1, 5, 10};          // m
inline constexpr std::array<double, 3> kGradeSnapSteps = {0.0001, 0.0005, 0.001}; // 0.01 %, 0.05 %, 0.1 %

}  // namespace talvenor
