#include <algorithm>

#include "calc/design_checker.h"
#include "calc/station_text.h"

namespace talvenor::design {

using exact::rounded;
using exact::sign;
using exact::typed;
using exact::whole;

namespace {

std::string percentText(double percent) { return number(percent) + "%"; }

// How a maximum length was found, for the message.
std::string lengthSource(const DesignSpeedLimits& limits, const LengthBracket& bracket, bool steeperThanListed)
{
    const GradeLengthLimit& low = limits.maxGradeLengths[std::size_t(bracket.below)];
    if (bracket.above >= 0) {
        const GradeLengthLimit& high = limits.maxGradeLengths[std::size_t(bracket.above)];
        return "（按 " + percentText(low.gradePercent) + " 的 " + number(low.maxLength) + " m 与 "
            + percentText(high.gradePercent) + " 的 " + number(high.maxLength) + " m 线性内插）";
    }
    if (steeperThanListed)
        return "（纵坡陡于表列最陡的 " + percentText(low.gradePercent) + "，按其取值）";
    return "";
}

}  // namespace

void Checker::checkMaxGradeLength(const GradeRun& run)
{
    struct Result {
        LengthBracket bracket;
        Fixed3 percent, length, maximum;
        bool tooLong = false;
    };
    const Result r = exactly([&]<class Num>(const exact::ProfileNumbers<Num>& n) {
        Result result;
        const Num percent = Num(exact::absolute(runGrade(n, run)) * whole<Num>(100));
        result.bracket = lengthBracket(limits_, percent);
        if (result.bracket.below < 0)
            return result;
        const Num length = runLength(n, run);
        const Num maximum = maxLength(limits_, result.bracket, percent);
        result.percent = rounded(percent);
        result.length = rounded(length);
        result.maximum = rounded(maximum);
        result.tooLong = sign(Num(length - maximum)) > 0;
        return result;
    });
    if (!r.tooLong)
        return;
    const GradeLengthLimit& low = limits_.maxGradeLengths[std::size_t(r.bracket.below)];
    const bool listed = r.bracket.above < 0;
    const bool steeperThanListed = listed && !r.bracket.exact;
    const std::string maximum = listed ? number(low.maxLength) : r.maximum.text();
    add(FindingSubject::MaxGradeLength, FindingSeverity::BreaksLimit, run.first, r.length,
        listed ? low.maxLength : r.maximum.value(),
        gradeName(run) + "：纵坡 " + r.percent.text() + "% 的坡长 " + r.length.text() + " m 大于最大坡长 " + maximum
            + " m" + lengthSource(limits_, r.bracket, steeperThanListed) + "，不满足规范要求。");
}

void Checker::checkSteepGrades()
{
    const ProfileRules& rules = profileRules();
    // A sequence of runs from `first` to the last steep one, all climbing or
    // all falling where steep, with no easing grade between.
    std::size_t first = 0, lastSteep = 0, steepCount = 0;
    int direction = 0;
    auto close = [&] {
        if (steepCount >= 2) {
            struct Result {
                Fixed3 sum;
                bool over = false;
            };
            const Result r = exactly([&]<class Num>(const exact::ProfileNumbers<Num>& n) {
                Num sum = whole<Num>(0);
                for (std::size_t i = first; i <= lastSteep; ++i) {
                    const Num percent = Num(exact::absolute(runGrade(n, runs_[i])) * whole<Num>(100));
                    const LengthBracket bracket = lengthBracket(limits_, percent);
                    if (bracket.below >= 0)
                        sum = Num(sum + runLength(n, runs_[i]) / maxLength(limits_, bracket, percent));
                }
                return Result{rounded(sum), sign(Num(sum - whole<Num>(1))) > 0};
            });
            if (r.over) {
                const GradeRun& from = runs_[first];
                const GradeRun& to = runs_[lastSteep];
                add(FindingSubject::SteepGrades, FindingSeverity::BreaksLimit, from.first, r.sum, 1,
                    "第" + std::to_string(from.first + 1) + "段至第" + std::to_string(to.first + 1) + "段纵坡（"
                        + stationing_.text(a_.points()[from.first].chainage) + " 至 "
                        + stationing_.text(a_.points()[to.last].chainage) + "）：连续陡坡（纵坡大于 "
                        + percentText(rules.steepGradePercent) + "）之间未设缓和坡段，各段坡长与最大坡长之比的和为 "
                        + r.sum.text() + "，大于 1，不满足规范要求。");
            }
        }
        steepCount = 0;
        direction = 0;
    };
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        struct Kind {
            int direction = 0;
            bool steep = false, easing = false;
        };
        const Kind kind = exactly([&]<class Num>(const exact::ProfileNumbers<Num>& n) {
            const Num grade = runGrade(n, runs_[i]);
            const Num percent = Num(exact::absolute(grade) * whole<Num>(100));
            Kind k;
            k.direction = sign(grade);
            k.steep = sign(Num(percent - typed<Num>(rules.steepGradePercent))) > 0;
            k.easing = sign(Num(percent - typed<Num>(rules.easingGradeMaxPercent))) <= 0
                && sign(Num(runLength(n, runs_[i]) - typed<Num>(limits_.minGradeLength))) >= 0;
            return k;
        });
        if (kind.steep) {
            if (steepCount > 0 && kind.direction != direction)
                close();
            if (steepCount == 0) {
                first = i;
                direction = kind.direction;
            }
            lastSteep = i;
            ++steepCount;
        } else if (kind.easing && steepCount > 0) {
            close();
        }
    }
    close();
}

