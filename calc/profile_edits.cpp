#include "calc/profile_edits.h"

#include <cmath>

#include "calc/curve_room.h"
#include "calc/point_names.h"
#include "calc/snapped_grades.h"
#include "calc/step_grid.h"
#include "calc/station_text.h"

namespace talvenor {
namespace {

using Points = std::vector<AlignmentPoint>;

PointsEdit refused(std::string reason) { return PointsEdit{{}, std::move(reason)}; }
PointsEdit done(Points points) { return PointsEdit{std::move(points), {}}; }

std::string name(const Points& points, std::size_t k) { return pointName(k, points[k].chainage); }
std::string metres(double value) { return formatFixed3(value) + " m"; }
std::string percent(double grade) { return formatFixed3(grade * 100) + "%"; }
// A radius as designers write a round one: "5450 m"; with its decimals otherwise.
std::string radiusText(double radius)
{
    if (radius == std::round(radius) && std::fabs(radius) < 1e15)
        return std::to_string(static_cast<long long>(radius)) + " m";
    return metres(radius);
}

// The grade from point k to point k + 1, as VerticalAlignment works it out.
double gradeAfter(const Points& points, std::size_t k)
{
    return (points[k + 1].elevation - points[k].elevation) / (points[k + 1].chainage - points[k].chainage);
}

// Why point k of these points cannot be edited; empty when it can.
std::string pointProblem(const Points& points, std::size_t k)
{
    if (points.size() < 2)
        return "纵断面至少需要两个点（起点和终点）。";
    if (k >= points.size())
        return "没有第" + std::to_string(k + 1) + "点。";
    return {};
}

// Refuses a chainage for point k that reaches a neighbour.
std::string neighbourProblem(const Points& points, std::size_t k, double chainage)
{
    if (k > 0 && !(chainage > points[k - 1].chainage))
        return name(points, k) + "不能移到" + name(points, k - 1) + "处或越过它。";
    if (k + 1 < points.size() && !(chainage < points[k + 1].chainage))
        return name(points, k) + "不能移到" + name(points, k + 1) + "处或越过它。";
    return {};
}

// Why snapping with these steps cannot work; empty when it can.
std::string snapProblem(const SnapSettings& snap)
{
    if (!(snap.chainageStep > 0) || !(snap.gradeStep > 0) || !std::isfinite(snap.chainageStep)
        || !std::isfinite(snap.gradeStep))
        return "吸附的桩号步长和坡度步长须大于 0。";
    return {};
}

PointsEdit moved(const Points& points, std::size_t k, double chainage, double elevation)
{
    if (std::string problem = neighbourProblem(points, k, chainage); !problem.empty())
        return refused(std::move(problem));
    if (!std::isfinite(elevation))
        return refused(name(points, k) + "：高程超出数值范围。");
    Points result = points;
    result[k].chainage = chainage;
    result[k].elevation = elevation;
    return done(std::move(result));
}

const char* measureName(CurveMeasure measure)
{
    switch (measure) {
    case CurveMeasure::TangentLength:
        return "切线长 T";
    case CurveMeasure::ExternalDistance:
        return "外距 E";
    case CurveMeasure::CurveLength:
        return "曲线长 L";
    }
    return "";
}

// Why point k cannot take a curve; empty when it can.
std::string curvePointProblem(const Points& points, std::size_t k)
{
    if (std::string problem = pointProblem(points, k); !problem.empty())
        return problem;
    if (k == 0 || k + 1 == points.size())
        return name(points, k) + "：起点和终点不设竖曲线。";
    const double gradeIn = gradeAfter(points, k - 1);
    const double gradeOut = gradeAfter(points, k);
    if (!std::isfinite(gradeIn) || !std::isfinite(gradeOut))
        return name(points, k) + "：两侧坡度不能计算（里程须严格递增）。";
    if (gradeIn == gradeOut)
        return name(points, k) + "：两侧坡度相同（" + percent(gradeIn) + "），没有竖曲线。";
    return {};
}

PointsEdit withRadius(const Points& points, std::size_t k, double radius)
{
    if (!std::isfinite(radius))
        return refused(name(points, k) + "：所得半径超出数值范围。");
    Points result = points;
    result[k].radius = radius;
    return done(std::move(result));
}

}  // namespace

double snappedChainage(double chainage, const SnapSettings& snap)
{
    if (!snap.enabled || !snapProblem(snap).empty() || !std::isfinite(chainage))
        return chainage;
    return StepGrid(snap.chainageStep).snap(chainage);
}

PointsEdit movePoint(const Points& points, std::size_t k, double chainage, double elevation, const SnapSettings& snap,
                     MoveConstraint constraint)
{
    if (std::string problem = pointProblem(points, k); !problem.empty())
        return refused(std::move(problem));
    if (!std::isfinite(chainage) || !std::isfinite(elevation))
        return refused(name(points, k) + "：位置不是有效数值。");
    if (std::string problem = snapProblem(snap); snap.enabled && !problem.empty())
        return refused(std::move(problem));
    if (constraint == MoveConstraint::KeepChainage)
        chainage = points[k].chainage;
    else if (snap.enabled)
        chainage = StepGrid(snap.chainageStep).snap(chainage);

    if (constraint == MoveConstraint::KeepElevation) {
        elevation = points[k].elevation;
    } else if (snap.enabled && neighbourProblem(points, k, chainage).empty()) {
        const StepGrid grades(snap.gradeStep);
        elevation = elevationForGrade(points, k, chainage, grades.snap(snappingGrade(points, k, chainage, elevation)));
    }
    return moved(points, k, chainage, elevation);
}

PointsEdit nudgePoint(const Points& points, std::size_t k, int chainageSteps, int gradeSteps, const SnapSettings& snap)
{
    if (std::string problem = pointProblem(points, k); !problem.empty())
        return refused(std::move(problem));
    if (std::string problem = snapProblem(snap); !problem.empty())
        return refused(std::move(problem));
    double chainage = points[k].chainage;
    double elevation = points[k].elevation;
    if (chainageSteps != 0) {
        const StepGrid grid(snap.chainageStep);
        chainage = snap.enabled ? grid.value(grid.stepped(chainage, chainageSteps))
                                : chainage + chainageSteps * snap.chainageStep;
        if (std::string problem = neighbourProblem(points, k, chainage); !problem.empty())
            return refused(std::move(problem));
    }
    if (gradeSteps != 0) {
        // Up raises the grade in, and for the start point lowers its grade out.
        const int steps = k == 0 ? -gradeSteps : gradeSteps;
        const double grade = snappingGrade(points, k, chainage, elevation);
        const StepGrid grid(snap.gradeStep);
        const double newGrade = snap.enabled ? grid.value(grid.stepped(grade, steps)) : grade + steps * snap.gradeStep;
        elevation = elevationForGrade(points, k, chainage, newGrade);
    }
    return moved(points, k, chainage, elevation);
}

PointsEdit insertPointOnLine(const VerticalAlignment& alignment, double chainage)
{
    const Points& points = alignment.points();
    if (!std::isfinite(chainage))
        return refused("插入点的桩号不是有效数值。");
    if (!(chainage > alignment.startChainage()) || !(chainage < alignment.endChainage()))
        return refused("插入点 " + formatStation(chainage) + " 须在纵断面起点 " + formatStation(alignment.startChainage())
                       + " 与终点 " + formatStation(alignment.endChainage()) + " 之间。");
    std::size_t at = 0;
    while (points[at].chainage < chainage)
        ++at;
    if (points[at].chainage == chainage)
        return refused(formatStation(chainage) + " 处已有变坡点（第" + std::to_string(at + 1) + "点）。");

    for (std::size_t k = 0; k < points.size(); ++k) {
        const PointCurve& c = alignment.curves()[k];
        if (c.hasCurve() && chainage > c.bvc && chainage < c.evc) {
            return refused(formatStation(chainage) + " 在" + name(points, k) + "的竖曲线内（" + formatStation(c.bvc)
                           + " 至 " + formatStation(c.evc) + "）；插在竖曲线上的变坡点会使这条竖曲线越过它，"
                           + "请在直坡段上插入。");
        }
    }

    Points result = points;
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(at),
                  AlignmentPoint{chainage, alignment.elevationAt(chainage), 0});
    const std::vector<AlignmentProblem> problems = validateAlignment(result);
    if (!problems.empty())
        return refused("在 " + formatStation(chainage) + " 插入变坡点后：" + problems.front().message);
    return done(std::move(result));
}

