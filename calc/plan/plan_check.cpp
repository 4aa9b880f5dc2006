#include "calc/plan/plan_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "calc/angle_text.h"
#include "calc/design_checker.h"
#include "calc/point_names.h"
#include "calc/station_text.h"

namespace talvenor {
namespace {

// 公路路线设计规范 JTG D20-2017, chapter 7 (平面), as its values are commonly
// tabulated (neither the table numbers nor the values are confirmed here
// against the printed text):
//   radius general/limit  圆曲线最小半径; the limit for a maximum superelevation of 8 %
//   no superelevation     不设超高的圆曲线最小半径, for a crown of 2 % or less
//   spiral                缓和曲线最小长度 (tables after the 2006 edition give 50, 35
//                         and 25 m at 60, 40 and 30 km/h; these are the later values)
//   curve length          平曲线最小长度 一般值 / 最小值
//   arc                   圆曲线最小长度: 3 s of travel, V / 1.2 rounded up to 5 m
//   small deflection      转角 ≤ 7° 时的平曲线长度: this over α in degrees, α below 2° as 2°
constexpr std::array<PlanSpeedLimits, 7> kPlanLimits = {{
    // km/h radius gen/lim  no superelev. spiral curve gen/min arc  small deflection
    {120, 1000, 650, 5500, 100, 600, 200, 100, 1400},
    {100, 700, 400, 4000, 85, 500, 170, 85, 1200},
    {80, 400, 250, 2500, 70, 400, 140, 70, 1000},
    {60, 200, 125, 1500, 60, 300, 100, 50, 700},
    {40, 100, 60, 600, 40, 200, 70, 35, 500},
    {30, 65, 30, 350, 30, 150, 50, 25, 350},
    {20, 30, 15, 150, 20, 100, 40, 20, 280},
}};

// The straight rules of the chapter (直线, 7.2): in multiples of the design
// speed V (km/h), in metres; the minimums from 60 km/h up.
constexpr double kSameDirectionFactor = 6;
constexpr double kReverseFactor = 2;
constexpr double kLongStraightFactor = 20;
constexpr int kStraightRulesFromKmh = 60;
// An S-curve may keep a straight of (A1 + A2) / 40 between its spirals.
constexpr double kSCurveStraightDivisor = 40;
constexpr double kSmallDeflectionDegrees = 7;
constexpr double kSmallestCountedDeflectionDegrees = 2;

using design::number;

std::string metres(Fixed3 value) { return value.text() + " m"; }

// A figure as printed below a value of the standard.
bool below(Fixed3 value, double required) { return value < roundedDecimal(required); }

class PlanChecker {
public:
    PlanChecker(const HorizontalAlignment& a, const PlanSpeedLimits& limits) : a_(a), limits_(limits) {}

    std::vector<DesignFinding> run()
    {
        std::vector<std::size_t> curved;
        for (std::size_t k = 1; k + 1 < a_.points().size(); ++k) {
            if (!a_.curves()[k].hasCurve())
                continue;
            curved.push_back(k);
            checkRadius(k);
            checkSpirals(k);
            checkLengths(k);
        }
        checkStraights(curved);
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const DesignFinding& x, const DesignFinding& y) { return x.point < y.point; });
        return std::move(findings_);
    }

private:
    std::string name(std::size_t k) const
    {
        return a_.pointName(k) + "（" + formatStation(a_.curves()[k].station) + "）";
    }

    void add(FindingSubject subject, FindingSeverity severity, std::size_t point, double station, Fixed3 value,
             double required, std::string message)
    {
        DesignFinding f;
        f.subject = subject;
        f.severity = severity;
        f.point = static_cast<int>(point);
        f.value = value.value();
        f.required = required;
        f.station = station;
        f.message = std::move(message);
        findings_.push_back(std::move(f));
    }

    void checkRadius(std::size_t k)
    {
        const PlanCurve& c = a_.curves()[k];
        const Fixed3 r = roundedDecimal(c.radius);
        const std::string start = name(k) + "：圆曲线半径 " + metres(r);
        // The radius is typed, as the standard's values are: their doubles compare as they do.
        if (c.radius < limits_.radiusLimit) {
            add(FindingSubject::PlanRadius, FindingSeverity::BreaksLimit, k, c.zh, r, limits_.radiusLimit,
                start + " 小于极限值 " + number(limits_.radiusLimit) + " m，不满足规范要求。");
        } else if (c.radius < limits_.radiusGeneral) {
            add(FindingSubject::PlanRadius, FindingSeverity::BelowGeneral, k, c.zh, r, limits_.radiusGeneral,
                start + " 小于一般值 " + number(limits_.radiusGeneral) + " m（满足极限值 "
                    + number(limits_.radiusLimit) + " m）。");
        } else if (c.radius >= limits_.radiusNoSuperelevation) {
            add(FindingSubject::NoSuperelevation, FindingSeverity::Note, k, c.zh, r, limits_.radiusNoSuperelevation,
                start + " 不小于不设超高的最小半径 " + number(limits_.radiusNoSuperelevation)
                    + " m（路拱不大于 2%），可不设超高和缓和曲线。");
        }
    }