void Checker::checkDrainage(const GradeRun& run)
{
    const ProfileRules& rules = profileRules();
    if (!ground_)
        return;
    const std::optional<Fixed3> percent = exactly([&]<class Num>(const exact::ProfileNumbers<Num>& n) {
        const Num p = Num(exact::absolute(runGrade(n, run)) * whole<Num>(100));
        return sign(Num(p - typed<Num>(rules.drainageMinGradePercent))) < 0 ? std::optional(rounded(p))
                                                                            : std::nullopt;
    });
    if (!percent)
        return;  // steep enough to drain
    // The straight part of the grade, between the curves at its ends: where
    // the ground is above the design line at its ends or at a ground point
    // between them, the grade runs in cut.
    const PointCurve& startCurve = a_.curves()[run.first];
    const PointCurve& endCurve = a_.curves()[run.last];
    const auto firstPoint = static_cast<std::uint32_t>(run.first);
    const auto lastPoint = static_cast<std::uint32_t>(run.last);
    struct Candidate {
        StationOrigin origin;
        double chainage = 0;
    };
    std::vector<Candidate> candidates;
    const double from = startCurve.hasCurve() ? startCurve.evc : a_.points()[run.first].chainage;
    const double to = endCurve.hasCurve() ? endCurve.bvc : a_.points()[run.last].chainage;
    if (!(from <= to))
        return;  // the curves at its ends take the whole grade
    candidates.push_back({startCurve.hasCurve() ? StationOrigin{StationOrigin::Kind::CurveEnd, 0, firstPoint, 0}
                                                : StationOrigin{},
                          from});
    // The ground points strictly between, found by search: the grades'
    // stretches do not overlap, so the whole check reads each point once.
    const std::vector<GroundPoint>& g = ground_->points();
    for (auto at = std::upper_bound(g.begin(), g.end(), from,
                                    [](double c, const GroundPoint& p) { return c < p.chainage; });
         at != g.end() && at->chainage < to; ++at)
        candidates.push_back({StationOrigin{}, at->chainage});
    candidates.push_back({endCurve.hasCurve() ? StationOrigin{StationOrigin::Kind::CurveStart, 0, lastPoint, 0}
                                              : StationOrigin{},
                          to});
    std::optional<std::size_t> deepest;
    Fixed3 deepestCut;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        const std::optional<Fixed3> cut = exactly([&]<class Num>(const exact::ProfileNumbers<Num>& n) {
            const std::optional<Num> ground = n.groundAt(c.origin, c.chainage);
            if (!ground)
                return std::optional<Fixed3>();
            const Num depth = Num(*ground - n.at(c.origin, c.chainage).elevation);
            return sign(depth) > 0 ? std::optional(rounded(depth)) : std::nullopt;
        });
        if (cut && (!deepest || *cut > deepestCut)) {
            deepest = i;
            deepestCut = *cut;
        }
    }
    if (!deepest)
        return;
    const Candidate& c = candidates[*deepest];
    const Fixed3 station = exactly(
        [&]<class Num>(const exact::ProfileNumbers<Num>& n) { return rounded(n.station(c.origin, c.chainage)); });
    add(FindingSubject::DrainageGrade, FindingSeverity::BelowGeneral, run.first, *percent,
        rules.drainageMinGradePercent,
        gradeName(run) + "：纵坡 " + percent->text() + "% 小于排水最小纵坡 " + number(rules.drainageMinGradePercent)
            + "%，且设计线位于挖方中（" + stationing_.text(station) + " 处挖深 " + deepestCut.text()
            + " m），排水不畅；挖方路段宜采用不小于该值的纵坡，否则应作纵向排水设计（一般值）。");
}

namespace {

// The grade line (through the points, without curves) at x, between points
// `first` and `last`; `approx` is x's double.
template <class Num>
Num gradeLineAt(const exact::ProfileNumbers<Num>& n, std::size_t first, std::size_t last, const Num& x, double approx)
{
    const auto& points = n.alignment().points();
    const auto after = std::upper_bound(points.begin() + std::ptrdiff_t(first), points.begin() + std::ptrdiff_t(last),
                                        approx, [](double c, const AlignmentPoint& p) { return c < p.chainage; });
    std::size_t j = static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - points.begin() - 1, std::ptrdiff_t(first)));
    if (j > first && sign(Num(x - n.chainage(j))) < 0)
        --j;
    else if (j + 1 < last && sign(Num(x - n.chainage(j + 1))) > 0)
        ++j;
    return Num(n.elevation(j) + n.grade(j) * (x - n.chainage(j)));
}

}  // namespace