PointsEdit setGradeOut(const Points& points, std::size_t k, double grade, LaterPoints later)
{
    if (std::string problem = pointProblem(points, k); !problem.empty())
        return refused(std::move(problem));
    if (k + 1 == points.size())
        return refused(name(points, k) + "是终点，没有坡度(出)。");
    if (!std::isfinite(grade))
        return refused(name(points, k) + "：坡度不是有效数值。");
    const double elevation = points[k].elevation + grade * (points[k + 1].chainage - points[k].chainage);
    const double rise = elevation - points[k + 1].elevation;
    if (!std::isfinite(rise))
        return refused(name(points, k) + "：坡度 " + percent(grade) + " 使高程超出数值范围。");
    Points result = points;
    result[k + 1].elevation = elevation;
    if (later == LaterPoints::Follow)
        for (std::size_t j = k + 2; j < result.size(); ++j)
            result[j].elevation += rise;
    return done(std::move(result));
}

PointsEdit setGradeLength(const Points& points, std::size_t k, double length, LaterPoints later)
{
    if (std::string problem = pointProblem(points, k); !problem.empty())
        return refused(std::move(problem));
    if (k + 1 == points.size())
        return refused(name(points, k) + "是终点，没有坡长。");
    if (!std::isfinite(length) || !(length > 0))
        return refused(name(points, k) + "：坡长须大于 0。");
    const double grade = gradeAfter(points, k);
    if (!std::isfinite(grade))
        return refused(name(points, k) + "：坡度不能计算（里程须严格递增）。");
    const double chainage = points[k].chainage + length;
    const double elevation = points[k].elevation + grade * length;
    if (later == LaterPoints::Stay) {
        if (k + 2 == points.size()) {
            return refused(name(points, k) + "：最后一段坡长止于终点，终点桩号由路线确定，保持不变；"
                                             "如需移动终点，请选择“输入坡长、坡度时后续点随之移动”。");
        }
        if (!(chainage < points[k + 2].chainage)) {
            return refused(name(points, k) + "：坡长 " + metres(length) + " 使" + name(points, k + 1) + "移到"
                           + formatStation(chainage) + "，到了" + name(points, k + 2) + "处或越过它；坡长须小于 "
                           + metres(points[k + 2].chainage - points[k].chainage) + "。");
        }
        Points result = points;
        result[k + 1].chainage = chainage;
        result[k + 1].elevation = elevation;
        return done(std::move(result));
    }
    const double shift = chainage - points[k + 1].chainage;
    const double rise = elevation - points[k + 1].elevation;
    Points result = points;
    result[k + 1].chainage = chainage;
    result[k + 1].elevation = elevation;
    for (std::size_t j = k + 2; j < result.size(); ++j) {
        result[j].chainage += shift;
        result[j].elevation += rise;
    }
    return done(std::move(result));
}