    void checkSpirals(std::size_t k)
    {
        const PlanCurve& c = a_.curves()[k];
        const bool needsSpiral = c.radius < limits_.radiusNoSuperelevation && limits_.speedKmh > 20;
        const struct {
            const SpiralConstants& spiral;
            const char* which;
        } sides[] = {{c.in, "Ls1"}, {c.out, "Ls2"}};
        for (const auto& side : sides) {
            const double length = side.spiral.length;
            if (length > 0 && length < limits_.spiralMin) {
                add(FindingSubject::SpiralLength, FindingSeverity::BreaksLimit, k, c.zh, roundedDecimal(length),
                    limits_.spiralMin,
                    name(k) + "：缓和曲线长度 " + side.which + " " + metres(roundedDecimal(length)) + " 小于最小长度 "
                        + number(limits_.spiralMin) + " m，不满足规范要求。");
            } else if (length == 0 && needsSpiral) {
                add(FindingSubject::SpiralLength, FindingSeverity::BreaksLimit, k, c.zh, Fixed3{}, limits_.spiralMin,
                    name(k) + "：未设缓和曲线 " + side.which + "：半径 " + metres(roundedDecimal(c.radius))
                        + " 小于不设超高的最小半径 " + number(limits_.radiusNoSuperelevation)
                        + " m，须设缓和曲线（最小长度 " + number(limits_.spiralMin) + " m），不满足规范要求。");
            }
        }
    }

    void checkLengths(std::size_t k)
    {
        const PlanCurve& c = a_.curves()[k];
        const Fixed3 length = roundedDecimal(c.L);
        const std::string curve = name(k) + "：平曲线长度 " + metres(length);
        if (below(length, limits_.curveLengthMin)) {
            add(FindingSubject::PlanCurveLength, FindingSeverity::BreaksLimit, k, c.zh, length,
                limits_.curveLengthMin,
                curve + " 小于最小值 " + number(limits_.curveLengthMin) + " m，不满足规范要求。");
        } else if (below(length, limits_.curveLengthGeneral)) {
            add(FindingSubject::PlanCurveLength, FindingSeverity::BelowGeneral, k, c.zh, length,
                limits_.curveLengthGeneral,
                curve + " 小于一般值 " + number(limits_.curveLengthGeneral) + " m（满足最小值 "
                    + number(limits_.curveLengthMin) + " m）。");
        }
        const double degrees = c.deflection * 180 / std::numbers::pi;
        if (degrees <= kSmallDeflectionDegrees) {
            const double counted = std::max(degrees, kSmallestCountedDeflectionDegrees);
            const double required = limits_.smallDeflectionLength / counted;
            if (length < roundedDecimal(required))
                add(FindingSubject::PlanCurveLength, FindingSeverity::BreaksLimit, k, c.zh, length, required,
                    name(k) + "：转角 " + formatAngle(c.deflection) + " 不大于 7°，平曲线长度 " + metres(length)
                        + " 小于 " + number(limits_.smallDeflectionLength) + "/α = "
                        + metres(roundedDecimal(required))
                        + (degrees < kSmallestCountedDeflectionDegrees ? "（α 小于 2° 时按 2° 计）" : "")
                        + "，不满足规范要求。");
        }
        const Fixed3 arc = roundedDecimal(c.arcLength);
        if (below(arc, limits_.arcMin))
            add(FindingSubject::ArcLength, FindingSeverity::BelowGeneral, k, c.hy, arc, limits_.arcMin,
                name(k) + "：圆曲线长度 " + metres(arc) + " 小于 3 s 行程 " + number(limits_.arcMin)
                    + " m（宜不小于）。");
    }

    // The straights between curves (JDs without a curve lie on them).
    void checkStraights(const std::vector<std::size_t>& curved)
    {
        const double v = limits_.speedKmh;
        const std::size_t last = a_.points().size() - 1;
        std::size_t before = 0;  // QD, then each curve in turn
        for (std::size_t i = 0; i <= curved.size(); ++i) {
            const std::size_t after = i < curved.size() ? curved[i] : last;
            const PlanCurve& x = a_.curves()[before];
            const PlanCurve& y = a_.curves()[after];
            const Fixed3 straight = roundedDecimal(y.zh - x.hz);
            const std::string between = a_.pointName(before) + " 与 " + a_.pointName(after) + " 之间（"
                + formatStation(x.hz) + " 至 " + formatStation(y.zh) + "）";
            const bool twoCurves = before != 0 && after != last;
            if (twoCurves && limits_.speedKmh >= kStraightRulesFromKmh)
                checkBetween(before, after, straight, between);
            if (straight > roundedDecimal(kLongStraightFactor * v))
                add(FindingSubject::LongTangent, FindingSeverity::Note, before, x.hz, straight,
                    kLongStraightFactor * v,
                    between + "的直线长 " + metres(straight) + " 大于 20V = " + number(kLongStraightFactor * v)
                        + " m，宜避免过长的直线。");
            before = after;
        }
    }

