#include "calc/plan/plan_from_elements.h"

#include <cmath>
#include <limits>

#include "calc/angle_text.h"
#include "calc/station_text.h"

namespace talvenor {
namespace {

std::string metres(double value) { return formatFixed3(value) + " m"; }

bool infinite(double radius) { return std::isinf(radius); }

// The elements that make one curve.
struct CurveRun {
    int spiralIn = -1, arc = -1, spiralOut = -1;
    int first() const { return spiralIn >= 0 ? spiralIn : arc >= 0 ? arc : spiralOut; }
    int last() const { return spiralOut >= 0 ? spiralOut : arc >= 0 ? arc : spiralIn; }
};

struct Runs {
    std::vector<CurveRun> curves;
    std::vector<std::string> errors;
};

bool entering(const GivenElement& e) { return infinite(e.radiusStart) && !infinite(e.radiusEnd); }
bool leaving(const GivenElement& e) { return !infinite(e.radiusStart) && infinite(e.radiusEnd); }

double arcRadius(const GivenElement& e)
{
    return e.radius > 0 ? e.radius : std::hypot(e.startX - e.centreX, e.startY - e.centreY);
}

double spiralRadius(const GivenElement& e) { return entering(e) ? e.radiusEnd : e.radiusStart; }

bool sameRadius(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(a, b) + 1e-9; }

// The curves among the elements, or why the elements are not tangents and
// curves by intersection points.
Runs curveRuns(const std::vector<GivenElement>& elements)
{
    Runs runs;
    auto fail = [&](const GivenElement& e, const std::string& what) { runs.errors.push_back(e.name + "：" + what); };
    const std::size_t n = elements.size();
    for (std::size_t k = 1; k < n; ++k) {
        const GivenElement& a = elements[k - 1];
        const GivenElement& b = elements[k];
        const double gap = std::hypot(b.startX - a.endX, b.startY - a.endY);
        if (gap > kElementTolerance)
            fail(b, "起点与上一线元的终点相距 " + metres(gap) + "，线元须首尾相连");
    }
    for (const GivenElement& e : elements) {
        if (e.kind == GivenElement::Kind::Spiral && infinite(e.radiusStart) == infinite(e.radiusEnd))
            fail(e, infinite(e.radiusStart) ? "回旋线两端半径都为无穷大"
                                            : "回旋线两端半径都有限（卵形曲线），不能用交点法表示");
        if (e.kind == GivenElement::Kind::Spiral && !(e.length > 0))
            fail(e, "回旋线长度须大于 0");
        if (e.kind == GivenElement::Kind::Arc && !(arcRadius(e) > 0))
            fail(e, "圆曲线半径须大于 0");
    }
    if (!runs.errors.empty())
        return runs;

    std::size_t k = 0;
    while (k < n) {
        const GivenElement& e = elements[k];
        if (e.kind == GivenElement::Kind::Line) {
            if (k > 0 && elements[k - 1].kind == GivenElement::Kind::Line) {
                const GivenElement& before = elements[k - 1];
                const double a = azimuthOf(before.endX - before.startX, before.endY - before.startY);
                const double b = azimuthOf(e.endX - e.startX, e.endY - e.startY);
                const double turn = std::fabs(std::remainder(b - a, 2 * 3.14159265358979323846));
                // A straight split in two may bend by the file's rounding.
                const double length = std::hypot(e.endX - e.startX, e.endY - e.startY);
                if (turn * std::min(length, std::hypot(before.endX - before.startX, before.endY - before.startY))
                    > kElementTolerance)
                    fail(e, "与上一直线不在一条直线上（转折 " + formatAngle(turn) + "），交点处没有曲线，不能用交点法表示");
            }
            ++k;
            continue;
        }
        CurveRun run;
        if (e.kind == GivenElement::Kind::Spiral) {
            if (!entering(e)) {
                fail(e, "回旋线由圆曲线渐变为直线，前面却没有圆曲线");
                ++k;
                continue;
            }
            run.spiralIn = int(k++);
        }
        if (k < n && elements[k].kind == GivenElement::Kind::Arc)
            run.arc = int(k++);
        if (k < n && elements[k].kind == GivenElement::Kind::Spiral && leaving(elements[k]))
            run.spiralOut = int(k++);
        if (run.arc < 0 && run.spiralOut < 0) {
            fail(e, "回旋线后面既没有圆曲线，也没有渐变为直线的回旋线");
            continue;
        }
        if (k < n && elements[k].kind == GivenElement::Kind::Arc && run.spiralOut < 0) {
            fail(elements[k], "两段圆曲线直接相连（复曲线），不能用交点法表示");
            ++k;
            continue;
        }
        // One radius and one way of turning for the whole curve.
        const GivenElement& first = elements[std::size_t(run.first())];
        const double radius = run.arc >= 0 ? arcRadius(elements[std::size_t(run.arc)]) : spiralRadius(first);
        bool consistent = true;
        for (int part : {run.spiralIn, run.arc, run.spiralOut}) {
            if (part < 0)
                continue;
            const GivenElement& p = elements[std::size_t(part)];
            if (p.turn != first.turn) {
                fail(p, "转向与同一曲线的前一线元相反");
                consistent = false;
            } else if (p.kind == GivenElement::Kind::Spiral && !sameRadius(spiralRadius(p), radius)) {
                fail(p, "回旋线在圆曲线一端的半径 " + metres(spiralRadius(p)) + " 与圆曲线半径 " + metres(radius)
                            + " 不同");
                consistent = false;
            }
        }
        if (consistent)
            runs.curves.push_back(run);
    }
    return runs;
}

// The azimuth of the route at the start (or end) of a curve's first (last) element.
double tangentAt(const GivenElement& e, bool atStart)
{
    const double sign = e.turn == Turn::Left ? -1 : 1;
    if (e.kind == GivenElement::Kind::Arc) {
        const double rx = (atStart ? e.startX : e.endX) - e.centreX;
        const double ry = (atStart ? e.startY : e.endY) - e.centreY;
        // The centre lies to the right of a right turn: P − O = R(sin az, −cos az).
        return sign > 0 ? azimuthOf(-ry, rx) : azimuthOf(ry, -rx);
    }
    // The chord of a clothoid lies δ = atan(y/x) off its straight end's tangent,
    // towards the turn.
    const ClothoidPoint end = clothoidPoint(e.length, spiralRadius(e) * e.length);
    const double delta = std::atan2(end.y, end.x);
    const double chord = azimuthOf(e.endX - e.startX, e.endY - e.startY);
    return atStart ? chord - sign * delta : chord + sign * delta;
}

}  // namespace

std::variant<PlanLayout, std::vector<std::string>> planFromElements(const std::vector<GivenElement>& elements,
                                                                    double startStation)
{
    if (elements.empty())
        return std::vector<std::string>{"平面线形中没有线元"};
    Runs runs = curveRuns(elements);
    if (!runs.errors.empty())
        return std::move(runs.errors);

    PlanLayout layout;
    layout.startStation = startStation;
    layout.points.push_back({{}, elements.front().startX, elements.front().startY, 0, 0, 0});
    std::vector<std::string> errors;
    for (const CurveRun& run : runs.curves) {
        const GivenElement& first = elements[std::size_t(run.first())];
        const GivenElement& last = elements[std::size_t(run.last())];
        // The JD is where the tangent at the curve's start meets the one at its end.
        const double in = tangentAt(first, true);
        const double out = tangentAt(last, false);
        const double ux = std::cos(in), uy = std::sin(in);
        const double vx = std::cos(out), vy = std::sin(out);
        const double cross = ux * vy - uy * vx;
        const double dx = last.endX - first.startX;
        const double dy = last.endY - first.startY;
        const double sign = first.turn == Turn::Left ? -1 : 1;
        if (!(std::fabs(cross) > std::sin(kStraightOnAngle)) || cross * sign < 0) {
            errors.push_back(first.name + "：曲线前后的切线" + (cross * sign < 0 ? "转向与曲线相反" : "平行")
                             + "，求不出交点");
            continue;
        }
        const double before = (dx * vy - dy * vx) / cross;  // from the curve's start to the JD
        const double after = (ux * dy - uy * dx) / cross;   // from the JD to the curve's end
        if (!(before > 0) || !(after > 0)) {
            errors.push_back(first.name + "：曲线前后的切线相交在曲线之后，求不出交点");
            continue;
        }
        IntersectionPoint jd;
        jd.x = first.startX + before * ux;
        jd.y = first.startY + before * uy;
        jd.radius = run.arc >= 0 ? arcRadius(elements[std::size_t(run.arc)]) : spiralRadius(first);
        jd.spiralIn = run.spiralIn >= 0 ? elements[std::size_t(run.spiralIn)].length : 0;
        jd.spiralOut = run.spiralOut >= 0 ? elements[std::size_t(run.spiralOut)].length : 0;
        layout.points.push_back(jd);
    }
    if (!errors.empty())
        return errors;
    layout.points.push_back({{}, elements.back().endX, elements.back().endY, 0, 0, 0});

    // Each straight on the line between the points before and after it.
    std::size_t before = 0;  // the point before the element: QD, then each JD passed
    for (std::size_t k = 0; k < elements.size(); ++k) {
        if (before < runs.curves.size() && std::size_t(runs.curves[before].last()) < k)
            ++before;
        const GivenElement& e = elements[k];
        if (e.kind != GivenElement::Kind::Line)
            continue;
        const IntersectionPoint& a = layout.points[before];
        const IntersectionPoint& b = layout.points[before + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        auto off = [&](double x, double y) { return std::fabs((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / length; };
        const double worst = std::max(off(e.startX, e.startY), off(e.endX, e.endY));
        if (length > 0 && worst > kElementTolerance)
            errors.push_back(e.name + "：偏离两端交点的连线 " + metres(worst)
                             + "，与相邻的曲线不相切，不能用交点法表示");
    }
    if (!errors.empty())
        return errors;

    auto built = HorizontalAlignment::build(layout);
    if (auto* problems = std::get_if<std::vector<PlanProblem>>(&built)) {
        for (const PlanProblem& p : *problems)
            errors.push_back("由线元求得的交点：" + p.message);
        return errors;
    }
    if (std::string mismatch = planMismatch(std::get<HorizontalAlignment>(built), elements); !mismatch.empty())
        return std::vector<std::string>{std::move(mismatch)};
    return layout;
}

std::string planMismatch(const HorizontalAlignment& alignment, const std::vector<GivenElement>& elements)
{
    const Runs runs = curveRuns(elements);
    if (!runs.errors.empty())
        return runs.errors.front();
    std::vector<std::size_t> curved;
    for (std::size_t k = 1; k + 1 < alignment.points().size(); ++k)
        if (alignment.curves()[k].hasCurve())
            curved.push_back(k);
    if (curved.size() != runs.curves.size())
        return "交点中有 " + std::to_string(curved.size()) + " 处曲线，线元中有 " + std::to_string(runs.curves.size())
               + " 处";
    // Where the elements end, and where the route has the same point.
    std::string mismatch;
    auto compare = [&](const GivenElement& e, double x, double y, double station, const char* what) {
        if (!mismatch.empty())
            return;
        const PlanPoint p = alignment.at(station);
        const double off = std::hypot(p.x - x, p.y - y);
        if (!(off <= kElementTolerance))
            mismatch = e.name + "：" + what + "与按交点算得的位置相差 " + metres(off)
                       + "，线元不能用交点法表示（曲线与直线不相切，或回旋线参数不符）";
    };
    compare(elements.front(), elements.front().startX, elements.front().startY, alignment.startStation(), "起点");
    for (std::size_t i = 0; i < runs.curves.size(); ++i) {
        const CurveRun& run = runs.curves[i];
        const PlanCurve& c = alignment.curves()[curved[i]];
        const GivenElement& first = elements[std::size_t(run.first())];
        compare(first, first.startX, first.startY, c.zh, "起点");
        if (run.spiralIn >= 0)
            compare(elements[std::size_t(run.spiralIn)], elements[std::size_t(run.spiralIn)].endX,
                    elements[std::size_t(run.spiralIn)].endY, c.hy, "终点");
        if (run.arc >= 0)
            compare(elements[std::size_t(run.arc)], elements[std::size_t(run.arc)].endX,
                    elements[std::size_t(run.arc)].endY, c.yh, "终点");
        if (run.spiralOut >= 0)
            compare(elements[std::size_t(run.spiralOut)], elements[std::size_t(run.spiralOut)].endX,
                    elements[std::size_t(run.spiralOut)].endY, c.hz, "终点");
    }
    compare(elements.back(), elements.back().endX, elements.back().endY, alignment.endStation(), "终点");
    return mismatch;
}

}  // namespace talvenor
