#include "calc/optimiser/grade_line_problem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/design_checker.h"
#include "calc/station_text.h"

namespace talvenor::optimiser {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::string percent(double fraction) { return formatFixed3(fraction * 100) + "%"; }

std::string levelText(const LevelLimit& l, bool lower)
{
    if (l.pinned)
        return "固定高程 " + formatFixed3(l.lower) + " m";
    return lower ? "最低高程 " + formatFixed3(l.lower) + " m" : "最高高程 " + formatFixed3(l.upper) + " m";
}

}  // namespace

double GradeRules::allowedGrade(double length) const
{
    // The maximum length falls as the grade steepens: the steepest grade whose
    // maximum length still reaches `length`, by halving.
    // The checker's own rule, in its exact arithmetic.
    auto reaches = [&](double percentValue) {
        const mpq_class p(percentValue);
        const design::LengthBracket bracket = design::lengthBracket(*limits, p);
        return bracket.below < 0 || design::maxLength(*limits, bracket, p) >= exact::decimalValue(length);
    };
    const double steepest = maxGrade * 100;
    if (reaches(steepest))
        return maxGrade;
    double low = 0, high = steepest;
    for (int i = 0; i < 40; ++i) {
        const double mid = (low + high) / 2;
        (reaches(mid) ? low : high) = mid;
    }
    return low / 100;
}

std::optional<Problem> makeProblem(const GradeLineRequest& request, std::string* problemText)
{
    auto fail = [&](std::string text) {
        if (problemText)
            *problemText = std::move(text);
        return std::nullopt;
    };
    Problem p;
    p.rules.limits = limitsForSpeed(request.speedKmh);
    if (!p.rules.limits)
        return fail("设计速度 " + std::to_string(request.speedKmh) + " km/h 不在规范表中（可用 120、100、80、60、40、30、20）。");
    const DesignSpeedLimits& l = *p.rules.limits;
    const GradeLineSteps& steps = request.steps;
    if (!(steps.gradePercent >= 0.001 && steps.gradePercent <= 0.5))
        return fail("坡度取整步长 " + formatFixed3(steps.gradePercent) + "% 不在 0.001%～0.5% 内。");
    if (!(steps.radius >= 1 && steps.radius <= 10000))
        return fail("半径取整步长 " + formatFixed3(steps.radius) + " m 不在 1～10000 m 内。");
    if (!(steps.station >= 1 && steps.station <= 100))
        return fail("变坡点桩号取整步长 " + formatFixed3(steps.station) + " m 不在 1～100 m 内。");
    if (!(request.stationInterval >= 1 && request.stationInterval <= 100))
        return fail("土方计算桩距 " + formatFixed3(request.stationInterval) + " m 不在 1～100 m 内。");
    if (request.ground.points().size() < 2)
        return fail("没有地面线：自动拉坡需要至少两个地面点。");
    p.from = request.from.value_or(request.ground.points().front().chainage);
    p.to = request.to.value_or(request.ground.points().back().chainage);
    if (!(p.from < p.to))
        return fail("优化范围 " + formatStation(p.from) + " 至 " + formatStation(p.to) + " 无效：起点应小于终点。");
    GradeRules& r = p.rules;
    r.maxGrade = l.maxGradePercent / 100;
    r.minGradeLength = l.minGradeLength;
    r.crestRadius = request.generalValues ? l.crestRadiusGeneral : l.crestRadiusLimit;
    r.sagRadius = request.generalValues ? l.sagRadiusGeneral : l.sagRadiusLimit;
    r.curveLength = request.generalValues ? l.curveLengthGeneral : l.curveLengthMin;
    r.gradeStep = steps.gradePercent / 100;
    r.radiusStep = steps.radius;
    r.stationStep = steps.station;

    auto inRange = [&](double x) { return x >= p.from && x <= p.to; };
    if (request.startElevation)
        p.limits.push_back({p.from, *request.startElevation, *request.startElevation, true, "起点"});
    if (request.endElevation)
        p.limits.push_back({p.to, *request.endElevation, *request.endElevation, true, "终点"});
    for (const RouteFeature& f : request.features) {
        if (!f.minElevation && !f.maxElevation)
            continue;
        const std::string name = "「" + (f.name.empty() ? std::string(routeFeatureTypeText(f.type)) : f.name) + "」";
        const double lower = f.minElevation.value_or(-kInf);
        const double upper = f.maxElevation.value_or(kInf);
        if (lower > upper)
            return fail(name + "（" + formatStation(f.station) + "）的最低高程 " + formatFixed3(lower) + " m 高于最高高程 "
                        + formatFixed3(upper) + " m。");
        if (f.fixed && inRange(f.station)) {
            const double level = f.minElevation ? lower : upper;
            p.limits.push_back({f.station, level, level, true, name});
        }
        // A span is kept at its ends and at every round station within it.
        const double end = f.endStation.value_or(f.station);
        const double first = std::max(f.station, p.from), last = std::min(end, p.to);
        if (first > last)
            continue;
        // The pinned level stands for the limits at its own station.
        if (!(f.fixed && first == f.station))
            p.limits.push_back({first, lower, upper, false, name});
        if (last > first) {
            const double step = request.stationInterval;
            for (double k = std::floor(first / step) + 1; k * step < last; ++k)
                p.limits.push_back({k * step, lower, upper, false, name});
            p.limits.push_back({last, lower, upper, false, name});
        }
    }
    std::stable_sort(p.limits.begin(), p.limits.end(),
                     [](const LevelLimit& a, const LevelLimit& b) { return a.chainage < b.chainage; });
    for (std::size_t i = 0; i + 1 < p.limits.size(); ++i) {
        const LevelLimit& a = p.limits[i];
        const LevelLimit& b = p.limits[i + 1];
        if (a.pinned && b.pinned && a.chainage == b.chainage && a.lower != b.lower)
            return fail(a.name + "与" + b.name + "在 " + formatStation(a.chainage) + " 处固定的高程不同（"
                        + formatFixed3(a.lower) + " m 与 " + formatFixed3(b.lower) + " m）。");
    }
    return p;
}

