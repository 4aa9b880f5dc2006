#include "calc/design_check.h"

#include <array>
#include <cmath>

#include "calc/station_text.h"

namespace talvenor {
namespace {

// 公路路线设计规范 JTG D20-2017, chapter 8 (纵断面):
//   maxGradePercent     表 8.2.1 最大纵坡
//   minGradeLength      表 8.3.1 最小坡长
//   radii and lengths   表 8.6.1 竖曲线最小半径与竖曲线长度
// The table numbers are those of the 2017 edition's chapter 8 and are to be
// confirmed against the printed standard; the values are the standard's.
constexpr std::array<DesignSpeedLimits, 7> kLimits = {{
    //  km/h  max%  minLen  crest gen/lim   sag gen/lim   length gen/min
    {120, 3, 300, 17000, 11000, 6000, 4000, 250, 100},
    {100, 4, 250, 10000, 6500, 4500, 3000, 210, 85},
    {80, 5, 200, 4500, 3000, 3000, 2000, 170, 70},
    {60, 6, 150, 2000, 1400, 1500, 1000, 120, 50},
    {40, 7, 120, 700, 450, 700, 450, 90, 35},
    {30, 8, 100, 400, 250, 400, 250, 60, 25},
    {20, 9, 60, 200, 100, 200, 100, 50, 20},
}};

// Figures come from divisions of typed values: a grade of exactly 5 % may be
// 5.000000000000001. A relative margin far below any printed digit keeps such
// rounding from reading as a breach.
constexpr double kMargin = 1e-9;
bool below(double value, double minimum) { return value < minimum * (1 - kMargin); }
bool above(double value, double maximum) { return value > maximum * (1 + kMargin); }

std::string number(double value)
{
    // Requirements are whole numbers in the standard; show them that way.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return formatFixed3(value);
}

class Checker {
public:
    Checker(const VerticalAlignment& alignment, const DesignSpeedLimits& limits)
        : a_(alignment), limits_(limits)
    {
    }

    std::vector<DesignFinding> run()
    {
        // In chainage order: a point's curve, then the grade that starts there.
        const std::size_t n = a_.points().size();
        for (std::size_t k = 0; k < n; ++k) {
            checkCurve(k);
            if (k + 1 < n)
                checkGrade(k);
        }
        return std::move(findings_);
    }

private:
    std::string pointName(std::size_t k) const
    {
        return "第" + std::to_string(k + 1) + "点（" + formatStation(a_.points()[k].chainage) + "）";
    }

    std::string gradeName(std::size_t k) const
    {
        return "第" + std::to_string(k + 1) + "段纵坡（" + formatStation(a_.points()[k].chainage)
            + " 至 " + formatStation(a_.points()[k + 1].chainage) + "）";
    }

    // A minimum with a general value and a limit value; a single minimum
    // (limitName empty) breaks the standard whenever it is not met. The
    // finding names the grade for a grade length, else the point.
    void checkMinimum(FindingSubject subject, std::size_t point, const char* name, double value, double general,
                      double limit, const char* limitName)
    {
        if (!below(value, general))
            return;
        const std::string what = subject == FindingSubject::GradeLength ? gradeName(point) : pointName(point);
        DesignFinding f;
        f.subject = subject;
        f.point = static_cast<int>(point);
        f.value = value;
        const bool breaksLimit = *limitName == '\0' || below(value, limit);
        f.severity = breaksLimit ? FindingSeverity::BreaksLimit : FindingSeverity::BelowGeneral;
        f.required = breaksLimit ? limit : general;
        const std::string start = what + "：" + name + " " + formatFixed3(value) + " m 小于";
        if (*limitName == '\0') {
            f.message = start + "最小" + name + " " + number(limit) + " m，不满足规范要求。";
        } else if (breaksLimit) {
            f.message = start + limitName + " " + number(limit) + " m，不满足规范要求。";
        } else {
            f.message = start + "一般值 " + number(general) + " m（满足" + limitName + " "
                + number(limit) + " m）。";
        }
        findings_.push_back(std::move(f));
    }

    void checkGrade(std::size_t k)
    {
        const double percent = a_.grade(k) * 100;
        if (above(std::fabs(percent), limits_.maxGradePercent)) {
            DesignFinding f;
            f.subject = FindingSubject::Grade;
            f.severity = FindingSeverity::BreaksLimit;
            f.point = static_cast<int>(k);
            f.value = percent;
            f.required = limits_.maxGradePercent;
            f.message = gradeName(k) + "：纵坡 " + formatFixed3(percent) + "% 大于最大纵坡 "
                + number(limits_.maxGradePercent) + "%，不满足规范要求。";
            findings_.push_back(std::move(f));
        }
        // The first and last grades run to the ends of the project, not to a
        // grade change point, so their length is not a grade length.
        const std::size_t last = a_.points().size() - 1;
        if (k > 0 && k + 1 < last) {
            const double length = *a_.curves()[k].gradeLength;
            checkMinimum(FindingSubject::GradeLength, k, "坡长", length,
                         limits_.minGradeLength, limits_.minGradeLength, "");
        }
    }

    void checkCurve(std::size_t k)
    {
        const PointCurve& c = a_.curves()[k];
        if (!c.hasCurve())
            return;
        const double radius = a_.points()[k].radius;
        if (c.kind == CurveKind::Crest) {
            checkMinimum(FindingSubject::CrestRadius, k, "凸形竖曲线半径", radius,
                         limits_.crestRadiusGeneral, limits_.crestRadiusLimit, "极限值");
        } else {
            checkMinimum(FindingSubject::SagRadius, k, "凹形竖曲线半径", radius,
                         limits_.sagRadiusGeneral, limits_.sagRadiusLimit, "极限值");
        }
        checkMinimum(FindingSubject::CurveLength, k, "竖曲线长度", c.L,
                     limits_.curveLengthGeneral, limits_.curveLengthMin, "最小值");
    }

    const VerticalAlignment& a_;
    const DesignSpeedLimits& limits_;
    std::vector<DesignFinding> findings_;
};

}  // namespace

std::span<const DesignSpeedLimits> designSpeedTable() { return kLimits; }

const DesignSpeedLimits* limitsForSpeed(int speedKmh)
{
    for (const DesignSpeedLimits& limits : kLimits) {
        if (limits.speedKmh == speedKmh)
            return &limits;
    }
    return nullptr;
}

std::vector<DesignFinding> checkDesign(const VerticalAlignment& alignment, int speedKmh, const GroundLine*)
{
    const DesignSpeedLimits* limits = limitsForSpeed(speedKmh);
    if (!limits)
        return {};
    return Checker(alignment, *limits).run();
}

}  // namespace talvenor
