#pragma once

#include <span>
#include <string>
#include <vector>

#include "calc/station_table.h"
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

enum class FindingSubject { CrestRadius, SagRadius, CurveLength, Grade, GradeLength };

struct DesignFinding {
    FindingSubject subject = FindingSubject::Grade;
    FindingSeverity severity = FindingSeverity::BelowGeneral;
    int point = -1;   // the point (index) for curve findings, the grade's first point for grade findings
    double value = 0;     // what the alignment has (grades in percent)
    double required = 0;  // the value it breaks
    std::string message;  // UTF-8 Chinese: names the point or grade, the value, the required value and the severity
};

// Every finding for an alignment at a design speed from designSpeedTable();
// empty when the speed is not in it (callers check the speed first).
std::vector<DesignFinding> checkDesign(const VerticalAlignment& alignment, int speedKmh,
                                      const GroundLine* ground = nullptr);

}  // namespace talvenor
