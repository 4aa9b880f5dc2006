#include "calc/design_check.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "calc/design_checker.h"
#include "calc/point_names.h"
#include "calc/route_feature_check.h"
#include "calc/station_text.h"

namespace talvenor {
namespace {

// 公路路线设计规范 JTG D20-2017, chapter 8 (纵断面). The value columns and the
// tables they come from:
//   max%                 表 8.2.1 最大纵坡
//   minLen               表 8.3.1 最小坡长
//   crest, sag, length   表 8.6.1 竖曲线最小半径与竖曲线长度
//   最大坡长 {grade %, m}  表 8.3.2 不同纵坡最大坡长
// The table numbers are those of the 2017 edition as commonly cited, and the
// values the standard's as commonly tabulated; neither is confirmed here
// against the printed text.
constexpr std::array<DesignSpeedLimits, 7> kLimits = {{
    // km/h max% minLen  crest gen/lim  sag gen/lim  length gen/min  最大坡长 (表 8.3.2)
    {120, 3, 300, 17000, 11000, 6000, 4000, 250, 100, {{{3, 900}, {4, 700}}}},
    {100, 4, 250, 10000, 6500, 4500, 3000, 210, 85, {{{3, 1000}, {4, 800}, {5, 600}}}},
    {80, 5, 200, 4500, 3000, 3000, 2000, 170, 70, {{{3, 1100}, {4, 900}, {5, 700}, {6, 500}}}},
    {60, 6, 150, 2000, 1400, 1500, 1000, 120, 50, {{{3, 1200}, {4, 1000}, {5, 800}, {6, 600}}}},
    {40, 7, 120, 700, 450, 700, 450, 90, 35, {{{4, 1100}, {5, 900}, {6, 700}, {7, 500}, {8, 300}}}},
    {30, 8, 100, 400, 250, 400, 250, 60, 25, {{{4, 1100}, {5, 900}, {6, 700}, {7, 500}, {8, 300}, {9, 200}}}},
    {20, 9, 60, 200, 100, 200, 100, 50, 20,
     {{{4, 1200}, {5, 1000}, {6, 800}, {7, 600}, {8, 400}, {9, 300}, {10, 200}}}},
}};

// The same chapter's rules for every speed they apply to, beside the clauses
// they are commonly cited under (not confirmed against the printed text):
constexpr ProfileRules kRules = {
    3,    // 8.3.3 连续陡坡: grades steeper than 3 % ...
    3,    // 8.3.3 缓和坡段: ... need easing grades of at most 3 %, at least 表 8.3.1's minimum length
    0.3,  // 8.2.4 横向排水不畅的挖方路段: grades of at least 0.3 % (general level)
    80,   // 8.4   平均纵坡, for 二、三、四级公路 (design speeds of 80 km/h and below) crossing mountains,
    200,  //       where the rise is at least 200 m:
    500,  //       up to 500 m ...
    5.5,  //       ... at most 5.5 %,
    5,    //       above 500 m at most 5 %,
    3000, //       and over any 3 km ...
    5.5,  //       ... at most 5.5 %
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

const ProfileRules& profileRules() { return kRules; }

const char* findingSeverityText(FindingSeverity severity)
{
    switch (severity) {
    case FindingSeverity::BelowGeneral: return "低于一般值";
    case FindingSeverity::BreaksLimit: return "超出极限值";
    case FindingSeverity::NotChecked: return "未检查";
    case FindingSeverity::Note: return "提示";
    }
    return "";
}

bool needsAttention(FindingSeverity severity)
{
    return severity == FindingSeverity::BreaksLimit || severity == FindingSeverity::NotChecked;
}

std::vector<DesignFinding> checkDesign(const VerticalAlignment& alignment, int speedKmh, const GroundLine* ground,
                                       const Stationing& stationing)
{
    const DesignSpeedLimits* limits = limitsForSpeed(speedKmh);
    if (!limits)
        return {};
    return design::Checker(alignment, *limits, ground, stationing).run();
}

std::vector<DesignFinding> checkDesign(const VerticalAlignment& alignment, int speedKmh, const RouteFeatures& features,
                                       const GroundLine* ground, const Stationing& stationing)
{
    std::vector<DesignFinding> findings = checkDesign(alignment, speedKmh, ground, stationing);
    std::vector<DesignFinding> controls = checkRouteFeatures(alignment, features, stationing);
    findings.insert(findings.end(), std::make_move_iterator(controls.begin()), std::make_move_iterator(controls.end()));
    return findings;
}

namespace design {

using exact::rounded;
using exact::sign;
using exact::typed;
using exact::whole;

std::string number(double value)
{
    // The standard's values as it writes them: 700, 5.5, 0.3.
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
}

Checker::Checker(const VerticalAlignment& alignment, const DesignSpeedLimits& limits, const GroundLine* ground,
                 const Stationing& stationing)
    : a_(alignment), stationing_(stationing), limits_(limits), ground_(ground && !ground->empty() ? ground : nullptr),
      fast_(alignment, ground_), exact_(alignment, ground_)
{
    const std::size_t n = a_.points().size();
    for (std::size_t k = 0; k + 1 < n; ++k) {
        if (!runs_.empty() && !a_.curves()[k].hasCurve() && gradesEqual(a_.grade(k - 1), a_.grade(k)))
            runs_.back().last = k + 1;
        else
            runs_.push_back({k, k + 1});
    }
}

std::vector<DesignFinding> Checker::run()
{
    std::size_t next = 0;
    for (std::size_t k = 0; k < a_.points().size(); ++k) {
        checkCurve(k);
        if (next < runs_.size() && runs_[next].first == k) {
            checkGrade(runs_[next]);
            checkMaxGradeLength(runs_[next]);
            checkDrainage(runs_[next]);
            ++next;
        }
    }
    checkSteepGrades();
    checkAverageGrades();
    // In the order of the points, each point's own findings first.
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const DesignFinding& a, const DesignFinding& b) { return a.point < b.point; });
    return std::move(findings_);
}

std::string Checker::pointName(std::size_t k) const
{
    return talvenor::pointName(k, a_.points()[k].chainage, stationing_);
}

std::string Checker::gradeName(const GradeRun& run) const
{
    return "第" + std::to_string(run.first + 1) + "段纵坡（" + stationing_.text(a_.points()[run.first].chainage)
        + " 至 " + stationing_.text(a_.points()[run.last].chainage) + "）";
}

std::string Checker::stretchName(std::size_t first, std::size_t last) const
{
    return "第" + std::to_string(first + 1) + "点至第" + std::to_string(last + 1) + "点（"
        + stationing_.text(a_.points()[first].chainage) + " 至 " + stationing_.text(a_.points()[last].chainage) + "）";
}

void Checker::add(FindingSubject subject, FindingSeverity severity, std::size_t point, Fixed3 value,
                  double required, std::string message)
{
    DesignFinding f;
    f.subject = subject;
    f.severity = severity;
    f.point = static_cast<int>(point);
    f.value = value.value();
    f.required = required;
    f.message = std::move(message);
    findings_.push_back(std::move(f));
}

// A minimum with a general value and a limit value; a single minimum
// (limitName empty) breaks the standard whenever it is not met. The signs
// say where the value lies against each.
void Checker::checkMinimum(FindingSubject subject, std::size_t point, const std::string& what, const char* name,
                           Fixed3 value, int belowGeneral, int belowLimit, double general, double limit,
                           const char* limitName)
{
    if (belowGeneral >= 0)
        return;
    const bool single = *limitName == '\0';
    const bool breaksLimit = single || belowLimit < 0;
    const std::string start = what + "：" + name + " " + value.text() + " m 小于";
    std::string message;
    if (single)
        message = start + "最小" + name + " " + number(limit) + " m，不满足规范要求。";
    else if (breaksLimit)
        message = start + limitName + " " + number(limit) + " m，不满足规范要求。";
    else
        message = start + "一般值 " + number(general) + " m（满足" + limitName + " " + number(limit) + " m）。";
    add(subject, breaksLimit ? FindingSeverity::BreaksLimit : FindingSeverity::BelowGeneral, point, value,
        breaksLimit ? limit : general, std::move(message));
}

void Checker::checkGrade(const GradeRun& run)
{
    struct Result {
        Fixed3 percent, length;
        bool tooSteep = false;
        int belowMinLength = 0;
    };
    const Result r = exactly([&]<class Num>(const exact::ProfileNumbers<Num>& n) {
        const Num percent = Num(runGrade(n, run) * whole<Num>(100));
        const Num length = runLength(n, run);
        return Result{rounded(percent), rounded(length),
                      sign(Num(exact::absolute(percent) - typed<Num>(limits_.maxGradePercent))) > 0,
                      sign(Num(length - typed<Num>(limits_.minGradeLength)))};
    });
    if (r.tooSteep) {
        add(FindingSubject::Grade, FindingSeverity::BreaksLimit, run.first, r.percent, limits_.maxGradePercent,
            gradeName(run) + "：纵坡 " + r.percent.text() + "% 大于最大纵坡 " + number(limits_.maxGradePercent)
                + "%，不满足规范要求。");
    }
    // The first and last grades run to the ends of the project, not to a
    // grade change point, so their length is not a grade length.
    if (run.first > 0 && run.last + 1 < a_.points().size()) {
        checkMinimum(FindingSubject::GradeLength, run.first, gradeName(run), "坡长", r.length, r.belowMinLength, -1,
                     limits_.minGradeLength, limits_.minGradeLength, "");
    }
}

void Checker::checkCurve(std::size_t k)
{
    const PointCurve& c = a_.curves()[k];
    const bool interior = k > 0 && k + 1 < a_.points().size();
    if (!c.hasCurve()) {
        // The standard asks for a vertical curve at every change of grade.
        if (!interior || gradesEqual(a_.grade(k - 1), a_.grade(k)))
            return;
        struct Change {
            Fixed3 in, out, change;
        };
        const Change g = exactly([&]<class Num>(const exact::ProfileNumbers<Num>& n) {
            const Num in = Num(n.grade(k - 1) * whole<Num>(100));
            const Num out = Num(n.grade(k) * whole<Num>(100));
            return Change{rounded(in), rounded(out), rounded(Num(exact::absolute(Num(out - in))))};
        });
        add(FindingSubject::MissingCurve, FindingSeverity::BreaksLimit, k, g.change, 0,
            pointName(k) + "：纵坡由 " + g.in.text() + "% 变为 " + g.out.text() + "%（坡差 " + g.change.text()
                + "%），变坡处未设竖曲线，不满足规范要求。");
        return;
    }
    const bool crest = c.kind == CurveKind::Crest;
    const double general = crest ? limits_.crestRadiusGeneral : limits_.sagRadiusGeneral;
    const double limit = crest ? limits_.crestRadiusLimit : limits_.sagRadiusLimit;
    struct Result {
        Fixed3 length;
        int lengthGeneral, lengthLimit;
    };
    const Result r = exactly([&]<class Num>(const exact::ProfileNumbers<Num>& n) {
        const Num length = Num(whole<Num>(2) * n.tangentLength(k));
        return Result{rounded(length), sign(Num(length - typed<Num>(limits_.curveLengthGeneral))),
                      sign(Num(length - typed<Num>(limits_.curveLengthMin)))};
    });
    // The radius is typed and so are the limits: their doubles compare as
    // they do, and a radius of exactly the limit (the usual design) needs no
    // exact arithmetic to say so.
    const double radius = a_.points()[k].radius;
    checkMinimum(crest ? FindingSubject::CrestRadius : FindingSubject::SagRadius, k, pointName(k),
                 crest ? "凸形竖曲线半径" : "凹形竖曲线半径", roundedDecimal(radius),
                 exact::compareTyped(radius, general), exact::compareTyped(radius, limit), general, limit, "极限值");
    checkMinimum(FindingSubject::CurveLength, k, pointName(k), "竖曲线长度", r.length, r.lengthGeneral, r.lengthLimit,
                 limits_.curveLengthGeneral, limits_.curveLengthMin, "最小值");
}

}  // namespace design
}  // namespace talvenor
