#include "calc/vertical_alignment.h"

#include <algorithm>
#include <cmath>

#include "calc/limits.h"
#include "calc/point_names.h"
#include "calc/solver.h"
#include "calc/station_text.h"

namespace talvenor {
namespace {

std::string pointName(const std::vector<AlignmentPoint>& points, std::size_t k, const Stationing& stationing)
{
    return talvenor::pointName(k, points[k].chainage, stationing);
}

std::string metresText(double metres) { return formatFixed3(metres) + " m"; }

// Values the arithmetic holds: finite and within the bounds of calc/limits.h.
bool usableChainage(double c) { return std::isfinite(c) && chainageInRange(c); }
bool usableElevation(double z) { return std::isfinite(z) && elevationInRange(z); }
bool usableRadius(double r) { return std::isfinite(r) && radiusInRange(r); }

bool isUsablePoint(const AlignmentPoint& p)
{
    return usableChainage(p.chainage) && usableElevation(p.elevation) && usableRadius(p.radius);
}

class Validator {
public:
    Validator(const std::vector<AlignmentPoint>& points, const Stationing& stationing)
        : points_(points), stationing_(stationing)
    {
    }

    std::vector<AlignmentProblem> run()
    {
        const std::size_t n = points_.size();
        if (n < 2) {
            add(-1, PointField::Whole,
                "纵断面至少需要两个点（起点和终点），现有 " + std::to_string(n) + " 个。");
        }
        if (n > kMaxAlignmentPoints) {
            add(-1, PointField::Whole, tooManyAlignmentPointsText() + "，现有 " + std::to_string(n) + " 个。");
            return std::move(problems_);
        }
        for (std::size_t k = 0; k < n; ++k)
            checkPoint(k);
        if (n >= 2)
            checkCurveExtents();
        // In the order of the points, the alignment's own problems first.
        std::stable_sort(problems_.begin(), problems_.end(),
                         [](const AlignmentProblem& a, const AlignmentProblem& b) { return a.point < b.point; });
        return std::move(problems_);
    }

private:
    void add(int point, PointField field, std::string message)
    {
        problems_.push_back({point, field, std::move(message)});
    }
    void add(std::size_t point, PointField field, const std::string& message)
    {
        add(static_cast<int>(point), field, pointName(points_, point, stationing_) + "：" + message);
    }

    void checkPoint(std::size_t k)
    {
        const AlignmentPoint& p = points_[k];
        const std::size_t n = points_.size();
        if (!std::isfinite(p.chainage))
            add(k, PointField::Chainage, "里程不是有效数值。");
        else if (!chainageInRange(p.chainage))
            add(k, PointField::Chainage, chainageOutOfRangeText() + "。");
        if (!std::isfinite(p.elevation))
            add(k, PointField::Elevation, "高程不是有效数值。");
        else if (!elevationInRange(p.elevation))
            add(k, PointField::Elevation, elevationOutOfRangeText() + "。");
        if (!std::isfinite(p.radius))
            add(k, PointField::Radius, "竖曲线半径不是有效数值。");
        else if (!radiusInRange(p.radius))
            add(k, PointField::Radius, radiusOutOfRangeText() + "。");

        if (k > 0 && usableChainage(p.chainage) && usableChainage(points_[k - 1].chainage)
            && !(p.chainage > points_[k - 1].chainage)) {
            add(k, PointField::Chainage,
                "里程须大于上一点（" + pointName(points_, k - 1, stationing_) + "）的里程，里程须严格递增。");
        }

        const bool isEnd = k == 0 || k + 1 == n;
        if (isEnd && p.radius != 0 && usableRadius(p.radius)) {
            add(k, PointField::Radius,
                std::string(k == 0 ? "起点" : "终点") + "不设竖曲线，半径须为 0。");
        } else if (!isEnd && p.radius < 0 && usableRadius(p.radius)) {
            add(k, PointField::Radius, "竖曲线半径不能为负（" + metresText(p.radius) + "）。");
        }
    }

    // The grade from point k to k + 1, when both points allow one.
    std::optional<double> grade(std::size_t k) const
    {
        const AlignmentPoint& a = points_[k];
        const AlignmentPoint& b = points_[k + 1];
        if (!isUsablePoint(a) || !isUsablePoint(b) || !(b.chainage > a.chainage))
            return std::nullopt;
        return (b.elevation - a.elevation) / (b.chainage - a.chainage);
    }

