#include "calc/plan/plan_edits.h"

#include <cmath>
#include <numbers>

namespace talvenor {
namespace {

constexpr double kRadiusSteps[] = {1000, 800, 600, 500, 400, 300, 250, 200, 150, 100, 80, 60, 50, 40, 30, 20, 15};

struct Leg {
    double length = 0;
    double dx = 0, dy = 0;  // unit, along the leg
};

Leg leg(const IntersectionPoint& a, const IntersectionPoint& b)
{
    Leg l;
    const double dx = b.x - a.x, dy = b.y - a.y;
    l.length = std::hypot(dx, dy);
    if (l.length > 0) {
        l.dx = dx / l.length;
        l.dy = dy / l.length;
    }
    return l;
}

// The deflection at point k of the legs as typed (radians, in [0, π]).
double deflection(const PlanLayout& layout, std::size_t k)
{
    const Leg in = leg(layout.points[k - 1], layout.points[k]);
    const Leg out = leg(layout.points[k], layout.points[k + 1]);
    const double cross = in.dx * out.dy - in.dy * out.dx;
    const double dot = in.dx * out.dx + in.dy * out.dy;
    return std::fabs(std::atan2(cross, dot));
}

// The tangent a neighbour's curve takes of the leg shared with point k:
// R·tan(α/2) plus about half its spiral, a bound the spiral's q stays under.
double neighbourTangent(const PlanLayout& layout, std::size_t j, bool before)
{
    if (j == 0 || j + 1 >= layout.points.size())
        return 0;
    const IntersectionPoint& p = layout.points[j];
    if (!(p.radius > 0))
        return 0;
    const double alpha = deflection(layout, j);
    return p.radius * std::tan(alpha / 2) + (before ? p.spiralOut : p.spiralIn);
}

}  // namespace

double snapCoordinate(double value, double step)
{
    if (!(step > 0) || !std::isfinite(step))
        return value;
    return std::round(value / step) * step;
}

PlanLayout withPointMoved(const PlanLayout& layout, std::size_t k, double x, double y, double step)
{
    PlanLayout moved = layout;
    if (k < moved.points.size()) {
        moved.points[k].x = snapCoordinate(x, step);
        moved.points[k].y = snapCoordinate(y, step);
    }
    return moved;
}

PlanLayout withPointInserted(const PlanLayout& layout, std::size_t before, double x, double y)
{
    PlanLayout inserted = layout;
    if (before == 0 || before >= inserted.points.size())
        return inserted;
    IntersectionPoint p;
    p.x = x;
    p.y = y;
    inserted.points.insert(inserted.points.begin() + std::ptrdiff_t(before), p);
    return inserted;
}

PlanEditResult withoutPoint(const PlanLayout& layout, std::size_t k)
{
    PlanEditResult result{layout, {}};
    if (k >= layout.points.size())
        return result;
    if (layout.points.size() <= 3) {
        result.refusal = "平面线形至少要有起点和终点：" + intersectionName(layout.points, k) + " 不能删除";
        return result;
    }
    std::vector<IntersectionPoint>& points = result.layout.points;
    points.erase(points.begin() + std::ptrdiff_t(k));
    // A new end carries no curve.
    for (IntersectionPoint* end : {&points.front(), &points.back()}) {
        end->radius = 0;
        end->spiralIn = 0;
        end->spiralOut = 0;
    }
    return result;
}

std::optional<double> fittingRadius(const PlanLayout& layout, std::size_t k)
{
    if (k == 0 || k + 1 >= layout.points.size())
        return std::nullopt;
    const double alpha = deflection(layout, k);
    // Less than a second of turn, or all but straight back: no curve holds it.
    if (!(alpha > std::numbers::pi / 180 / 3600) || !(alpha < std::numbers::pi * (1 - 1e-6)))
        return std::nullopt;
    const double roomIn = leg(layout.points[k - 1], layout.points[k]).length - neighbourTangent(layout, k - 1, true);
    const double roomOut = leg(layout.points[k], layout.points[k + 1]).length - neighbourTangent(layout, k + 1, false);
    const double room = std::min(roomIn, roomOut);
    for (double radius : kRadiusSteps)
        if (radius * std::tan(alpha / 2) <= room)
            return radius;
    return std::nullopt;
}

}  // namespace talvenor
