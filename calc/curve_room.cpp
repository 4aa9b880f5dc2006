#include "calc/curve_room.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "calc/point_names.h"
#include "calc/station_text.h"

namespace talvenor {
namespace {

using Points = std::vector<AlignmentPoint>;

double gradeAfter(const Points& p, std::size_t j)
{
    return (p[j + 1].elevation - p[j].elevation) / (p[j + 1].chainage - p[j].chainage);
}

// a |z - b|, a tangent length as a function of the moved point's elevation.
struct Term {
    double a = 0;
    double b = 0;
};

// A sum of at most two terms.
struct TermSum {
    std::array<Term, 2> terms{};
    int count = 0;
    TermSum& operator+=(const std::optional<Term>& term)
    {
        if (term && term->a > 0)
            terms[std::size_t(count++)] = *term;
        return *this;
    }
    double at(double z) const
    {
        double sum = 0;
        for (int i = 0; i < count; ++i)
            sum += terms[std::size_t(i)].a * std::fabs(z - terms[std::size_t(i)].b);
        return sum;
    }
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The elevations at which the sum is `room` at most. The sum is convex and
// piecewise linear, steepest (the sum of the a) outside its breakpoints.
ElevationInterval within(TermSum sum, double room)
{
    if (!(room >= 0))
        return {kInfinity, -kInfinity};
    if (sum.count == 0)
        return {};
    if (sum.count == 1) {
        const Term& t = sum.terms[0];
        return {t.b - room / t.a, t.b + room / t.a};
    }
    if (sum.terms[0].b > sum.terms[1].b)
        std::swap(sum.terms[0], sum.terms[1]);
    const Term& first = sum.terms[0];
    const Term& second = sum.terms[1];
    const double atFirst = sum.at(first.b);
    const double atSecond = sum.at(second.b);
    if (std::min(atFirst, atSecond) > room)
        return {kInfinity, -kInfinity};
    const double steepest = first.a + second.a;
    // Between the breakpoints the slope is a1 - a2.
    const double between = first.a - second.a;
    ElevationInterval interval;
    interval.lo = atFirst <= room ? first.b - (room - atFirst) / steepest : first.b + (room - atFirst) / between;
    interval.hi = atSecond <= room ? second.b + (room - atSecond) / steepest : first.b + (room - atFirst) / between;
    return interval;
}

ElevationInterval meet(const ElevationInterval& a, const ElevationInterval& b)
{
    return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
}

std::string metres(double value) { return formatFixed3(value) + " m"; }

}  // namespace

double tangentAt(const Points& points, std::size_t j)
{
    if (j == 0 || j + 1 >= points.size() || !(points[j].radius > 0))
        return 0;
    return curveTangentLength(points[j], gradeAfter(points, j - 1), gradeAfter(points, j));
}

double overlapAfter(const Points& points, std::size_t j)
{
    return (points[j].chainage + tangentAt(points, j)) - (points[j + 1].chainage - tangentAt(points, j + 1));
}

std::optional<std::size_t> firstOverlapNear(const Points& points, std::size_t k, double tolerance)
{
    const std::size_t n = points.size();
    if (n < 2)
        return std::nullopt;
    const std::size_t last = std::min(k + 1, n - 2);
    for (std::size_t j = k >= 2 ? k - 2 : 0; j <= last; ++j)
        if (!(overlapAfter(points, j) <= tolerance))
            return j;
    return std::nullopt;
}

std::string overlapText(const Points& points, std::size_t j)
{
    const std::size_t n = points.size();
    const std::string amount = metres(overlapAfter(points, j));
    const std::string here = pointName(j, points[j].chainage);
    const std::string next = pointName(j + 1, points[j + 1].chainage);
    const bool hereCurve = tangentAt(points, j) > 0;
    const bool nextCurve = tangentAt(points, j + 1) > 0;
    if (hereCurve && nextCurve)
        return here + "与" + next + "的竖曲线重叠 " + amount;
    if (nextCurve)
        return next + "的竖曲线起点超出" + (j == 0 ? std::string("纵断面起点") : here) + " " + amount;
    if (hereCurve)
        return here + "的竖曲线终点超出" + (j + 2 == n ? std::string("纵断面终点") : next) + " " + amount;
    return next + "的里程不大于" + here + "的里程";
}

// Point k at chainage c between its neighbours: d1 and d2 from them. Its
// grade in is (z - z[k-1]) / d1 and its grade out (z[k+1] - z) / d2, so
//   T[k-1] = R[k-1] / 2 |g_in - g[k-2]|    = R[k-1] / (2 d1) |z - (z[k-1] + g[k-2] d1)|
//   T[k]   = R[k] / 2 |g_out - g_in|       = R[k] / 2 (1/d1 + 1/d2) |z - (z[k+1] d1 + z[k-1] d2) / (d1 + d2)|
//   T[k+1] = R[k+1] / 2 |g[k+1] - g_out|   = R[k+1] / (2 d2) |z - (z[k+1] - g[k+1] d2)|
// (the middle breakpoint is the straight line between the neighbours), and
// the pairs must keep T[k-2] + T[k-1] <= c[k-1] - c[k-2], T[k-1] + T[k] <= d1,
// T[k] + T[k+1] <= d2 and T[k+1] + T[k+2] <= c[k+2] - c[k+1], each with the slack.
ElevationInterval clearElevations(const Points& p, std::size_t k, double c, double slack)
{
    const std::size_t n = p.size();
    if (k >= n)
        return {kInfinity, -kInfinity};
    const bool left = k >= 1;
    const bool right = k + 1 < n;
    const double d1 = left ? c - p[k - 1].chainage : 0;
    const double d2 = right ? p[k + 1].chainage - c : 0;
    if ((left && !(d1 > 0)) || (right && !(d2 > 0)))
        return {kInfinity, -kInfinity};

    std::optional<Term> before, own, after;
    if (k >= 2 && p[k - 1].radius > 0)
        before = Term{p[k - 1].radius / (2 * d1), p[k - 1].elevation + gradeAfter(p, k - 2) * d1};
    if (left && right && p[k].radius > 0)
        own = Term{p[k].radius / 2 * (1 / d1 + 1 / d2), (p[k + 1].elevation * d1 + p[k - 1].elevation * d2) / (d1 + d2)};
    if (k + 2 < n && p[k + 1].radius > 0)
        after = Term{p[k + 1].radius / (2 * d2), p[k + 1].elevation - gradeAfter(p, k + 1) * d2};

    ElevationInterval clear;
    if (k >= 2)
        clear = meet(clear, within(TermSum{} += before,
                                   p[k - 1].chainage - p[k - 2].chainage + slack - tangentAt(p, k - 2)));
    if (left)
        clear = meet(clear, within((TermSum{} += before) += own, d1 + slack));
    if (right)
        clear = meet(clear, within((TermSum{} += own) += after, d2 + slack));
    if (k + 2 < n)
        clear = meet(clear, within(TermSum{} += after,
                                   p[k + 2].chainage - p[k + 1].chainage + slack - tangentAt(p, k + 2)));
    return clear;
}

}  // namespace talvenor
