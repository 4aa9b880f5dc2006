#pragma once

#include <span>
#include <vector>

#include "calc/design_check.h"
#include "calc/plan/horizontal_alignment.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// The minimums of the plan chapter of the highway route design standard for
// one design speed; the data table names the standard's tables they come from.
struct PlanSpeedLimits {
    int speedKmh = 0;
    double radiusGeneral = 0, radiusLimit = 0;  // 圆曲线最小半径 一般值 / 极限值 (最大超高 8 %), m
    double radiusNoSuperelevation = 0;          // 不设超高的圆曲线最小半径 (路拱 ≤ 2 %), m
    double spiralMin = 0;                       // 缓和曲线最小长度, m
    double curveLengthGeneral = 0, curveLengthMin = 0;  // 平曲线最小长度 一般值 / 最小值, m
    double arcMin = 0;                          // 圆曲线最小长度: 3 s of travel, m
    double smallDeflectionLength = 0;           // 转角 ≤ 7°: 平曲线长度 ≥ this / α (degrees, at least 2), m
};

// 120, 100, 80, 60, 40, 30, 20 km/h, fastest first.
std::span<const PlanSpeedLimits> planSpeedTable();
const PlanSpeedLimits* planLimitsForSpeed(int speedKmh);

// The plan chapter's findings for a route at a design speed, in the order
// of the points; empty when the speed is not in the table. Each names the
// intersection point (or the two around a straight) with the figure as the
// tables print it, and is decided on that figure (a curve of 139.9996 m,
// printed 140.000, meets a minimum of 140 m):
// - radius below 极限值 breaks the standard, below 一般值 falls short of it;
//   at or above 不设超高最小半径 it is noted (no superelevation, nor spirals, needed);
// - a spiral shorter than the minimum breaks it; a curve without one does
//   only where the radius needs superelevation and the speed is above 20 km/h
//   (四级公路 may go without);
// - 平曲线 shorter than 最小值 breaks it, than 一般值 falls short; a
//   deflection of 7° or less asks for the longer curve of its own rule
//   (breaks); a circular arc shorter than 3 s of travel falls short;
// - at 60 km/h and above, a straight between two curves turning the same
//   way shorter than 6V m, or between two turning opposite ways shorter than
//   2V m, falls short, except for an S-curve (both facing spirals there, and
//   a straight of at most (A1 + A2) / 40 between them);
// - any straight longer than 20V m is noted.
std::vector<DesignFinding> checkPlan(const HorizontalAlignment& alignment, int speedKmh);

// A vertical curve as the plan's combination rule sees it, on the same
// continuous distance as the plan's stations.
struct VerticalCurveSpan {
    int point = -1;        // the grade change point (index)
    double chainage = 0;   // its chainage, m
    double bvc = 0, evc = 0;  // 竖曲线起点, 终点, m
};
std::vector<VerticalCurveSpan> verticalCurveSpans(const VerticalAlignment& profile);

// 平包竖: a vertical curve that overlaps a horizontal curve (ZH to HZ) is to
// lie within it; one that reaches out of it is noted (not a breach). A
// vertical curve on a straight meets no horizontal curve and is left alone.
std::vector<DesignFinding> checkCurveCombination(const HorizontalAlignment& plan,
                                                 std::span<const VerticalCurveSpan> verticalCurves);

}  // namespace talvenor
