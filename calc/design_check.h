#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "calc/route_features.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// 最大坡长: the longest a grade of this steepness may run.
struct GradeLengthLimit {
    double gradePercent = 0;
    double maxLength = 0;  // m; zero ends a list
};

// The minimums and maximums of the highway route design standard for one
// design speed; the data table names the standard's tables they come from.
struct DesignSpeedLimits {
    int speedKmh = 0;
    double maxGradePercent = 0;   // 最大纵坡
    double minGradeLength = 0;    // 最小坡长, m
    double crestRadiusGeneral = 0, crestRadiusLimit = 0;  // 凸形竖曲线半径 一般值 / 极限值, m
    double sagRadiusGeneral = 0, sagRadiusLimit = 0;      // 凹形竖曲线半径 一般值 / 极限值, m
    double curveLengthGeneral = 0, curveLengthMin = 0;    // 竖曲线长度 一般值 / 最小值, m
    // 最大坡长 of the grades listed, gentlest first. A grade below the
    // gentlest has no limit; one steeper than the steepest takes its length;
    // one between two listed grades takes the length interpolated linearly.
    std::array<GradeLengthLimit, 7> maxGradeLengths{};
};

// The rules of the profile chapter that do not depend on the design speed.
struct ProfileRules {
    // Grades steeper than this in one direction, one after the other, may
    // add up to no more than their maximum lengths (the sum of each length
    // over its maximum at most 1) unless an easing grade (缓和坡段) separates
    // them: a grade no steeper than easingGradeMaxPercent and at least the
    // minimum grade length long.
    double steepGradePercent = 0;
    double easingGradeMaxPercent = 0;
    // A grade in cut gentler than this drains badly (general level).
    double drainageMinGradePercent = 0;
    // 平均纵坡, at design speeds up to averageGradeMaxSpeedKmh, where the
    // profile climbs (or falls) averageGradeMinRise metres or more in one
    // direction: at most averageGradeMaxPercent for a rise up to
    // averageGradeHighRise, averageGradeHighMaxPercent above it, and
    // averageGradeWindowMaxPercent over any averageGradeWindow metres.
    int averageGradeMaxSpeedKmh = 0;
    double averageGradeMinRise = 0, averageGradeHighRise = 0;
    double averageGradeMaxPercent = 0, averageGradeHighMaxPercent = 0;
    double averageGradeWindow = 0, averageGradeWindowMaxPercent = 0;
};

// 120, 100, 80, 60, 40, 30, 20 km/h, fastest first.
std::span<const DesignSpeedLimits> designSpeedTable();
const DesignSpeedLimits* limitsForSpeed(int speedKmh);
const ProfileRules& profileRules();

enum class FindingSeverity {
    BelowGeneral,  // meets the limit value but not the general value (or what the standard recommends)
    BreaksLimit,   // breaks the limit (or the maximum/minimum) value
    Note,          // breaks nothing: what the designer should know (a long straight, no superelevation needed)
    NotChecked,    // a route feature, or a stretch of one, that the profile does not reach
};
// 低于一般值, 超出极限值, 未检查: the severity as the window and the command line name it.
const char* findingSeverityText(FindingSeverity severity);
// Whether a finding needs the designer's attention: a limit broken, or a
// route feature not checked. The command line's check exits 3 for these;
// findings below the general value only are advice.
bool needsAttention(FindingSeverity severity);

enum class FindingSubject {
    CrestRadius,
    SagRadius,
    CurveLength,
    Grade,
    GradeLength,
    MissingCurve,    // a grade change without a vertical curve
    MaxGradeLength,  // a grade longer than its maximum length
    SteepGrades,     // steep grades in one direction without an easing grade between
    DrainageGrade,   // a gentle grade in cut
    AverageGrade,    // 平均纵坡 of a long climb
    MinElevation,    // a route feature's 最低高程: the design line passes below it
    MaxElevation,    // a route feature's 最高高程: the design line passes above it
    // The plan chapter (calc/plan/plan_check.h); `point` is the intersection point.
    PlanRadius,            // 圆曲线半径
    NoSuperelevation,      // a radius that needs no superelevation (noted)
    SpiralLength,          // 缓和曲线长度
    PlanCurveLength,       // 平曲线长度, also of a small deflection
    ArcLength,             // 圆曲线长度
    SameDirectionTangent,  // the straight between two curves turning the same way
    ReverseTangent,        // the straight between two curves turning opposite ways
    LongTangent,           // a straight longer than 20V (noted)
    CurveCombination,      // 平包竖: a vertical curve not within the horizontal curve it meets (noted)
    OutsideProfile,  // a route feature with limits, or part of one, before the profile's start or after its end
};

// Whether a finding is of the plan chapter, its `point` an intersection point.
constexpr bool isPlanSubject(FindingSubject subject) { return subject >= FindingSubject::PlanRadius; }

struct DesignFinding {
    FindingSubject subject = FindingSubject::Grade;
    FindingSeverity severity = FindingSeverity::BelowGeneral;
    // The point (index) for curve findings, the grade's first point for grade
    // findings; -1 for a route feature's, which is at `station`; for the
    // plan's findings the intersection point (index into the plan's points:
    // the first of the two curves for a straight between them).
    int point = -1;
    int feature = -1;     // the route feature (index) for its findings; -1 for the others
    // What the alignment has, as the message shows it (grades in percent; the
    // design elevation at the worst station).
    double value = 0;
    double required = 0;  // the value it breaks
    // A route feature's findings: the worst station, m, or the first station
    // not checked; the plan's: where it starts (ZH, the straight), m.
    double station = 0;
    std::string message;  // UTF-8 Chinese: names the point, grade or feature, the value, the required value and the severity
    friend bool operator==(const DesignFinding&, const DesignFinding&) = default;
};

// Every finding for an alignment at a design speed from designSpeedTable(),
// in the order of the points; empty when the speed is not in it (callers
// check the speed first). The drainage check needs the ground line. Every
// comparison is exact on the typed values: a grade of exactly 5 % meets a 5 %
// maximum, a length of exactly 700 m meets a 700 m one.
// Stations in the messages are labelled by `stationing`.
std::vector<DesignFinding> checkDesign(const VerticalAlignment& alignment, int speedKmh,
                                      const GroundLine* ground = nullptr, const Stationing& stationing = Stationing{});

// The same findings, then those of the route features' elevation limits
// (checkRouteFeatures); those come whatever the speed.
std::vector<DesignFinding> checkDesign(const VerticalAlignment& alignment, int speedKmh,
                                       const RouteFeatures& features, const GroundLine* ground = nullptr,
                                       const Stationing& stationing = Stationing{});

}  // namespace talvenor