void Checker::checkAverageGrades()
{
    const ProfileRules& rules = profileRules();
    if (limits_.speedKmh > rules.averageGradeMaxSpeedKmh)
        return;
    const std::size_t count = a_.points().size();
    auto direction = [&](std::size_t j) {
        return exactly([&]<class Num>(const exact::ProfileNumbers<Num>& n) { return sign(n.grade(j)); });
    };
    // Climbs (and descents): the longest stretches whose grades all rise, or all fall.
    for (std::size_t first = 0; first + 1 < count;) {
        const int way = direction(first);
        std::size_t last = first + 1;
        while (way != 0 && last + 1 < count && direction(last) == way)
            ++last;
        if (way != 0)
            checkClimb(first, last, way);
        first = last;
    }
}

void Checker::checkClimb(std::size_t first, std::size_t last, int way)
{
    const ProfileRules& rules = profileRules();
    struct Result {
        Fixed3 rise, average;
        bool counts = false, high = false, over = false, windows = false;
    };
    const Result r = exactly([&]<class Num>(const exact::ProfileNumbers<Num>& n) {
        const Num rise = Num(exact::absolute(Num(n.elevation(last) - n.elevation(first))));
        const Num length = Num(n.chainage(last) - n.chainage(first));
        const Num average = Num(rise / length * whole<Num>(100));
        Result result;
        result.rise = rounded(rise);
        result.average = rounded(average);
        result.counts = sign(Num(rise - typed<Num>(rules.averageGradeMinRise))) >= 0;
        result.high = sign(Num(rise - typed<Num>(rules.averageGradeHighRise))) > 0;
        const double limit = result.high ? rules.averageGradeHighMaxPercent : rules.averageGradeMaxPercent;
        result.over = sign(Num(average - typed<Num>(limit))) > 0;
        result.windows = sign(Num(length - typed<Num>(rules.averageGradeWindow))) >= 0;
        return result;
    });
    if (!r.counts)
        return;
    const std::string climb = stretchName(first, last) + "：" + (way > 0 ? "连续上坡" : "连续下坡");
    const std::string scope = "；此项适用于二、三、四级公路越岭路线（一般值）。";
    if (r.over) {
        const double limit = r.high ? rules.averageGradeHighMaxPercent : rules.averageGradeMaxPercent;
        std::string range = r.high ? "（相对高差大于 " : "（相对高差 ";
        if (!r.high)
            range.append(number(rules.averageGradeMinRise)).append("～");
        range.append(number(rules.averageGradeHighRise)).append(" m）");
        add(FindingSubject::AverageGrade, FindingSeverity::BelowGeneral, first, r.average, limit,
            climb + "，相对高差 " + r.rise.text() + " m，平均纵坡 " + r.average.text() + "% 大于 " + number(limit)
                + "%" + range + scope);
    }
    if (!r.windows)
        return;
    // The steepest window of the given length: the grade line is straight
    // between points, so one of its ends is at a point.
    const double window = rules.averageGradeWindow;
    struct Window {
        Fixed3 from, to, average;
    };
    std::optional<Window> steepest;
    const auto& points = a_.points();
    for (std::size_t j = first; j <= last; ++j) {
        for (const double offset : {window, -window}) {
            const double approx = points[j].chainage + offset;
            if (approx < points[first].chainage - 1 || approx > points[last].chainage + 1)
                continue;
            const std::optional<Window> w = exactly([&]<class Num>(const exact::ProfileNumbers<Num>& n) {
                const Num at = n.chainage(j);
                const Num other = Num(at + typed<Num>(offset));
                if (sign(Num(other - n.chainage(first))) < 0 || sign(Num(n.chainage(last) - other)) < 0)
                    return std::optional<Window>();
                const Num rise = Num(gradeLineAt(n, first, last, other, approx) - n.elevation(j));
                const Num average = Num(exact::absolute(rise) / typed<Num>(window) * whole<Num>(100));
                if (sign(Num(average - typed<Num>(rules.averageGradeWindowMaxPercent))) <= 0)
                    return std::optional<Window>();
                const Fixed3 a = rounded(at), b = rounded(other);
                return std::optional(Window{offset > 0 ? a : b, offset > 0 ? b : a, rounded(average)});
            });
            if (w && (!steepest || w->average > steepest->average))
                steepest = w;
        }
    }
    if (!steepest)
        return;
    add(FindingSubject::AverageGrade, FindingSeverity::BelowGeneral, first, steepest->average,
        rules.averageGradeWindowMaxPercent,
        climb + "中 " + stationing_.text(steepest->from) + " 至 " + stationing_.text(steepest->to) + " 的任意连续 "
            + number(window / 1000) + " km 平均纵坡 " + steepest->average.text() + "% 大于 "
            + number(rules.averageGradeWindowMaxPercent) + "%" + scope);
}

}  // namespace talvenor::design