    // Where each point's curve begins and ends; a point without a curve (or
    // one whose curve cannot be worked out) spans only its own chainage.
    void checkCurveExtents()
    {
        const std::size_t n = points_.size();
        std::vector<std::optional<double>> grades(n - 1);
        for (std::size_t k = 0; k + 1 < n; ++k) {
            grades[k] = grade(k);
            if (grades[k] && !std::isfinite(*grades[k])) {
                add(k + 1, PointField::Elevation,
                    "与上一点（" + pointName(points_, k, stationing_) + "）之间的坡度超出数值范围。");
                grades[k].reset();
            }
        }

        std::vector<double> tangent(n, 0.0);
        std::vector<bool> known(n, false);
        for (std::size_t k = 0; k < n; ++k) {
            if (!isUsablePoint(points_[k]))
                continue;
            known[k] = true;
            const bool interior = k > 0 && k + 1 < n;
            if (interior && points_[k].radius > 0) {
                known[k] = grades[k - 1] && grades[k];
                if (known[k])
                    tangent[k] = curveTangentLength(points_[k], *grades[k - 1], *grades[k]);
            }
        }

        for (std::size_t k = 0; k + 1 < n; ++k) {
            if (!known[k] || !known[k + 1] || !(points_[k + 1].chainage > points_[k].chainage))
                continue;
            const double curveEnd = points_[k].chainage + tangent[k];
            const double curveStart = points_[k + 1].chainage - tangent[k + 1];
            const double overlap = curveEnd - curveStart;
            if (!(overlap <= kCurveOverlapTolerance))
                reportOverlap(k, curveEnd, curveStart, overlap, tangent);
        }
    }

    void reportOverlap(std::size_t k, double curveEnd, double curveStart, double overlap,
                       const std::vector<double>& tangent)
    {
        const std::size_t n = points_.size();
        const std::size_t next = k + 1;
        const bool thisCurve = tangent[k] > 0;
        const bool nextCurve = tangent[next] > 0;
        const std::string amount = metresText(overlap);
        if (thisCurve && nextCurve) {
            add(k, PointField::Radius,
                "竖曲线与" + pointName(points_, next, stationing_) + "的竖曲线重叠 " + amount + "（本曲线终点 "
                    + stationing_.text(curveEnd) + " 在下一曲线起点 " + stationing_.text(curveStart)
                    + " 之后）。");
        } else if (nextCurve) {
            const std::string where = k == 0 ? "纵断面起点" : pointName(points_, k, stationing_);
            add(next, PointField::Radius,
                "竖曲线起点 " + stationing_.text(curveStart) + " 超出" + where + " " + amount + "。");
        } else {
            const std::string where = next + 1 == n ? "纵断面终点" : pointName(points_, next, stationing_);
            add(k, PointField::Radius,
                "竖曲线终点 " + stationing_.text(curveEnd) + " 超出" + where + " " + amount + "。");
        }
    }

    const std::vector<AlignmentPoint>& points_;
    const Stationing& stationing_;
    std::vector<AlignmentProblem> problems_;
};

}  // namespace

bool gradesEqual(double a, double b) { return std::fabs(a - b) <= kEqualGradeTolerance; }

// The tangent length `solve` gives for an interior point with these grades.
double curveTangentLength(const AlignmentPoint& p, double gradeIn, double gradeOut)
{
    if (gradesEqual(gradeIn, gradeOut))
        return 0;
    CalcState s;
    s.bLc = p.chainage;
    s.bGc = p.elevation;
    s.i1 = gradeIn;
    s.i2 = gradeOut;
    s.R = p.radius;
    s.jLc = p.chainage;
    solve(s);
    return s.T;
}

double designGrade(const CalcState& s)
{
    if (!(s.TT > 0))
        return s.i;
    // On the curve: the grade in, changed by 1/R per metre from the curve start.
    const double fromStart = s.jLc - (s.bLc - s.T);
    return s.i1 + s.K * fromStart / s.R;
}

std::vector<AlignmentProblem> validateAlignment(const std::vector<AlignmentPoint>& points, const Stationing& stationing)
{
    return Validator(points, stationing).run();
}

std::variant<VerticalAlignment, std::vector<AlignmentProblem>> VerticalAlignment::build(
    std::vector<AlignmentPoint> points)
{
    return build(SharedVector<AlignmentPoint>(std::move(points)));
}

std::variant<VerticalAlignment, std::vector<AlignmentProblem>> VerticalAlignment::build(
    SharedVector<AlignmentPoint> points, const Stationing& stationing)
{
    auto problems = validateAlignment(points, stationing);
    if (!problems.empty())
        return problems;

    VerticalAlignment a;
    a.points_ = std::move(points);
    const std::vector<AlignmentPoint>& p = a.points_;
    const std::size_t n = p.size();

    a.grades_.resize(n - 1);
    for (std::size_t k = 0; k + 1 < n; ++k)
        a.grades_[k] = (p[k + 1].elevation - p[k].elevation) / (p[k + 1].chainage - p[k].chainage);

    a.curves_.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        PointCurve& c = a.curves_[k];
        if (k > 0)
            c.gradeIn = a.grades_[k - 1];
        if (k + 1 < n) {
            c.gradeOut = a.grades_[k];
            c.gradeLength = p[k + 1].chainage - p[k].chainage;
        }
        CalcState s = a.solverInputs(k, p[k].chainage);
        const CurveKind kind = solve(s);
        c.kind = kind == CurveKind::Unclassified ? CurveKind::StraightGrade : kind;
        c.T = s.T;
        c.E = std::fabs(s.E);
        c.L = 2 * s.T;
        c.bvc = p[k].chainage - s.T;
        c.evc = p[k].chainage + s.T;
    }

