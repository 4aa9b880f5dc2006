#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calc/calc_state.h"

namespace talvenor {

// Captions of the result label, by curve kind.
inline constexpr const char* kStraightGradeCaption = "直线坡段";
inline constexpr const char* kSagCaption = "凹      型";
inline constexpr const char* kCrestCaption = "凸型";
// The result label's caption before the first calculation.
inline constexpr const char* kResultAreaCaption = "结果显示区";

// The six input texts in field order: chainage and elevation of the grade
// change point (m), left and right grade (%), radius (km), chainage of the
// calculation point (m).
struct CalculateInput {
    std::string_view bLc, bGc, i1, i2, R, jLc;
};

struct CalculateOutput {
    // Elevation of the calculation point, ordinate there, T and E, as shown.
    std::array<std::string, 4> resultTexts;
    std::string kindCaption;
    CurveKind kind = CurveKind::StraightGrade;
    CalcState state;
};

// The Calculate command on texts: converts the inputs into the solver's
// units, solves, and formats what the window shows.
CalculateOutput calculate(const CalculateInput& input);

// The caption for a kind. A positive radius with equal grades has no curve
// at all, so it reads as a straight grade section too.
const char* kindCaption(CurveKind kind);

}  // namespace talvenor
