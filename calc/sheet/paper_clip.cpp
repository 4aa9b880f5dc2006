#include "calc/sheet/paper_clip.h"

#include <utility>

namespace talvenor {
namespace {

// Liang-Barsky: the parameters t0 <= t1 of the part of a -> b inside the box.
bool clipSegment(PaperPoint a, PaperPoint b, const SheetBox& box, double* t0, double* t1)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double enter = 0;
    double leave = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.bottom, box.top - a.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter > leave)
            return false;
    }
    *t0 = enter;
    *t1 = leave;
    return true;
}

PaperPoint along(PaperPoint a, PaperPoint b, double t)
{
    if (t == 0)
        return a;
    if (t == 1)
        return b;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

}  // namespace

std::vector<std::vector<PaperPoint>> clipPolyline(const std::vector<PaperPoint>& points, const SheetBox& box)
{
    std::vector<std::vector<PaperPoint>> parts;
    std::vector<PaperPoint> current;
    auto finish = [&] {
        if (current.size() >= 2)
            parts.push_back(std::move(current));
        current.clear();
    };
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        double t0 = 0, t1 = 1;
        if (!clipSegment(points[k], points[k + 1], box, &t0, &t1)) {
            finish();
            continue;
        }
        const PaperPoint start = along(points[k], points[k + 1], t0);
        const PaperPoint end = along(points[k], points[k + 1], t1);
        if (current.empty() || t0 > 0)
            finish(), current.push_back(start);
        if (!(end == current.back()))
            current.push_back(end);
        if (t1 < 1)
            finish();
    }
    finish();
    return parts;
}

}  // namespace talvenor