    a.reachForward_.resize(n);
    a.reachBackward_.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double end = a.curves_[k].hasCurve() ? a.curves_[k].evc : p[k].chainage;
        a.reachForward_[k] = k == 0 ? end : std::max(a.reachForward_[k - 1], end);
    }
    for (std::size_t k = n; k-- > 0;) {
        const double start = a.curves_[k].hasCurve() ? a.curves_[k].bvc : p[k].chainage;
        a.reachBackward_[k] = k + 1 == n ? start : std::min(a.reachBackward_[k + 1], start);
    }

    for (std::size_t k = 0; k < n; ++k) {
        PointCurve& c = a.curves_[k];
        CalcState atStart = a.solverInputs(k, c.bvc);
        solve(atStart);
        c.bvcElevation = atStart.jGc;
        CalcState atEnd = a.solverInputs(k, c.evc);
        solve(atEnd);
        c.evcElevation = atEnd.jGc;

        if (k + 1 < n)
            c.straightLength = a.curves_[k + 1].bvc - c.evc;
        if (!c.hasCurve())
            continue;
        const double gIn = *c.gradeIn;
        const double gOut = *c.gradeOut;
        if ((gIn > 0 && gOut < 0) || (gIn < 0 && gOut > 0)) {
            // The curve's grade, gIn + (x - BVC) / R signed, is zero here.
            const double chainage = c.bvc + std::fabs(gIn) * p[k].radius;
            c.extremum = CurveExtremum{c.kind == CurveKind::Crest, chainage,
                                       a.evaluate(chainage).jGc};
        }
    }
    return a;
}

CalcState VerticalAlignment::solverInputs(std::size_t k, double chainage) const
{
    const std::size_t n = points_.size();
    CalcState s;
    s.bLc = points_[k].chainage;
    s.bGc = points_[k].elevation;
    s.i1 = k == 0 ? grades_.front() : grades_[k - 1];
    s.i2 = k + 1 == n ? grades_.back() : grades_[k];
    const bool end = k == 0 || k + 1 == n;
    s.R = (end || gradesEqual(s.i1, s.i2)) ? 0 : points_[k].radius;
    s.jLc = chainage;
    return s;
}

std::size_t VerticalAlignment::governingFrom(std::size_t firstReaching, double chainage) const
{
    const std::size_t n = points_.size();
    // The earliest curve containing the chainage: none before firstReaching
    // reaches it, and none whose start (or any later start) lies beyond it.
    for (std::size_t k = firstReaching; k < n && reachBackward_[k] <= chainage; ++k) {
        const PointCurve& c = curves_[k];
        if (c.hasCurve() && c.bvc <= chainage && chainage <= c.evc)
            return k;
    }
    if (firstReaching == n)
        return n - 1;
    if (firstReaching == 0)
        return 0;
    // On the tangent from point firstReaching - 1 (before the chainage) to
    // point firstReaching (at or after it).
    const double fromPrevious = chainage - points_[firstReaching - 1].chainage;
    const double toNext = points_[firstReaching].chainage - chainage;
    return toNext < fromPrevious ? firstReaching : firstReaching - 1;
}

std::size_t VerticalAlignment::governingPoint(double chainage) const
{
    const auto first = std::lower_bound(reachForward_.begin(), reachForward_.end(), chainage);
    return governingFrom(static_cast<std::size_t>(first - reachForward_.begin()), chainage);
}

CalcState VerticalAlignment::evaluate(double chainage) const
{
    CalcState s = solverInputs(governingPoint(chainage), chainage);
    solve(s);
    return s;
}

CalcState AlignmentSweep::evaluate(double chainage)
{
    const std::vector<double>& reach = alignment_.reachForward_;
    if (next_ > 0 && !(reach[next_ - 1] < chainage)) {
        // The chainage went back: search afresh.
        next_ = static_cast<std::size_t>(
            std::lower_bound(reach.begin(), reach.end(), chainage) - reach.begin());
    }
    while (next_ < reach.size() && reach[next_] < chainage)
        ++next_;
    last_ = alignment_.governingFrom(next_, chainage);
    CalcState s = alignment_.solverInputs(last_, chainage);
    solve(s);
    return s;
}

}  // namespace talvenor