    void checkBetween(std::size_t before, std::size_t after, Fixed3 straight, const std::string& between)
    {
        const PlanCurve& x = a_.curves()[before];
        const PlanCurve& y = a_.curves()[after];
        const double v = limits_.speedKmh;
        if (x.turn == y.turn) {
            if (below(straight, kSameDirectionFactor * v))
                add(FindingSubject::SameDirectionTangent, FindingSeverity::BelowGeneral, before, x.hz, straight,
                    kSameDirectionFactor * v,
                    between + "同向曲线间的直线长 " + metres(straight) + " 小于 6V = "
                        + number(kSameDirectionFactor * v) + " m（宜不小于）。");
            return;
        }
        const bool sCurve = x.out.length > 0 && y.in.length > 0
                            && !(straight > roundedDecimal((x.out.A + y.in.A) / kSCurveStraightDivisor));
        if (!sCurve && below(straight, kReverseFactor * v))
            add(FindingSubject::ReverseTangent, FindingSeverity::BelowGeneral, before, x.hz, straight,
                kReverseFactor * v,
                between + "反向曲线间的直线长 " + metres(straight) + " 小于 2V = " + number(kReverseFactor * v)
                    + " m（宜不小于；两缓和曲线直接相连的 S 形曲线除外）。");
    }

    const HorizontalAlignment& a_;
    const PlanSpeedLimits& limits_;
    std::vector<DesignFinding> findings_;
};

}  // namespace

std::span<const PlanSpeedLimits> planSpeedTable() { return kPlanLimits; }

const PlanSpeedLimits* planLimitsForSpeed(int speedKmh)
{
    for (const PlanSpeedLimits& limits : kPlanLimits)
        if (limits.speedKmh == speedKmh)
            return &limits;
    return nullptr;
}

std::vector<DesignFinding> checkPlan(const HorizontalAlignment& alignment, int speedKmh)
{
    const PlanSpeedLimits* limits = planLimitsForSpeed(speedKmh);
    if (!limits)
        return {};
    return PlanChecker(alignment, *limits).run();
}

std::vector<VerticalCurveSpan> verticalCurveSpans(const VerticalAlignment& profile)
{
    std::vector<VerticalCurveSpan> spans;
    for (std::size_t k = 0; k < profile.points().size(); ++k) {
        const PointCurve& c = profile.curves()[k];
        if (c.hasCurve())
            spans.push_back({static_cast<int>(k), profile.points()[k].chainage, c.bvc, c.evc});
    }
    return spans;
}

std::vector<DesignFinding> checkCurveCombination(const HorizontalAlignment& plan,
                                                 std::span<const VerticalCurveSpan> verticalCurves)
{
    std::vector<std::size_t> curved;
    for (std::size_t k = 1; k + 1 < plan.points().size(); ++k)
        if (plan.curves()[k].hasCurve())
            curved.push_back(k);
    std::vector<DesignFinding> findings;
    for (const VerticalCurveSpan& v : verticalCurves) {
        const Fixed3 bvc = roundedDecimal(v.bvc);
        const Fixed3 evc = roundedDecimal(v.evc);
        // The horizontal curves it overlaps: from the first that ends after it starts.
        auto k = std::partition_point(curved.begin(), curved.end(),
                                      [&](std::size_t c) { return roundedDecimal(plan.curves()[c].hz) <= bvc; });
        for (; k != curved.end() && roundedDecimal(plan.curves()[*k].zh) < evc; ++k) {
            const PlanCurve& h = plan.curves()[*k];
            const Fixed3 zh = roundedDecimal(h.zh);
            const Fixed3 hz = roundedDecimal(h.hz);
            if (bvc >= zh && evc <= hz)
                continue;
            DesignFinding f;
            f.subject = FindingSubject::CurveCombination;
            f.severity = FindingSeverity::Note;
            f.point = static_cast<int>(*k);
            f.station = v.bvc;
            f.value = bvc.value();
            f.required = zh.value();
            f.message = pointName(std::size_t(std::max(v.point, 0)), v.chainage) + "的竖曲线（" + formatStation(bvc)
                + " 至 " + formatStation(evc) + "）未全在 " + plan.pointName(*k) + " 的平曲线（" + formatStation(zh)
                + " 至 " + formatStation(hz) + "）之内，宜平包竖。";
            findings.push_back(std::move(f));
        }
    }
    return findings;
}

}  // namespace talvenor