PointsEdit setCurveBy(const Points& points, std::size_t k, CurveMeasure measure, double value, double radiusStep)
{
    if (std::string problem = curvePointProblem(points, k); !problem.empty())
        return refused(std::move(problem));
    if (!std::isfinite(value) || !(value > 0))
        return refused(name(points, k) + "：" + measureName(measure) + " 须大于 0。");
    const double change = std::fabs(gradeAfter(points, k) - gradeAfter(points, k - 1));
    double radius = value / change;  // from L
    if (measure == CurveMeasure::TangentLength)
        radius = 2 * value / change;
    else if (measure == CurveMeasure::ExternalDistance)
        radius = 8 * value / (change * change);
    if (radiusStep > 0)
        return roundedRadius(points, k, radius, radiusStep);
    return withRadius(points, k, radius);
}

PointsEdit roundedRadius(const Points& points, std::size_t k, double exact, double step)
{
    if (std::string problem = curvePointProblem(points, k); !problem.empty())
        return refused(std::move(problem));
    if (!std::isfinite(exact) || !(exact > 0))
        return refused(name(points, k) + "：所得半径超出数值范围。");
    if (!(step > 0) || !std::isfinite(step))
        return refused("半径取整步长须大于 0。");
    const std::string asked = "R = " + metres(exact);
    const double nearest = std::round(exact / step) * step;
    const double below = std::floor(exact / step) * step;
    std::string overlap;  // of the nearest multiple, when its curve overlaps
    for (const double radius : {nearest, below}) {
        if (!(radius > 0))
            break;
        Points result = points;
        result[k].radius = radius;
        if (const auto pair = firstOverlapNear(result, k)) {
            if (overlap.empty())
                overlap = "，取 " + radiusText(radius) + " 时" + overlapText(result, *pair);
            continue;
        }
        PointsEdit edit = done(std::move(result));
        edit.note = name(points, k) + "：" + asked + "，取 " + radiusText(radius);
        if (radius != nearest)
            edit.note += "（" + radiusText(nearest) + " 将使竖曲线重叠）";
        return edit;
    }
    if (!overlap.empty())
        return refused(name(points, k) + "：" + asked + overlap + "。");
    return refused(name(points, k) + "：" + asked + "，不足半径取整步长 " + radiusText(step) + "，请改用较大的值或较小的取整步长。");
}

