#pragma once

#include <span>
#include <string>
#include <vector>

#include "calc/route_features.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// The minimums and maximums of the highway route design standard for one
// design speed; `table` fields name the standard's tables they come from.
struct DesignSpeedLimits {
    int speedKmh = 0;
    double maxGradePercent = 0;   // 最大纵坡
    double minGradeLength = 0;    // 最小坡长, m
    double crestRadiusGeneral = 0, crestRadiusLimit = 0;  // 凸形竖曲线半径 一般值 / 极限值, m
    double sagRadiusGeneral = 0, sagRadiusLimit = 0;      // 凹形竖曲线半径 一般值 / 极限值, m
    double curveLengthGeneral = 0, curveLengthMin = 0;    // 竖曲线长度 一般值 / 最小值, m
};

// 120, 100, 80, 60, 40, 30, 20 km/h, fastest first.
std::span<const DesignSpeedLimits> designSpeedTable();
const DesignSpeedLimits* limitsForSpeed(int speedKmh);

enum class FindingSeverity {
    BelowGeneral,  // meets the limit value but not the general value
    BreaksLimit,   // breaks the limit (or the maximum/minimum) value
};

enum class FindingSubject {
    CrestRadius,
    SagRadius,
    CurveLength,
    Grade,
    GradeLength,
    MinElevation,  // a route feature's 最低高程: the design line passes below it
    MaxElevation,  // a route feature's 最高高程: the design line passes above it
};

struct DesignFinding {
    FindingSubject subject = FindingSubject::Grade;
    FindingSeverity severity = FindingSeverity::BelowGeneral;
    // The point (index) for curve findings, the grade's first point for grade
    // findings, the point governing the worst station for a route feature.
    int point = -1;
    int feature = -1;     // the route feature (index) for elevation findings; -1 for the others
    double value = 0;     // what the alignment has (grades in percent; the design elevation at the worst station)
    double required = 0;  // the value it breaks
    double station = 0;   // elevation findings: the worst station, m
    std::string message;  // UTF-8 Chinese: names the point, grade or feature, the value, the required value and the severity
};

// Every finding for an alignment at a design speed from designSpeedTable();
// empty when the speed is not in it (callers check the speed first).
std::vector<DesignFinding> checkDesign(const VerticalAlignment& alignment, int speedKmh);

// The same findings, then those of the route features' elevation limits
// (checkRouteFeatures); those come whatever the speed.
std::vector<DesignFinding> checkDesign(const VerticalAlignment& alignment, int speedKmh,
                                       const RouteFeatures& features);

}  // namespace talvenor