std::optional<std::string> levelConflict(const Problem& problem)
{
    const std::vector<LevelLimit>& limits = problem.limits;
    if (limits.size() > 20000)
        return std::nullopt;  // left to the solver
    const double g = problem.rules.maxGrade;
    for (std::size_t i = 0; i < limits.size(); ++i) {
        for (std::size_t j = i + 1; j < limits.size(); ++j) {
            const LevelLimit& a = limits[i];
            const LevelLimit& b = limits[j];
            const double distance = b.chainage - a.chainage;
            for (const bool upward : {true, false}) {
                // upward: b's lower level above a's upper level.
                const double rise = upward ? b.lower - a.upper : a.lower - b.upper;
                if (!std::isfinite(rise) || rise <= g * distance + 1e-9)
                    continue;
                if (distance <= 0)
                    return a.name + "与" + b.name + "在 " + formatStation(a.chainage) + " 处的高程要求互相矛盾（"
                        + levelText(upward ? b : a, true) + " 高于 " + levelText(upward ? a : b, false) + "）。";
                return a.name + "（" + formatStation(a.chainage) + "，" + levelText(a, !upward) + "）与" + b.name + "（"
                    + formatStation(b.chainage) + "，" + levelText(b, upward) + "）相距 " + formatFixed3(distance)
                    + " m，高差至少 " + formatFixed3(rise) + " m，需要纵坡 " + percent(rise / distance) + "，大于最大纵坡 "
                    + percent(g) + "：没有纵断面能同时满足这两处高程。";
            }
        }
    }
    return std::nullopt;
}

}  // namespace talvenor::optimiser