// The radius through a given point.
//
// Take point k at chainage c and elevation z, grades g1 in and g2 out, the
// grade change Δ = g2 - g1 and its size a = |Δ|. A curve of radius R has the
// tangent length T = R a / 2; at a chainage x a distance d = |x - c| from the
// point, inside the curve (d < T), the design line lies off the tangent of
// its side (g1 before c, g2 after) by
//     y(x) - yt(x) = s (T - d)² / (2R),   yt(x) = z + g (x - c),
// above it for a sag (s = +1, Δ > 0), below it for a crest (s = -1). So a
// target (x, y) with h = y - yt(x) needs s h >= 0, and with u = sqrt(R):
//     (R a / 2 - d)² = 2 R |h|
//     R a / 2 - d = sqrt(2 R |h|)          (positive: x is inside the curve)
//     (a / 2) u² - sqrt(2 |h|) u - d = 0
//     u = (sqrt(2 |h|) + sqrt(2 |h| + 2 a d)) / a   (the positive root)
//     R = u² = ((sqrt(2 |h|) + sqrt(2 |h| + 2 a d)) / a)².
// At d = 0 this is R = 8 |h| / a², the radius with E = |h|; at h = 0 it is
// R = 2 d / a, the largest curve through x, which ends there (T = d); with
// d = h = 0 no curve passes (R would be 0). The curve must also stay within
// reach: T no longer than the distance to the previous point's curve end
// (that point itself when it has no curve) and to the next point's curve
// start, as validateAlignment requires.
PointsEdit setCurveThrough(const Points& points, std::size_t k, double chainage, double elevation, double radiusStep)
{
    if (std::string problem = curvePointProblem(points, k); !problem.empty())
        return refused(std::move(problem));
    if (!std::isfinite(chainage) || !std::isfinite(elevation))
        return refused(name(points, k) + "：通过点的桩号或高程不是有效数值。");
    const AlignmentPoint& p = points[k];
    const std::string where = formatStation(chainage);
    if (!(chainage > points[k - 1].chainage) || !(chainage < points[k + 1].chainage))
        return refused(where + " 不在" + name(points, k - 1) + "与" + name(points, k + 1) + "之间，" + name(points, k)
                       + "的竖曲线到不了。");

    const double gradeIn = gradeAfter(points, k - 1);
    const double gradeOut = gradeAfter(points, k);
    const double change = gradeOut - gradeIn;
    const double a = std::fabs(change);
    const double d = std::fabs(chainage - p.chainage);
    const double tangentElevation = p.elevation + (chainage <= p.chainage ? gradeIn : gradeOut) * (chainage - p.chainage);
    const double h = elevation - tangentElevation;
    const bool sag = change > 0;
    // A nanometre off the tangent is the rounding of a point typed on it.
    constexpr double kOnTangent = 1e-9;
    if ((sag ? h < -kOnTangent : h > kOnTangent)) {
        return refused(where + " 处高程 " + formatFixed3(elevation) + " 在切线" + (sag ? "下方 " : "上方 ")
                       + metres(std::fabs(h)) + "；" + name(points, k) + "为" + (sag ? "凹形" : "凸形")
                       + "竖曲线，只在切线" + (sag ? "上方" : "下方") + "通过。");
    }
    const double offset = std::fabs(h) <= kOnTangent ? 0 : std::fabs(h);
    if (d == 0 && offset == 0)
        return refused("该点就是" + name(points, k) + "本身，竖曲线不通过变坡点。");

    const double root = (std::sqrt(2 * offset) + std::sqrt(2 * offset + 2 * a * d)) / a;
    const double radius = root * root;
    const double tangent = (a * radius) / 2;

    const double before = points[k - 1].chainage + tangentAt(points, k - 1);
    const double after = points[k + 1].chainage - tangentAt(points, k + 1);
    const std::string needed = "通过 " + where + " 需半径 " + metres(radius) + "、切线长 " + metres(tangent) + "，";
    const double overBefore = before - (p.chainage - tangent);
    if (overBefore > kCurveOverlapTolerance) {
        const bool curve = tangentAt(points, k - 1) > 0;
        return refused(needed + (curve ? "将与" + name(points, k - 1) + "的竖曲线重叠 "
                                       : "竖曲线起点将超出" + std::string(k == 1 ? "纵断面起点" : name(points, k - 1)) + " ")
                       + metres(overBefore) + "。");
    }
    const double overAfter = (p.chainage + tangent) - after;
    if (overAfter > kCurveOverlapTolerance) {
        const bool curve = tangentAt(points, k + 1) > 0;
        return refused(needed + (curve ? "将与" + name(points, k + 1) + "的竖曲线重叠 "
                                       : "竖曲线终点将超出" + std::string(k + 2 == points.size() ? "纵断面终点"
                                                                                                : name(points, k + 1)) + " ")
                       + metres(overAfter) + "。");
    }
    if (radiusStep > 0)
        return roundedRadius(points, k, radius, radiusStep);
    return withRadius(points, k, radius);
}

}  // namespace talvenor
