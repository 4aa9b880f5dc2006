#include "calc/optimiser/grade_line_repair.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talvenor::optimiser {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The layout's segments that make up the line's grade from point p to p + 1.
std::vector<std::size_t> segmentsOf(const RoundedGradeLine& line, const CurveLayout& layout, std::size_t p)
{
    std::vector<std::size_t> out;
    const double a = line.points[p].chainage, b = line.points[p + 1].chainage;
    for (std::size_t k = 0; k + 1 < layout.chainage.size(); ++k)
        if (layout.chainage[k] >= a && layout.chainage[k + 1] <= b)
            out.push_back(k);
    return out;
}

double gradeOf(const RoundedGradeLine& line, std::size_t p)
{
    const AlignmentPoint& a = line.points[p];
    const AlignmentPoint& b = line.points[p + 1];
    return (b.elevation - a.elevation) / (b.chainage - a.chainage);
}

}  // namespace

void applyRepair(ElevationProgram& program, const Repair& r)
{
    switch (r.kind) {
    case Repair::Kind::Grade:
        program.limitGrade(r.index, r.lower, r.upper);
        break;
    case Repair::Kind::Design:
        program.limitDesign(r.x1, r.lower, r.upper);
        break;
    case Repair::Kind::Rise:
        program.limitRise(r.x1, r.x2, r.lower, r.upper);
        break;
    case Repair::Kind::Change:
        program.limitChange(r.index, r.lower, r.upper);
        break;
    }
}

std::vector<Repair> repairsFor(const std::vector<DesignFinding>& findings, const RoundedGradeLine& line,
                               const CurveLayout& layout, const Problem& problem, const GroundLine& ground,
                               const std::set<double>& keepOutOfCut)
{
    const GradeRules& rules = problem.rules;
    const ProfileRules& profile = profileRules();
    const double step = rules.gradeStep;
    const std::size_t count = line.points.size();
    std::vector<Repair> out;
    auto limitRun = [&](std::size_t p, double lower, double upper) {
        for (const std::size_t k : segmentsOf(line, layout, p))
            out.push_back({Repair::Kind::Grade, k, 0, 0, lower, upper});
    };
    for (const DesignFinding& f : findings) {
        const std::size_t p = f.point < 0 ? 0 : std::size_t(f.point);
        switch (f.subject) {
        case FindingSubject::MinElevation:
            out.push_back({Repair::Kind::Design, 0, f.station, 0, f.required + (f.required - f.value) + 0.02, kInf});
            break;
        case FindingSubject::MaxElevation:
            out.push_back({Repair::Kind::Design, 0, f.station, 0, -kInf, f.required - (f.value - f.required) - 0.02});
            break;
        case FindingSubject::Grade:
        case FindingSubject::MaxGradeLength: {
            if (p + 1 >= count)
                return {};
            const double length = line.points[p + 1].chainage - line.points[p].chainage;
            const double g = std::max(0.0, rules.allowedGrade(length) - 2 * step);
            limitRun(p, -g, g);
            break;
        }
        case FindingSubject::SteepGrades: {
            // An easing grade within the steep ones: the gentlest grade of the
            // stretch that is long enough, held to the easing grade.
            std::size_t best = count, longest = p;
            for (std::size_t i = p; i + 1 < count; ++i) {
                const double g = std::fabs(gradeOf(line, i)) * 100;
                const double length = line.points[i + 1].chainage - line.points[i].chainage;
                if (i > p && g <= profile.easingGradeMaxPercent && length >= rules.minGradeLength)
                    break;  // the stretch ends at an easing grade
                if (length > line.points[longest + 1].chainage - line.points[longest].chainage)
                    longest = i;
                if (length >= rules.minGradeLength
                    && (best == count || g < std::fabs(gradeOf(line, best)) * 100))
                    best = i;
            }
            const double easing = profile.easingGradeMaxPercent / 100 - step;
            limitRun(best == count ? longest : best, -easing, easing);
            break;
        }
        case FindingSubject::DrainageGrade: {
            if (p + 1 >= count)
                return {};
            const double start = line.points[p].chainage;
            if (keepOutOfCut.count(start)) {
                // Not in cut: the design line at or above the ground along the straight part.
                const double from = start + layout.tangent[std::size_t(std::find(layout.chainage.begin(), layout.chainage.end(), start) - layout.chainage.begin())];
                const double endChainage = line.points[p + 1].chainage;
                const std::size_t endIndex = std::size_t(std::find(layout.chainage.begin(), layout.chainage.end(), endChainage) - layout.chainage.begin());
                const double to = endChainage - (endIndex < layout.tangent.size() ? layout.tangent[endIndex] : 0);
                std::vector<double> xs{from, to};
                for (const GroundPoint& g : ground.points())
                    if (g.chainage > from && g.chainage < to)
                        xs.push_back(g.chainage);
                for (const double x : xs)
                    if (const std::optional<double> g = ground.elevationAt(x))
                        out.push_back({Repair::Kind::Design, 0, x, 0, *g + 0.001, kInf});
            } else {
                const double least = profile.drainageMinGradePercent / 100 + step;
                if (gradeOf(line, p) >= 0)
                    limitRun(p, least, kInf);
                else
                    limitRun(p, -kInf, -least);
            }
            break;
        }
        case FindingSubject::AverageGrade: {
            // The climb from point p: its whole rise, and every window of the
            // standard's length from a point within it.
            const double direction = gradeOf(line, p) >= 0 ? 1 : -1;
            std::size_t last = p + 1;
            while (last + 1 < count && gradeOf(line, last) * direction > 0)
                ++last;
            const double from = line.points[p].chainage, to = line.points[last].chainage;
            const double rise = line.points[last].elevation - line.points[p].elevation;
            const double limit = (std::fabs(rise) > profile.averageGradeHighRise ? profile.averageGradeHighMaxPercent
                                                                                 : profile.averageGradeMaxPercent)
                    / 100
                - step;
            auto limitStretch = [&](double a, double b, double grade) {
                const double allowed = grade * (b - a);
                out.push_back({Repair::Kind::Rise, 0, a, b, direction > 0 ? -kInf : -allowed,
                               direction > 0 ? allowed : kInf});
            };
            limitStretch(from, to, limit);
            const double window = profile.averageGradeWindow;
            const double windowGrade = profile.averageGradeWindowMaxPercent / 100 - step;
            for (std::size_t j = p; j <= last; ++j) {
                const double x = line.points[j].chainage;
                if (x + window <= to)
                    limitStretch(x, x + window, windowGrade);
                if (x - window >= from)
                    limitStretch(x - window, x, windowGrade);
            }
            break;
        }
        case FindingSubject::CrestRadius:
        case FindingSubject::SagRadius:
        case FindingSubject::CurveLength: {
            const std::size_t k = std::size_t(std::find(layout.chainage.begin(), layout.chainage.end(),
                                                        line.points[p].chainage)
                                              - layout.chainage.begin());
            if (k == 0 || k + 1 >= layout.chainage.size())
                return {};
            const double change = gradeOf(line, p) - gradeOf(line, p - 1);
            const double smaller = std::fabs(change) * 0.9;
            out.push_back({Repair::Kind::Change, k, 0, 0, -smaller, smaller});
            break;
        }
        case FindingSubject::GradeLength:
        case FindingSubject::MissingCurve:
            return {};
        default:
            break;  // the plan's findings: the grade line does not change them
        }
    }
    return out;
}

}  // namespace talvenor::optimiser
